#pragma once
// Stand-ins for the COM run-time that the host connection relies on: the
// per-thread initialisation and the exception that carries a host error.

#include <string>

#include "SysUtils.h"

namespace com {

// Result codes of the initialisation calls.
constexpr int S_OK = 0;
constexpr int S_FALSE = 1;
// The generic failure code carried by an EOleException raised without one.
constexpr int E_FAIL = static_cast<int>(0x80004005u);

// Initialises COM for the calling thread. S_OK for the first call on a
// thread, S_FALSE when the thread was already initialised; every call must be
// balanced by a CoUninitialize on the same thread.
int CoInitialize(void* reserved = nullptr);
void CoUninitialize();
// True while the calling thread is initialised (more CoInitialize than
// CoUninitialize calls). The host connection refuses to connect otherwise.
bool IsComInitialized();

// Initialises COM for the lifetime of the guard (tests, program entry).
class TComInitGuard {
public:
    TComInitGuard() { CoInitialize(); }
    ~TComInitGuard() { CoUninitialize(); }
    TComInitGuard(const TComInitGuard&) = delete;
    TComInitGuard& operator=(const TComInitGuard&) = delete;
};

// A failing call of an automation server, with the server's message.
class EOleException : public sys::Exception {
public:
    explicit EOleException(const std::string& message, int errorCode = E_FAIL, const std::string& source = "Torvane")
        : sys::Exception(message), errorCode_(errorCode), source_(source)
    {}
    int ErrorCode() const { return errorCode_; }
    const std::string& Source() const { return source_; }

private:
    int errorCode_;
    std::string source_;
};

}  // namespace com
