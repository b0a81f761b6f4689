#pragma once
// Test helpers for the settings store and the file utilities: a fresh folder
// below the build folder for each test, and environment variables set for the
// length of a scope (the settings file of a test is always its own).

#include "ScratchTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace settings_testing {

namespace fs = std::filesystem;

// A folder of the running test's own, emptied at the start and removed at the end.
class TTestFolder {
public:
    explicit TTestFolder(const std::string& area) : root_(scratch_testing::ScratchFolder(area)) {}
    ~TTestFolder()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;

    std::string Root() const { return root_.string(); }
    std::string Path(const std::string& rel) const { return (root_ / rel).string(); }
    std::string Dir(const std::string& rel) const
    {
        fs::create_directories(root_ / rel);
        return (root_ / rel).string();
    }
    std::string Touch(const std::string& rel, const std::string& text = "x") const
    {
        const fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

private:
    fs::path root_;
};

// Sets (or, with nullopt, removes) an environment variable until the end of the scope.
class TEnvScope {
public:
    TEnvScope(const std::string& name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name.c_str())) old_ = old;
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    ~TEnvScope()
    {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    TEnvScope(const TEnvScope&) = delete;
    TEnvScope& operator=(const TEnvScope&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace settings_testing
