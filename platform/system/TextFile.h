#pragma once
// Text files read as bytes and decoded, and files written safely.

#include <string>
#include <string_view>
#include <vector>

namespace sys {

// Bytes to UTF-8: a byte-order mark (UTF-8, UTF-16 LE/BE) is honoured and
// dropped; else valid UTF-8 is taken as it is; else the bytes are Windows-1252.
std::string DecodeText(std::string_view bytes);
// The same, taking the bytes over: valid UTF-8 is kept without a copy.
std::string DecodeOwnedText(std::string&& bytes);
bool IsValidUtf8(std::string_view bytes);
std::string Windows1252ToUtf8(std::string_view bytes);
// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, unsigned int cp);

// Lines ending in CR LF, LF or CR; a last line without an end counts; an
// empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// The whole file as bytes; raises EFileError when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// ReadFileBytes then DecodeText.
std::string ReadTextFile(const std::string& path);

// Writes to a temporary file in the target's folder and renames it over the
// target, so that a crash never leaves half a file. Raises EFileError.
void WriteFileAtomic(const std::string& path, std::string_view bytes);

// WriteFileAtomic in pieces: the temporary file is made at construction, each
// Write appends to it, and Commit puts it over the target. A writer that goes
// without Commit (an exception on the way) removes its temporary file and
// leaves the target as it was. Raises EFileError.
class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(const std::string& path);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;
    void Write(std::string_view bytes);
    void Commit();

private:
    [[noreturn]] void Fail(const std::string& error);
    std::string path_, tmp_;
    int fd_ = -1;
};

}  // namespace sys
