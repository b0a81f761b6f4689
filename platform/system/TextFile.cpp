/*
 * Turns file bytes into UTF-8 text, whole or in pieces, cuts a file into lines while it is read,
 * and writes files through a temporary file that is renamed over the target. DecodeText and
 * DecodeOwnedText choose the encoding once from the whole text: a byte-order mark, else valid
 * UTF-8, else Windows-1252. TTextDecoder applies the same mark rule to pieces through TextStartOf.
 * It hands UTF-16 to a TUtf16Decoder, which keeps a split unit or surrogate from one piece to the
 * next. TTextFileLines reads a descriptor into one buffer, decodes each read into one of two
 * alternating pieces and feeds them to a TLineReader. TAtomicFileWriter resolves links with
 * WriteTarget, writes to an mkstemp file next to the target and renames it in Commit; its
 * destructor removes a temporary file that was never committed.
 */
#include "TextFile.h"

#include "SysUtils.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

// Walks the bytes once and returns false at the first lead byte that is a continuation byte or
// above 0xF7, a sequence cut off by the end, an overlong form, a code point above 0x10FFFF or a
// surrogate; an empty text is valid.
bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        // Eight plain ASCII bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            // memcpy reads the eight bytes without an unaligned load; the mask tests the top bit
            // of each, so any byte at or above 0x80 stops the fast walk at the start of its word.
            std::memcpy(&word, s.data() + i, sizeof word);
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        // The fast walk may have consumed the whole text.
        if (i >= n) break;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length and its payload bits: 110xxxxx means two bytes, 1110xxxx
        // three, 11110xxx four.
        int len = 0;
        unsigned int cp = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence that would run past the end is invalid, e.g. a lone 0xE2 as the last byte.
        if (i + static_cast<std::size_t>(len) > n) return false;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Each length has a smallest code point it may carry: C0 80 decodes to 0 in two bytes and
        // is rejected as overlong; D800..DFFF are surrogates, which UTF-8 may not encode.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

// Encodes without any check of its own: below 0x80 one byte, below 0x800 two, below 0x10000 three,
// the rest four; e.g. 0xE9 gives C3 A9.
void AppendUtf8(std::string& out, unsigned int cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    // 0x80..0x9F of Windows-1252; 0 marks the five undefined positions (kept as C1 controls).
    static const unsigned short high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    // Room for the copy plus one eighth, since each byte at or above 0x80 grows to two or three
    // bytes.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out.push_back(ch);
        else if (c < 0xA0)
            AppendUtf8(out, high[c - 0x80] ? high[c - 0x80] : c);
        else
            AppendUtf8(out, c);
    }
    return out;
}

// ---------------------------------------------------------------- decoding

namespace {

// The byte-order marks a text may begin with, and their length in bytes.
enum class TTextMark { None, Utf8, Utf16LE, Utf16BE };
struct TTextStart {
    TTextMark Mark = TTextMark::None;
    // The number of mark bytes to drop, 0 when there is no mark.
    std::size_t Length = 0;
};

// The mark the bytes of a text begin with (of a text of fewer than 3 bytes
// when they are the whole text): the one mark rule of DecodeText,
// DecodeOwnedText and TTextDecoder.
TTextStart TextStartOf(std::string_view bytes)
{
    // substr on a shorter text gives fewer bytes, which then cannot match.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return {TTextMark::Utf8, 3};
    if (bytes.substr(0, 2) == "\xFF\xFE") return {TTextMark::Utf16LE, 2};
    if (bytes.substr(0, 2) == "\xFE\xFF") return {TTextMark::Utf16BE, 2};
    return {};
}

bool IsUtf16(TTextMark mark) { return mark == TTextMark::Utf16LE || mark == TTextMark::Utf16BE; }

}  // namespace

// A high surrogate is held in high_, and a low surrogate as the next unit completes the pair: D83D
// then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
void TUtf16Decoder::Unit(unsigned int unit, std::string& out)
{
    if (high_) {
        const unsigned int high = high_;
        high_ = 0;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            return;
        }
        // A held high surrogate with no low one after it becomes U+FFFD, and the current unit is
        // then handled on its own.
        AppendUtf8(out, 0xFFFD);
    }
    // A low surrogate with no high one before it also becomes U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF)
        high_ = unit;
    else
        AppendUtf8(out, unit >= 0xDC00 && unit <= 0xDFFF ? 0xFFFD : unit);
}

void TUtf16Decoder::Append(std::string_view bytes, std::string& out)
{
    auto unit = [this](unsigned char a, unsigned char b) -> unsigned int {
        return bigEndian_ ? (unsigned(a) << 8) | b : (unsigned(b) << 8) | a;
    };
    const unsigned char* const p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    // A byte left from the previous piece pairs with this piece's first byte; an empty piece
    // leaves it waiting.
    if (odd_ >= 0 && n) {
        Unit(unit(static_cast<unsigned char>(odd_), p[0]), out);
        odd_ = -1;
        i = 1;
    }
    for (; i + 1 < n; i += 2) Unit(unit(p[i], p[i + 1]), out);
    if (i < n) odd_ = p[i];
}

// The reset lets the same decoder start a new text.
void TUtf16Decoder::Finish(std::string& out)
{
    if (high_) AppendUtf8(out, 0xFFFD);
    high_ = 0;
    odd_ = -1;
}

// The UTF-8 test runs on the whole text only when there is no mark, so one stray byte anywhere
// makes the entire text Windows-1252.
std::string DecodeText(std::string_view bytes)
{
    const TTextStart start = TextStartOf(bytes);
    const std::string_view rest = bytes.substr(start.Length);
    if (start.Mark == TTextMark::Utf8) return std::string(rest);
    if (IsUtf16(start.Mark)) {
        std::string out;
        out.reserve(rest.size());
        TUtf16Decoder utf16(start.Mark == TTextMark::Utf16BE);
        utf16.Append(rest, out);
        utf16.Finish(out);
        return out;
    }
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return Windows1252ToUtf8(bytes);
}

std::string DecodeOwnedText(std::string&& bytes)
{
    const TTextStart start = TextStartOf(bytes);
    // Texts that must be re-encoded go to DecodeText; marked UTF-8 (not tested, as in DecodeText)
    // and valid unmarked UTF-8 are moved, and only the mark's bytes are erased.
    if (IsUtf16(start.Mark) || (start.Mark == TTextMark::None && !IsValidUtf8(bytes))) return DecodeText(bytes);
    std::string text = std::move(bytes);
    text.erase(0, start.Length);
    return text;
}

void TTextDecoder::Append(std::string_view bytes, std::string& out)
{
    // Once the mark is known, pieces pass straight on: UTF-16 through utf16_, anything else
    // appended unchanged.
    if (started_) {
        if (isUtf16_)
            utf16_.Append(bytes, out);
        else
            out.append(bytes);
        return;
    }
    // A first piece of three bytes or more decides the mark by itself without a copy; shorter
    // pieces collect in head_ until three bytes are there.
    if (head_.empty() && bytes.size() >= 3) return Start(bytes, out);
    head_.append(bytes);
    // The head moved into a temporary string lives until Start returns, so the view Start gets
    // stays valid.
    if (head_.size() >= 3) Start(std::string(std::move(head_)), out);
}

void TTextDecoder::Start(std::string_view bytes, std::string& out)
{
    const TTextStart start = TextStartOf(bytes);
    // started_ is set before the recursive Append, so that call takes the passing-on branch with
    // the bytes after the mark.
    started_ = true;
    isUtf16_ = IsUtf16(start.Mark);
    utf16_ = TUtf16Decoder(start.Mark == TTextMark::Utf16BE);
    head_.clear();
    Append(bytes.substr(start.Length), out);
}

void TTextDecoder::Finish(std::string& out)
{
    // A text shorter than three bytes is started here with what head_ holds; TextStartOf can still
    // find a two-byte UTF-16 mark in it.
    if (!started_) Start(std::string(std::move(head_)), out);
    if (isUtf16_) utf16_.Finish(out);
}

// ---------------------------------------------------------------- lines

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    TLineReader reader;
    // The whole text is one piece, so each line is a view into text until it is copied into the
    // vector.
    reader.Feed(text);
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    if (reader.Last(line)) lines.emplace_back(line);
    return lines;
}

// A PieceBytes of 0 is raised to 1 so that read always has room. For a regular file of 10000 bytes
// read from offset 4000, unread_ starts at 6000; for a pipe or a failed call it stays 0.
TTextFileLines::TTextFileLines(int Fd, std::size_t PieceBytes) : fd_(Fd), buffer_(PieceBytes ? PieceBytes : 1)
{
    struct stat st {};
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && at >= 0 && st.st_size > at)
        unread_ = static_cast<std::size_t>(st.st_size - at);
}

bool TTextFileLines::Next(std::string_view& line)
{
    while (true) {
        if (lines_.Next(line)) return true;
        // After the end, Last gives an unterminated last line once; done_ makes later calls return
        // false.
        if (ended_) {
            if (done_) return false;
            done_ = true;
            return lines_.Last(line);
        }
        // Decoded into the other piece: the line reader keeps the rest of this one first.
        std::string& piece = pieces_[1 - current_];
        // The piece fed two rounds ago is no longer used: its rest went into the line reader's own
        // copy when the current piece was fed.
        piece.clear();
        ssize_t n;
        do n = ::read(fd_, buffer_.data(), buffer_.size());
        while (n < 0 && errno == EINTR);
        // A read error ends the lines the same way the end of the file does.
        if (n > 0) {
            decoder_.Append(std::string_view(buffer_.data(), static_cast<std::size_t>(n)), piece);
            // unread_ stops at 0 even when the file has grown since the constructor.
            unread_ -= std::min(unread_, static_cast<std::size_t>(n));
        } else {
            ended_ = true;
            // Finish flushes held bytes, such as a short head or a waiting surrogate, into the
            // last piece.
            decoder_.Finish(piece);
        }
        // unread_ is the hint of what may still come, counted in file bytes.
        lines_.Feed(piece, unread_);
        current_ = 1 - current_;
    }
}

std::string ReadFileBytes(const std::string& path)
{
    // stat first, so that a folder gets its own message and a regular file's size reserves the
    // buffer at once.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw EFileError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) throw EFileError("Cannot open file \"" + path + "\". It is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EFileError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    std::string bytes;
    if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file sets only eofbit, which is expected here; bad() is the read
    // error.
    if (in.bad()) throw EFileError("Cannot read file \"" + path + "\"");
    return bytes;
}

// The bytes are moved into DecodeOwnedText, so a valid UTF-8 file is not copied again.
std::string ReadTextFile(const std::string& path) { return DecodeOwnedText(ReadFileBytes(path)); }

void WriteFileAtomic(const std::string& path, std::string_view bytes)
{
    // If Write or Commit throws, the writer's destructor removes the temporary file.
    TAtomicFileWriter file(path);
    file.Write(bytes);
    file.Commit();
}

namespace {

std::string FolderOf(const std::string& path)
{
    // "a.txt" gives ".", "/a.txt" gives "/", "x/y/z" gives "x/y".
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// The file a write to `path` replaces: where `path` is a symbolic link, or a
// chain of them, the file the last one names (which need not exist yet), so
// that the links stay. Raises EFileError for a link that cannot be read and
// for a chain that does not end.
std::string WriteTarget(const std::string& path)
{
    std::string target = path;
    // links counts the links followed: a chain of 40 is followed, a 41st raises ELOOP's message,
    // and a loop of links ends there too.
    for (int links = 0;; ++links) {
        struct stat st {};
        // A path that does not exist or is not a link is the target, so a link to a missing file
        // names that file.
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        if (links == 40) throw EFileError(CannotWriteFileText(path, std::strerror(ELOOP)));
        // The size lstat gives may be short (or 0, on some file systems): a text filling the room is read again.
        std::string text(static_cast<std::size_t>(st.st_size) + 256, '\0');
        ssize_t n;
        while ((n = ::readlink(target.c_str(), text.data(), text.size())) >= 0 &&
               static_cast<std::size_t>(n) == text.size())
            text.resize(text.size() * 2);
        if (n < 0) throw EFileError(CannotWriteFileText(path, std::strerror(errno)));
        text.resize(static_cast<std::size_t>(n));
        // An absolute link text replaces the path; a relative one is taken from the folder of the
        // link itself.
        target = !text.empty() && text[0] == '/' ? text : FolderOf(target) + "/" + text;
    }
}

}  // namespace

TAtomicFileWriter::TAtomicFileWriter(const std::string& path) : path_(path), target_(WriteTarget(path))
{
    // The temporary file lies in the resolved target's folder, so the rename in Commit stays
    // within one file system.
    const std::string folder = FolderOf(target_);
    std::string tmpl = folder + "/.tmp-XXXXXX";
    // mkstemp overwrites the Xs in place, so it needs a writable, NUL-terminated buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) throw EFileError("Cannot create file \"" + path + "\". " + std::strerror(errno));
    // tmp_ is set only once the file exists; a failed mkstemp throws with nothing left to remove.
    tmp_ = name.data();
}

TAtomicFileWriter::~TAtomicFileWriter()
{
    // Commit clears tmp_ and Fail clears both fd_ and tmp_, so this does work only for a writer
    // that was neither committed nor failed.
    if (fd_ >= 0) ::close(fd_);
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
}

std::string CannotWriteFileText(std::string_view path, std::string_view error)
{
    return "Cannot write file \"" + std::string(path) + "\". " + std::string(error);
}

void TAtomicFileWriter::Fail(const std::string& error)
{
    // Cleans up before throwing, so the destructor has nothing left to do and a later Write or
    // Commit raises "The file is closed".
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(tmp_.c_str());
    tmp_.clear();
    throw EFileError(CannotWriteFileText(path_, error));
}

void TAtomicFileWriter::Write(std::string_view bytes)
{
    if (fd_ < 0) Fail("The file is closed");
    std::size_t done = 0;
    // write may take fewer bytes than asked; the loop goes on from where it stopped and retries
    // after EINTR.
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            Fail(std::strerror(errno));
        }
        done += static_cast<std::size_t>(w);
    }
}

void TAtomicFileWriter::Commit()
{
    if (fd_ < 0) Fail("The file is closed");
    // Keep the mode an existing target had; new files get the usual 0644 less the umask.
    struct stat st {};
    mode_t mode = 0;
    // The mode is copied from an existing target; a new file gets 0666 with the umask's bits
    // cleared, e.g. umask 022 gives 0644.
    if (::stat(target_.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set to 0 and restored at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd_, mode);
    const int fd = fd_;
    // fd_ is cleared before close so that Fail, if close reports an error, does not close the
    // descriptor again.
    fd_ = -1;
    // A close error is reported, since a delayed write error can surface there.
    if (::close(fd) != 0) Fail(std::strerror(errno));
    // rename replaces the target in one step: readers see either the old file or the whole new
    // one.
    if (::rename(tmp_.c_str(), target_.c_str()) != 0) Fail(std::strerror(errno));
    // Cleared so the destructor does not unlink a name that now belongs to the target.
    tmp_.clear();
}

}  // namespace sys
