#pragma once
// Text files read as bytes and decoded, lines cut from text in pieces, the
// first lines of a file read without reading it whole, and files written
// safely.

#include <algorithm>
#include <cstring>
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

// UTF-16 to UTF-8 in pieces: a code unit or surrogate pair split between
// pieces is joined, a lone surrogate becomes U+FFFD, an odd last byte is left out.
class TUtf16Decoder {
public:
    explicit TUtf16Decoder(bool BigEndian) : bigEndian_(BigEndian) {}
    void Append(std::string_view Bytes, std::string& Out);
    // At the end of the bytes.
    void Finish(std::string& Out);

private:
    void Unit(unsigned int Unit, std::string& Out);
    bool bigEndian_;
    int odd_ = -1;           // the first byte of a unit split between pieces
    unsigned int high_ = 0;  // a high surrogate waiting for its pair
};

// The bytes of a text decoded in pieces, by the marks DecodeText honours: a
// UTF-8 mark is left out, UTF-16 is turned into UTF-8, any other bytes are
// passed on as they are. (DecodeText takes those as Windows-1252 when the
// whole text is not valid UTF-8, which is known only at its end: in such a
// text only the ASCII characters read as they do after DecodeText.)
class TTextDecoder {
public:
    // Appends what the bytes decode to; the first bytes are held until the mark is known.
    void Append(std::string_view Bytes, std::string& Out);
    // At the end of the bytes.
    void Finish(std::string& Out);

private:
    void Start(std::string_view Bytes, std::string& Out);
    std::string head_;  // the first bytes, until there are enough to tell the mark
    bool started_ = false, isUtf16_ = false;
    TUtf16Decoder utf16_{false};
};

// Text given in pieces cut into lines: a line ends at CR LF, LF or CR, and a
// last line without an end counts (an empty text has none). The one line rule
// of the system: SplitLines, the reader's file lines and TTextFileLines cut by it.
//
//     TLineReader lines;
//     lines.Feed(text);
//     for (std::string_view line; lines.Next(line);) use(line);
//     if (std::string_view line; lines.Last(line)) use(line);
//
// A line is a view of its piece, or of the reader's own copy where it began
// in an earlier piece; it lives until the next call. A piece lives until the
// next Feed or Last. Later, where the feeder knows it, is about how many
// characters the pieces still to come hold: a line that outgrows its copy is
// then given room for all it can still become at once, so a long line is
// copied once and never moved as it grows.
class TLineReader {
public:
    void Feed(std::string_view Piece, std::size_t Later = 0)
    {
        ReleaseLine();
        if (pos_ < piece_.size()) Keep(piece_.substr(pos_), Piece.size() + Later);
        piece_ = Piece;
        pos_ = 0;
        if (afterCR_ && !piece_.empty()) {
            afterCR_ = false;
            if (piece_[0] == '\n') pos_ = 1;
        }
        cr_ = Find('\r', pos_);
        lf_ = Find('\n', pos_);
    }
    // The next line that ends in the pieces fed so far; false when the piece
    // holds no further line end (its rest is kept for the next piece).
    bool Next(std::string_view& Line)
    {
        ReleaseLine();
        const std::size_t n = piece_.size();
        // The next CR and LF, each found again only when the walk has passed
        // it: a text of one kind of line end is searched once for the other.
        if (cr_ < pos_) cr_ = Find('\r', pos_);
        if (lf_ < pos_) lf_ = Find('\n', pos_);
        const std::size_t end = std::min(cr_, lf_);
        if (end >= n) return false;
        Line = Take(end - pos_);
        pos_ = end + 1;
        if (piece_[end] == '\r') {
            if (pos_ == n)
                afterCR_ = true;
            else if (piece_[pos_] == '\n')
                ++pos_;
        }
        return true;
    }
    // After the last piece (and Next false): the last line when it has no end.
    bool Last(std::string_view& Line)
    {
        ReleaseLine();
        if (pos_ >= piece_.size() && carry_.empty()) return false;
        Line = Take(piece_.size() - pos_);
        pos_ = piece_.size();
        return true;
    }

private:
    // Adds the rest of a piece to the copy of the line; After characters may
    // follow it. A line that already spans a whole piece gets its room at once.
    void Keep(std::string_view Rest, std::size_t After)
    {
        const std::size_t size = carry_.size() + Rest.size();
        if (size > carry_.capacity() && !carry_.empty()) carry_.reserve(size + After);
        carry_.append(Rest);
    }
    std::size_t Find(char C, std::size_t From) const
    {
        const std::size_t n = piece_.size();
        const void* p = From < n ? std::memchr(piece_.data() + From, C, n - From) : nullptr;
        return p ? static_cast<std::size_t>(static_cast<const char*>(p) - piece_.data()) : n;
    }
    // The line of the kept rest and the next Size characters of the piece.
    std::string_view Take(std::size_t Size)
    {
        if (carry_.empty()) return piece_.substr(pos_, Size);
        carry_.append(piece_.substr(pos_, Size));
        handed_ = true;
        return carry_;
    }
    void ReleaseLine()
    {
        if (handed_) carry_.clear();
        handed_ = false;
    }

    std::string_view piece_;
    std::size_t pos_ = 0, cr_ = 0, lf_ = 0;
    std::string carry_;  // the start of a line that began in an earlier piece
    bool handed_ = false, afterCR_ = false;
};

// Lines ending in CR LF, LF or CR; a last line without an end counts; an
// empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// The lines of an open file from where it stands, read in pieces of
// PieceBytes, decoded (TTextDecoder) and cut (TLineReader), for a walk that
// may stop early: only as much of the file is read as the lines asked for
// need. The file stays the caller's.
class TTextFileLines {
public:
    explicit TTextFileLines(int Fd, std::size_t PieceBytes = 65536);
    // The next line, as TLineReader gives it; false at the end of the file or
    // where it cannot be read on.
    bool Next(std::string_view& Line);

private:
    int fd_;
    std::vector<char> buffer_;  // the bytes of one read
    TTextDecoder decoder_;
    TLineReader lines_;
    std::size_t unread_ = 0;  // the bytes of a regular file after those read so far
    std::string pieces_[2];   // the piece being cut and the one before it
    int current_ = 0;
    bool ended_ = false, done_ = false;
};

// The whole file as bytes; raises EFileError when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// ReadFileBytes then DecodeText.
std::string ReadTextFile(const std::string& path);

// Writes to a temporary file in the target's folder and renames it over the
// target, so that a crash never leaves half a file. Where the path is a
// symbolic link (or a chain of them) the target is the file the link names:
// the link stays and that file gets the bytes. Raises EFileError.
void WriteFileAtomic(const std::string& path, std::string_view bytes);

// The text of the error a write of the file at `path` ends in ("Cannot write
// file ..." and why).
std::string CannotWriteFileText(std::string_view path, std::string_view error);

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
    std::string path_, target_, tmp_;  // the path as given (for the errors), the file replaced
    int fd_ = -1;
};

}  // namespace sys
