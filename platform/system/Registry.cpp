/*
 * Keeps registry-style settings as a tree of keys and typed values in memory, reads and writes
 * that tree as registry export text, and serves it through stores. String values are held as
 * UTF-16LE bytes, and the helpers at the top convert them to and from UTF-8. A file store parses
 * the file on Read, with a cache checked by stat, and does each Update as a locked read, change
 * and write. A thread's write batch keeps each file locked from its first update until the
 * outermost batch commits. TRegistry resolves a current key path under a root and turns each read
 * or write into one Read or Update of its store.
 */
#include "Registry.h"

#include "Paths.h"
#include "TextFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

// ---------------------------------------------------------------------------
// Registry strings: UTF-16 little-endian

namespace {

// Two bytes, low byte first.
void AppendUnit(std::string& out, unsigned unit)
{
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

void AppendUtf16(std::string& out, std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Starts as U+FFFD, so a continuation byte or a 0xF8..0xFF byte, which no branch takes, is
        // replaced one byte at a time.
        unsigned cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 || (c & 0xF0) == 0xE0 || (c & 0xF8) == 0xF0) {
            len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
            if (i + len <= n && IsValidUtf8(text.substr(i, len))) {
                // The lead byte supplies 5, 4 or 3 payload bits, and each continuation byte adds 6
                // more.
                cp = len == 2 ? c & 0x1Fu : len == 3 ? c & 0x0Fu : c & 0x07u;
                for (std::size_t k = 1; k < len; ++k)
                    cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
            } else {
                cp = 0xFFFD;
                len = 1;
            }
        }
        i += len;
        // Code points above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, which gives the
        // units D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AppendUnit(out, 0xD800 + (cp >> 10));
            AppendUnit(out, 0xDC00 + (cp & 0x3FF));
        } else {
            AppendUnit(out, cp);
        }
    }
}

// The UTF-16 units of data (an odd last byte is ignored) split at zero units.
std::vector<std::string> Utf16Strings(std::string_view data)
{
    // Starts with one string, and each zero unit opens a new one: "A",0,"B" gives {"A","B"}, and
    // "A",0 gives {"A",""}.
    std::vector<std::string> out(1);
    const std::size_t units = data.size() / 2;
    auto unit = [&](std::size_t k) {
        return static_cast<unsigned>(static_cast<unsigned char>(data[2 * k])) |
               (static_cast<unsigned>(static_cast<unsigned char>(data[2 * k + 1])) << 8);
    };
    for (std::size_t k = 0; k < units; ++k) {
        unsigned u = unit(k);
        if (u == 0) {
            out.emplace_back();
            continue;
        }
        // A high surrogate joins with a low surrogate that directly follows it; any unpaired
        // surrogate becomes U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
            ++k;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        AppendUtf8(out.back(), u);
    }
    return out;
}

}  // namespace

std::string Utf8ToRegString(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2 + 2);
    AppendUtf16(out, text);
    // The closing zero unit. RegStringToUtf8 stops at the first zero unit, so a text holding a NUL
    // reads back cut off at that NUL.
    AppendUnit(out, 0);
    return out;
}

// The text up to the first zero unit. Data without a zero unit is taken whole, and empty data
// gives "".
std::string RegStringToUtf8(std::string_view data) { return Utf16Strings(data).front(); }

// An empty line writes two zero units in a row, which the reader takes as the end of the list:
// {"a","","b"} reads back as {"a"}.
std::string Utf8ToRegMultiString(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines) {
        AppendUtf16(out, line);
        AppendUnit(out, 0);
    }
    // The extra zero unit ends the list, so {"a","b"} becomes a,0,b,0,0 and {} becomes a single
    // zero unit.
    AppendUnit(out, 0);
    return out;
}

std::vector<std::string> RegMultiStringToUtf8(std::string_view data)
{
    // For a,0,b,0,0 the parts are {"a","b","",""}. A last string with no zero unit after it is not
    // taken, because the loop needs a further part after each one it keeps.
    std::vector<std::string> parts = Utf16Strings(data);
    std::vector<std::string> out;
    // The list ends at its first empty string (the closing double zero).
    for (std::size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); ++i) out.push_back(std::move(parts[i]));
    return out;
}

// ---------------------------------------------------------------------------
// Keys and the tree

std::string RootKeyName(HKEY root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
    // Any other handle has no name; CreateKey and TRegistry treat that as an invalid root.
    default: return "";
    }
}

namespace {

bool RootKeyByName(std::string_view name, HKEY& root)
{
    // Names match through SameText, so "hkey_current_user" is found as well.
    for (HKEY h : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG})
        if (SameText(name, RootKeyName(h))) {
            root = h;
            return true;
        }
    return false;
}

// The names of a key path; empty and doubled separators are ignored.
std::vector<std::string_view> SplitKeyPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // "\A\\B\" gives {"A","B"}; an empty path gives no parts.
    while (start <= path.size()) {
        const auto sep = path.find('\\', start);
        const auto end = sep == std::string_view::npos ? path.size() : sep;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    return parts;
}

std::string JoinKeyPath(const std::vector<std::string_view>& parts)
{
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += '\\';
        out += p;
    }
    return out;
}

}  // namespace

TRegValue* TRegKeyNode::FindValue(std::string_view name)
{
    // Values are looked up by their ASCII-lowercased names. values_ keeps the order in which
    // values were first added, and the writer uses that order.
    const auto it = valueIndex_.find(AsciiLowerCase(name));
    return it == valueIndex_.end() ? nullptr : &values_[it->second];
}

const TRegValue* TRegKeyNode::FindValue(std::string_view name) const
{
    const auto it = valueIndex_.find(AsciiLowerCase(name));
    return it == valueIndex_.end() ? nullptr : &values_[it->second];
}

void TRegKeyNode::SetValue(TRegValue value)
{
    if (TRegValue* existing = FindValue(value.Name)) {
        // An existing value keeps its first spelling and its position; only its type and data
        // change.
        existing->Type = value.Type;
        existing->Data = std::move(value.Data);
        return;
    }
    valueIndex_.emplace(AsciiLowerCase(value.Name), values_.size());
    values_.push_back(std::move(value));
}

bool TRegKeyNode::DeleteValue(std::string_view name)
{
    const auto it = valueIndex_.find(AsciiLowerCase(name));
    if (it == valueIndex_.end()) return false;
    const std::size_t index = it->second;
    // Erasing shifts the later values down by one. Every index above the erased one, and every
    // kept line anchored after it, moves down too, so comments stay in front of the same surviving
    // value.
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
    valueIndex_.erase(it);
    for (auto& entry : valueIndex_)
        if (entry.second > index) --entry.second;
    for (auto& kept : KeptLines)
        if (kept.Before > index) --kept.Before;
    return true;
}

TRegKeyNode* TRegKeyNode::FindSubKey(std::string_view name) const
{
    const auto it = SubKeys.find(AsciiLowerCase(name));
    return it == SubKeys.end() ? nullptr : it->second.get();
}

TRegKeyNode& TRegKeyNode::AddSubKey(std::string_view name)
{
    // operator[] makes an empty slot for a new name. The first spelling becomes the node's Name,
    // and later spellings reuse that node.
    auto& slot = SubKeys[AsciiLowerCase(name)];
    if (!slot) {
        slot = std::make_unique<TRegKeyNode>();
        slot->Name = std::string(name);
    }
    return *slot;
}

// Erasing the owning pointer drops the whole subtree.
bool TRegKeyNode::DeleteSubKey(std::string_view name) { return SubKeys.erase(AsciiLowerCase(name)) > 0; }

const TRegKeyNode* TRegistryTree::FindKey(HKEY root, std::string_view path) const
{
    const auto it = Roots.find(root);
    if (it == Roots.end()) return nullptr;
    // An empty path gives the root node itself, which is present only once CreateKey has made it.
    const TRegKeyNode* key = &it->second;
    for (const auto& name : SplitKeyPath(path)) {
        key = key->FindSubKey(name);
        if (!key) return nullptr;
    }
    return key;
}

TRegKeyNode* TRegistryTree::FindKey(HKEY root, std::string_view path)
{
    return const_cast<TRegKeyNode*>(static_cast<const TRegistryTree*>(this)->FindKey(root, path));
}

TRegKeyNode& TRegistryTree::CreateKey(HKEY root, std::string_view path)
{
    const std::string rootName = RootKeyName(root);
    // Unknown handles throw. The name is set on every call because Roots[root] may have just
    // created the node.
    if (rootName.empty()) throw ERegistryException("Invalid root key");
    TRegKeyNode* key = &Roots[root];
    key->Name = rootName;
    for (const auto& name : SplitKeyPath(path)) key = &key->AddSubKey(name);
    return *key;
}

bool TRegistryTree::DeleteKey(HKEY root, std::string_view path)
{
    const auto parts = SplitKeyPath(path);
    if (parts.empty()) return false;
    // A root itself cannot be deleted: an empty path is refused, and otherwise the last name is
    // removed from its parent.
    TRegKeyNode* parent = FindKey(root, JoinKeyPath({parts.begin(), parts.end() - 1}));
    return parent && parent->DeleteSubKey(parts.back());
}

// ---------------------------------------------------------------------------
// The export format

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr const char* kLineEnd = "\r\n";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexNumber(std::string_view s, std::uint32_t& value)
{
    const std::string t = Trim(s);
    // At most eight digits, so the value fits in 32 bits without overflow.
    if (t.empty() || t.size() > 8) return false;
    value = 0;
    for (char c : t) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return true;
}

// Reads pairs of hex digits separated by commas, with blanks allowed around them, such as "01,
// ff,0a". A trailing comma is accepted; a lone digit or any other separator fails.
bool ParseHexBytes(std::string_view s, std::string& bytes)
{
    bytes.clear();
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        const int hi = HexDigit(s[i]);
        const int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        if (hi < 0 || lo < 0) return false;
        bytes.push_back(static_cast<char>((hi << 4) | lo));
        i += 2;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i < s.size()) {
            if (s[i] != ',') return false;
            ++i;
        }
    }
    return true;
}

// A quoted text with \\ and \" escapes beginning at s[pos] == '"'; pos moves past the closing quote.
bool ParseQuoted(std::string_view s, std::size_t& pos, std::string& out)
{
    out.clear();
    if (pos >= s.size() || s[pos] != '"') return false;
    for (std::size_t i = pos + 1; i < s.size(); ++i) {
        const char c = s[i];
        // A backslash takes the next character literally, whatever it is. A backslash at the very
        // end is kept as is.
        if (c == '\\' && i + 1 < s.size()) {
            out.push_back(s[++i]);
        } else if (c == '"') {
            pos = i + 1;
            return true;
        } else {
            out.push_back(c);
        }
    }
    // With no closing quote, pos is left where it was.
    return false;
}

// False when the line is no value line the reader can take.
bool ParseValueLine(std::string_view line, TRegKeyNode& key)
{
    std::size_t pos = 0;
    TRegValue value;
    // The caller has checked that the line starts with '"' or '@'. "@" stands for the key's
    // default value, whose name is empty.
    if (line[0] == '@') {
        pos = 1;
    } else if (!ParseQuoted(line, pos, value.Name)) {
        return false;
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size() || line[pos] != '=') return false;
    const std::string data = Trim(line.substr(pos + 1));
    // "-" deletes the value instead of setting it.
    if (data == "-") {
        key.DeleteValue(value.Name);
        return true;
    }
    if (!data.empty() && data[0] == '"') {
        std::size_t p = 0;
        std::string text;
        // The quoted text must end the data; anything after the closing quote fails the line.
        if (!ParseQuoted(data, p, text) || p != data.size()) return false;
        value.Type = REG_SZ;
        value.Data = Utf8ToRegString(text);
    } else if (StartsText("dword:", data)) {
        std::uint32_t v = 0;
        if (!ParseHexNumber(std::string_view(data).substr(6), v)) return false;
        value.Type = REG_DWORD;
        // Stored low byte first: dword:00000102 gives the bytes 02 01 00 00.
        for (int k = 0; k < 4; ++k) value.Data.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    } else if (StartsText("hex:", data)) {
        value.Type = REG_BINARY;
        if (!ParseHexBytes(std::string_view(data).substr(4), value.Data)) return false;
    } else if (StartsText("hex(", data)) {
        const auto close = data.find("):");
        if (close == std::string::npos) return false;
        std::uint32_t type = 0;
        // The type number is hex too, so "hex(7):61,00" sets type 7 with the bytes 61 00.
        if (!ParseHexNumber(std::string_view(data).substr(4, close - 4), type)) return false;
        value.Type = type;
        if (!ParseHexBytes(std::string_view(data).substr(close + 2), value.Data)) return false;
    } else {
        return false;
    }
    key.SetValue(std::move(value));
    return true;
}

std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// A string value that reads back exactly from its quoted form.
bool PlainString(const TRegValue& v, std::string& text)
{
    // A REG_SZ is written quoted only when its bytes are exactly what Utf8ToRegString makes of its
    // text. Data without a closing zero unit, with units after it, or holding CR or LF would not
    // read back the same, so it goes out as hex(type) bytes.
    if (v.Type != REG_SZ || v.Data.empty()) return false;
    text = RegStringToUtf8(v.Data);
    if (text.find_first_of("\r\n") != std::string::npos) return false;
    return Utf8ToRegString(text) == v.Data;
}

void AppendHex(std::string& out, unsigned byte)
{
    static const char digits[] = "0123456789abcdef";
    out.push_back(digits[(byte >> 4) & 0xF]);
    out.push_back(digits[byte & 0xF]);
}

void WriteValue(std::string& out, const TRegValue& v)
{
    // The empty name is the default value, written as "@".
    std::string line = v.Name.empty() ? std::string("@") : Quote(v.Name);
    line += '=';
    std::string text;
    if (PlainString(v, text)) {
        out += line + Quote(text) + kLineEnd;
        return;
    }
    // A DWORD of any other size is written as hex(type), so all its bytes survive.
    if (v.Type == REG_DWORD && v.Data.size() == 4) {
        line += "dword:";
        // The bytes are reversed into the usual eight-digit form: 02 01 00 00 gives
        // dword:00000102.
        for (int k = 3; k >= 0; --k) AppendHex(line, static_cast<unsigned char>(v.Data[static_cast<std::size_t>(k)]));
        out += line + kLineEnd;
        return;
    }
    if (v.Type == REG_BINARY) {
        line += "hex:";
    } else {
        line += "hex(";
        std::string type;
        std::uint32_t t = v.Type;
        // Lowercase hex without leading zeros; the do-while still writes "0" for type 0.
        do {
            type.insert(type.begin(), "0123456789abcdef"[t & 0xF]);
            t >>= 4;
        } while (t);
        line += type + "):";
    }
    // Long data continues on further lines ending in ",\" (lines of at most 80 characters).
    for (std::size_t i = 0; i < v.Data.size(); ++i) {
        AppendHex(line, static_cast<unsigned char>(v.Data[i]));
        if (i + 1 < v.Data.size()) {
            line += ',';
            // The check runs only after a comma, so lines break between bytes. Continuation lines
            // start with two blanks, which ParseRegistryText trims before joining.
            if (line.size() > 75) {
                out += line + "\\" + kLineEnd;
                line = "  ";
            }
        }
    }
    out += line + kLineEnd;
}

void WriteKey(std::string& out, const TRegKeyNode& key, const std::string& path, bool isRoot)
{
    // A root key gets a section only when it has values or kept lines of its own. Every other key
    // always gets one, even when empty, so empty keys survive a round trip.
    if (!isRoot || !key.Values().empty() || !key.KeptLines.empty()) {
        out += "[" + path + "]" + kLineEnd;
        const auto& values = key.Values();
        auto kept = key.KeptLines.begin();
        for (std::size_t i = 0; i <= values.size(); ++i) {
            // Kept lines go in front of the value they preceded (Before <= i), and on the pass
            // after the last value all remaining ones go out. This needs KeptLines in
            // nondecreasing Before order, which is how the parser appends them.
            for (; kept != key.KeptLines.end() && (kept->Before <= i || i == values.size()); ++kept)
                out += kept->Text + kLineEnd;
            if (i < values.size()) WriteValue(out, values[i]);
        }
        out += kLineEnd;
    }
    // Sub-keys follow in the order of their lowercased names, each written with its own spelling
    // in the path.
    for (const auto& [folded, sub] : key.SubKeys) WriteKey(out, *sub, path + "\\" + sub->Name, false);
}

std::string_view WithoutMark(std::string_view text)
{
    // Drops a leading UTF-8 byte order mark.
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

}  // namespace

bool HasRegistryHeader(std::string_view text)
{
    text = WithoutMark(text);
    const auto end = text.find_first_of("\r\n");
    // Only the first line, trimmed, decides.
    const std::string first = Trim(text.substr(0, end));
    return first == kHeader || first == kHeader4;
}

TRegistryTree ParseRegistryText(std::string_view text)
{
    TRegistryTree tree;
    const std::vector<std::string> lines = SplitLines(WithoutMark(text));
    TRegKeyNode* key = nullptr;
    // A line the reader skips is kept where it stands: below its key, after the values read so far.
    const auto keep = [&](std::string text) {
        // Lines met before any known key go to the tree's own list.
        if (key)
            key->KeptLines.push_back({key->Values().size(), std::move(text)});
        else
            tree.KeptLines.push_back(std::move(text));
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = Trim(lines[i]);
        // The header is skipped only as the first line; anywhere else it is kept as an unknown
        // line.
        if (line.empty() || (i == 0 && HasRegistryHeader(line))) continue;
        if (line[0] == ';') {
            // Comments are kept untrimmed, exactly as written.
            keep(lines[i]);
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            const bool remove = line.size() > 1 && line[1] == '-';
            // The brackets, and the "-" of a deletion, are cut off:
            // "[-HKEY_CURRENT_USER\Software\X]" deletes Software\X under that root.
            const std::string path = line.substr(remove ? 2 : 1, line.size() - (remove ? 3 : 2));
            const auto sep = path.find('\\');
            HKEY root = 0;
            // Until the next valid section, values have no key. After an unknown root or a
            // deletion they are kept as lines, not parsed.
            key = nullptr;
            if (!RootKeyByName(path.substr(0, sep), root)) {
                keep(lines[i]);
                continue;
            }
            const std::string sub = sep == std::string::npos ? std::string() : path.substr(sep + 1);
            if (remove)
                tree.DeleteKey(root, sub);
            else
                key = &tree.CreateKey(root, sub);
            continue;
        }
        // Hex data may go on over lines ending in "\".
        const std::size_t first = i;
        // The joined parts are trimmed, so the two-blank indent that WriteValue adds disappears.
        // The loop stops at the text's last line.
        while (line.back() == '\\' && i + 1 < lines.size()) {
            line.pop_back();
            line += Trim(lines[++i]);
            if (line.empty()) break;
        }
        // A line that fails to parse, or that comes with no key, is kept as its original lines,
        // all of them for a joined value.
        if (key && !line.empty() && (line[0] == '"' || line[0] == '@') && ParseValueLine(line, *key)) continue;
        for (std::size_t k = first; k <= i; ++k) keep(lines[k]);
        // The file's last line that would go on joins nothing. Where it is written back an empty
        // comment follows it: joined to that, it still reads as nothing, and no value below it is lost.
        if (!line.empty() && line.back() == '\\') keep(";");
    }
    return tree;
}

std::string RegistryText(const TRegistryTree& tree)
{
    // The version 5 header is always written, whichever header the text had.
    std::string out(kHeader);
    out += kLineEnd;
    for (const auto& line : tree.KeptLines) out += line + kLineEnd;
    out += kLineEnd;
    // Roots follow in the map's handle order.
    for (const auto& [handle, root] : tree.Roots) WriteKey(out, root, RootKeyName(handle), true);
    return out;
}

// ---------------------------------------------------------------------------
// Stores

void TMemoryRegistryStore::Update(const std::function<bool(TRegistryTree&)>& fn)
{
    // A read-only store refuses before fn runs. Otherwise fn's result is ignored, since memory
    // needs no write.
    if (ReadOnly) throw ERegistryException("The settings store is read-only");
    fn(tree_);
}

std::string RegistryFileName()
{
    // A file named in the environment wins. An absolute XDG_CONFIG_HOME comes next, then
    // ~/.config; with no home, the path is relative to the current folder.
    if (const char* file = std::getenv("BRENNIC_REGISTRY_FILE"); file && *file) return file;
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        config = IncludeTrailingPathDelimiter(home) + ".config";
    } else {
        config = ".config";
    }
    return IncludeTrailingPathDelimiter(config) + "Brennic/registry.reg";
}

// Without a fixed name, the default is computed on each call, so later environment changes take
// effect.
std::string TFileRegistryStore::FileName() const { return fileName_.empty() ? RegistryFileName() : fileName_; }

namespace {

struct TFileState {
    bool Exists = false;
    bool Readable = false;
    std::string Bytes;
    struct stat Stat {};
};

// The file's bytes and identity, read through one descriptor so both belong to the same file.
// Only a regular file is read; the open does not wait (for a FIFO's writer, say),
// and what it opened is what fstat tells.
TFileState ReadState(const std::string& file)
{
    TFileState state;
    // O_NONBLOCK keeps the open from waiting on a FIFO; only a regular file is read afterwards.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Any open failure other than a missing file or folder, such as no permission, counts as a
        // file that exists but cannot be read, and updates refuse such a file.
        state.Exists = errno != ENOENT && errno != ENOTDIR;
        return state;
    }
    state.Exists = true;
    // A file that is not regular exists but is not readable.
    if (::fstat(fd, &state.Stat) == 0 && S_ISREG(state.Stat.st_mode)) {
        state.Readable = true;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n == 0) break;
            if (n < 0) {
                // Interrupted reads are retried; any other error marks the file unreadable.
                if (errno == EINTR) continue;
                state.Readable = false;
                break;
            }
            state.Bytes.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return state;
}

// An exclusive lock of the settings file's companion lock file for one read-modify-write.
class TFileLock {
public:
    explicit TFileLock(const std::string& file)
    {
        const std::string lock = file + ".lock";
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw ERegistryException("Cannot write the settings file \"" + file + "\". " + std::strerror(errno));
        // Blocks until no other holder remains and retries when a signal interrupts the wait;
        // closing the descriptor in the destructor releases the lock.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~TFileLock()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

// ---------------------------------------------------------------------------
// Write batches

namespace {

// A settings file held by the batch: locked, read once, changed in memory.
struct TBatchFile {
    std::unique_ptr<TFileLock> Lock;
    std::string Refusal;  // why the store refuses updates of this file, when it does
    TRegistryTree Tree;
    // Set when an update's function reported a change; Commit writes only such files.
    bool Dirty = false;
};

struct TBatchState {
    int Depth = 0;
    std::map<std::string, TBatchFile> Files;
};

// Per thread: batches on one thread nest and share this state, and they do not batch another
// thread's updates.
thread_local TBatchState gBatch;

// The checks and the read of an update, for one file: locked, unless refused.
TBatchFile LockAndRead(const std::string& file)
{
    TBatchFile f;
    const std::string folder = ExtractFilePath(file);
    // A missing folder is made private (0700).
    if (!folder.empty() && !ForceDirectories(folder, 0700)) {
        f.Refusal = "Cannot create the folder of the settings file \"" + file + "\"";
        return f;
    }
    try {
        // The lock is taken before the read, so no other writer holding the lock can change the
        // file between this read and the write.
        f.Lock = std::make_unique<TFileLock>(file);
    } catch (const ERegistryException& e) {
        f.Refusal = e.Message();
        return f;
    }
    TFileState state = ReadState(file);
    if (state.Exists && !state.Readable) {
        f.Refusal = "Cannot read the settings file \"" + file + "\"";
    } else if (state.Exists && !state.Bytes.empty() && !HasRegistryHeader(DecodeText(state.Bytes))) {
        f.Refusal = "The file \"" + file + "\" is not a settings file; it is left as it is";
    } else if (state.Exists) {
        f.Tree = ParseRegistryText(DecodeText(state.Bytes));
    }
    // A refused file keeps no lock.
    if (!f.Refusal.empty()) f.Lock.reset();
    return f;
}

// The batch's copy of the file, or null outside a batch or before its first update.
TBatchFile* BatchedFile(const std::string& file)
{
    if (gBatch.Depth == 0) return nullptr;
    const auto it = gBatch.Files.find(file);
    return it == gBatch.Files.end() ? nullptr : &it->second;
}

}  // namespace

TRegistryWriteBatch::TRegistryWriteBatch() { ++gBatch.Depth; }

TRegistryWriteBatch::~TRegistryWriteBatch()
{
    try {
        Commit();
    } catch (const ERegistryException&) {
        // Commit is the way to hear of it.
    }
}

void TRegistryWriteBatch::Commit()
{
    // A second Commit, or the destructor after an explicit Commit, does nothing.
    if (!open_) return;
    open_ = false;
    // An inner batch only leaves; the outermost one writes the dirty files.
    if (--gBatch.Depth > 0) return;
    std::map<std::string, TBatchFile> files;
    // The files leave the shared state first, so a throw below still ends the batch and the next
    // batch starts empty.
    files.swap(gBatch.Files);
    std::string failure;
    for (auto& [file, f] : files) {
        if (!f.Dirty) continue;
        try {
            WriteFileAtomic(file, RegistryText(f.Tree));
        } catch (const EFileError& e) {
            // Every dirty file is still tried, and only the first error is reported; the locks go
            // only after all writes.
            if (failure.empty()) failure = e.Message();
        }
    }
    files.clear();  // releases the locks
    if (!failure.empty()) throw ERegistryException(failure);
}

// ---------------------------------------------------------------------------
// The file store

void TFileRegistryStore::Read(const std::function<void(const TRegistryTree&)>& fn)
{
    const std::string file = FileName();
    // Inside a batch the pending tree is read, so reads see the batch's own changes. A refused
    // file falls back to reading from disk.
    if (const TBatchFile* batched = BatchedFile(file); batched && batched->Refusal.empty()) {
        fn(batched->Tree);
        return;
    }
    struct stat st {};
    TCache& c = *cache_;
    // A missing or non-regular file reads as an empty tree.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        c.Valid = false;
        const TRegistryTree empty;
        fn(empty);
        return;
    }
    const auto same = [&](const struct stat& s) {
        // Device, inode, size and nanosecond mtime must all match the cached stat before the
        // parsed tree is reused.
        return c.Valid && c.File == file && c.Device == s.st_dev && c.Inode == s.st_ino &&
               c.Size == static_cast<unsigned long long>(s.st_size) && c.MTimeSec == s.st_mtim.tv_sec &&
               c.MTimeNsec == s.st_mtim.tv_nsec;
    };
    if (!same(st)) {
        TFileState state = ReadState(file);
        c.Valid = false;
        // The tree is replaced even when it will not be cached, and fn below sees the new one; an
        // unreadable file gives an empty tree.
        c.Tree = state.Readable ? ParseRegistryText(DecodeText(state.Bytes)) : TRegistryTree();
        // A file changed within the last two seconds is read again next time:
        // a change in the same clock tick may keep size and time stamp.
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        // A file written at second 100 and read at second 101 is not cached, so the next Read
        // parses it again.
        if (state.Readable && now.tv_sec - state.Stat.st_mtim.tv_sec >= 2) {
            c.File = file;
            c.Device = state.Stat.st_dev;
            c.Inode = state.Stat.st_ino;
            c.Size = static_cast<unsigned long long>(state.Stat.st_size);
            c.MTimeSec = state.Stat.st_mtim.tv_sec;
            c.MTimeNsec = state.Stat.st_mtim.tv_nsec;
            c.Valid = true;
        }
    }
    fn(c.Tree);
}

bool TFileRegistryStore::Unusable() const
{
    const TFileState state = ReadState(FileName());
    // A missing file is usable, since the first update creates it. An existing file is unusable
    // when it is unreadable, or non-empty without a header, the same cases LockAndRead refuses.
    if (!state.Exists) return false;
    return !state.Readable || (!state.Bytes.empty() && !HasRegistryHeader(DecodeText(state.Bytes)));
}

void TFileRegistryStore::Update(const std::function<bool(TRegistryTree&)>& fn)
{
    const std::string file = FileName();
    if (gBatch.Depth > 0) {
        TBatchFile* f = BatchedFile(file);
        // The first update of the file in this batch locks and reads it. The entry, refused or
        // not, stays until Commit, so later updates reuse the tree or meet the same refusal.
        if (!f) f = &gBatch.Files.emplace(file, LockAndRead(file)).first->second;
        if (!f->Refusal.empty()) throw ERegistryException(f->Refusal);
        if (fn(f->Tree)) {
            f->Dirty = true;
            // The cache is invalidated now because the disk will change at Commit.
            cache_->Valid = false;
        }
        return;
    }
    TBatchFile f = LockAndRead(file);  // locked until the update is written
    if (!f.Refusal.empty()) throw ERegistryException(f.Refusal);
    // When fn returns false, nothing changed: nothing is written, and the lock is released on
    // return.
    if (!fn(f.Tree)) return;
    try {
        WriteFileAtomic(file, RegistryText(f.Tree));
    } catch (const EFileError& e) {
        throw ERegistryException(e.Message());
    }
    // The next Read parses the new file.
    cache_->Valid = false;
}

namespace {

std::shared_ptr<TRegistryStore>& InstalledStore()
{
    // Null until InstallRegistryStore is called, and again after ResetRegistryStore.
    static std::shared_ptr<TRegistryStore> store;
    return store;
}

}  // namespace

std::shared_ptr<TRegistryStore> DefaultRegistryStore()
{
    if (InstalledStore()) return InstalledStore();
    // Without an installed store, each call makes a new file store for the default file.
    return std::make_shared<TFileRegistryStore>();
}

void InstallRegistryStore(std::shared_ptr<TRegistryStore> store) { InstalledStore() = std::move(store); }

void ResetRegistryStore() { InstalledStore().reset(); }

// ---------------------------------------------------------------------------
// The accessor

TRegistry::TRegistry(std::shared_ptr<TRegistryStore> store) : store_(store ? std::move(store) : DefaultRegistryStore())
{}

void TRegistry::SetRootKey(HKEY root)
{
    // Changing the root also closes the current key.
    CloseKey();
    root_ = root;
}

std::string TRegistry::Resolve(const std::string& key) const
{
    // A leading "\" makes the path absolute from the root; otherwise it is relative to the current
    // key. Either way it is normalized: with the current key "Software\A", "B\" gives
    // "Software\A\B".
    if (!key.empty() && key[0] == '\\') return JoinKeyPath(SplitKeyPath(key));
    return JoinKeyPath(SplitKeyPath(current_ + "\\" + key));
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    const std::string path = Resolve(key);
    if (RootKeyName(root_).empty()) return false;
    // The empty path is the root itself, which counts as existing even before the tree holds it.
    bool exists = path.empty();
    store_->Read([&](const TRegistryTree& tree) { exists = exists || tree.FindKey(root_, path) != nullptr; });
    if (!exists && canCreate) {
        try {
            store_->Update([&](TRegistryTree& tree) {
                // Checked again inside Update, since another process may have made the key after
                // the Read; returning false then avoids a write.
                if (tree.FindKey(root_, path)) return false;
                tree.CreateKey(root_, path);
                return true;
            });
            exists = true;
        } catch (const ERegistryException&) {
            // Store errors, such as a refused file, make the open fail instead of throwing.
            exists = false;
        }
    }
    if (exists) {
        open_ = true;
        // Only a successful open moves the current key; a failed one leaves it as it was.
        current_ = path;
    }
    return exists;
}

void TRegistry::CloseKey()
{
    open_ = false;
    current_.clear();
}

bool TRegistry::KeyExists(const std::string& key)
{
    const std::string path = Resolve(key);
    bool exists = false;
    // Unlike OpenKey, this gives true for the empty path only when the root node has been stored.
    store_->Read([&](const TRegistryTree& tree) { exists = tree.FindKey(root_, path) != nullptr; });
    return exists;
}

bool TRegistry::ReadValue(const std::string& name, TRegValue& value)
{
    bool found = false;
    store_->Read([&](const TRegistryTree& tree) {
        // Reads at current_ whether or not a key is open; after CloseKey, that is the root.
        const TRegKeyNode* key = tree.FindKey(root_, current_);
        const TRegValue* v = key ? key->FindValue(name) : nullptr;
        if (v) {
            value = *v;
            found = true;
        }
    });
    return found;
}

bool TRegistry::ValueExists(const std::string& name)
{
    TRegValue v;
    return ReadValue(name, v);
}

TRegDataType TRegistry::GetDataType(const std::string& name)
{
    TRegValue v;
    if (!ReadValue(name, v)) return rdUnknown;
    // Any type not listed maps to rdUnknown.
    switch (v.Type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    case REG_MULTI_SZ: return rdMultiString;
    case REG_QWORD: return rdInt64;
    default: return rdUnknown;
    }
}

int TRegistry::GetDataSize(const std::string& name)
{
    TRegValue v;
    // The byte count of the stored data, such as 4 for a DWORD; -1 when the value is missing.
    return ReadValue(name, v) ? static_cast<int>(v.Data.size()) : -1;
}

void TRegistry::GetKeyNames(TStringList& names)
{
    names.Clear();
    // Sub-key names come in the order of their lowercased forms, each in its own spelling.
    store_->Read([&](const TRegistryTree& tree) {
        if (const TRegKeyNode* key = tree.FindKey(root_, current_))
            for (const auto& [folded, sub] : key->SubKeys) names.Add(sub->Name);
    });
}

void TRegistry::GetValueNames(TStringList& names)
{
    names.Clear();
    // Value names come in the order the values were first set.
    store_->Read([&](const TRegistryTree& tree) {
        if (const TRegKeyNode* key = tree.FindKey(root_, current_))
            for (const auto& v : key->Values()) names.Add(v.Name);
    });
}

namespace {

// The value's data when it has one of the accepted types (and, with size >= 0, that size).
std::string CheckedData(TRegistry& reg, const std::string& name, std::initializer_list<std::uint32_t> types,
                        int size = -1)
{
    TRegValue v;
    if (!reg.ReadValue(name, v)) throw ERegistryException("Failed to get data for '" + name + "'");
    bool typeOk = false;
    for (auto t : types) typeOk = typeOk || v.Type == t;
    // A wrong type, or a wrong byte count where one is given, throws the same error.
    if (!typeOk || (size >= 0 && v.Data.size() != static_cast<std::size_t>(size)))
        throw ERegistryException("Invalid data type for '" + name + "'");
    return v.Data;
}

std::uint64_t LittleEndian(std::string_view data)
{
    std::uint64_t v = 0;
    // Going from the last byte to the first builds a little-endian number: 02 01 00 00 gives
    // 0x102.
    for (std::size_t k = data.size(); k-- > 0;) v = (v << 8) | static_cast<unsigned char>(data[k]);
    return v;
}

std::string LittleEndianBytes(std::uint64_t v, int bytes)
{
    std::string out;
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    return out;
}

}  // namespace

int TRegistry::ReadInteger(const std::string& name)
{
    // The value passes through uint32, so the bytes ff ff ff ff read as -1.
    return static_cast<int>(static_cast<std::uint32_t>(LittleEndian(CheckedData(*this, name, {REG_DWORD}, 4))));
}

std::int64_t TRegistry::ReadInt64(const std::string& name)
{
    return static_cast<std::int64_t>(LittleEndian(CheckedData(*this, name, {REG_QWORD}, 8)));
}

std::string TRegistry::ReadString(const std::string& name)
{
    return RegStringToUtf8(CheckedData(*this, name, {REG_SZ, REG_EXPAND_SZ}));
}

std::vector<std::string> TRegistry::ReadMultiString(const std::string& name)
{
    return RegMultiStringToUtf8(CheckedData(*this, name, {REG_MULTI_SZ}));
}

std::string TRegistry::ReadBinaryData(const std::string& name) { return CheckedData(*this, name, {REG_BINARY}); }

void TRegistry::WriteValue(const TRegValue& value)
{
    store_->Update([&](TRegistryTree& tree) {
        // CreateKey makes the current key when it is missing, so writing needs no open key, and an
        // invalid root throws from there. The function always reports a change, so each write
        // outside a batch rewrites the file.
        tree.CreateKey(root_, current_).SetValue(value);
        return true;
    });
}

void TRegistry::WriteInteger(const std::string& name, int value)
{
    // The int's bits are stored: -1 becomes ff ff ff ff.
    WriteValue({name, REG_DWORD, LittleEndianBytes(static_cast<std::uint32_t>(value), 4)});
}

void TRegistry::WriteInt64(const std::string& name, std::int64_t value)
{
    WriteValue({name, REG_QWORD, LittleEndianBytes(static_cast<std::uint64_t>(value), 8)});
}

void TRegistry::WriteString(const std::string& name, const std::string& value)
{
    WriteValue({name, REG_SZ, Utf8ToRegString(value)});
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value)
{
    WriteValue({name, REG_EXPAND_SZ, Utf8ToRegString(value)});
}

void TRegistry::WriteMultiString(const std::string& name, const std::vector<std::string>& value)
{
    WriteValue({name, REG_MULTI_SZ, Utf8ToRegMultiString(value)});
}

void TRegistry::WriteBinaryData(const std::string& name, std::string_view bytes)
{
    WriteValue({name, REG_BINARY, std::string(bytes)});
}

bool TRegistry::DeleteValue(const std::string& name)
{
    bool deleted = false;
    try {
        store_->Update([&](TRegistryTree& tree) {
            TRegKeyNode* key = tree.FindKey(root_, current_);
            // A missing key or value reports no change, so nothing is written.
            deleted = key && key->DeleteValue(name);
            return deleted;
        });
    } catch (const ERegistryException&) {
        return false;
    }
    return deleted;
}

bool TRegistry::DeleteKey(const std::string& key)
{
    const std::string path = Resolve(key);
    bool deleted = false;
    try {
        store_->Update([&](TRegistryTree& tree) {
            // The empty path is refused, so a root is never deleted; the key's whole subtree goes
            // with it.
            deleted = tree.DeleteKey(root_, path);
            return deleted;
        });
    } catch (const ERegistryException&) {
        return false;
    }
    return deleted;
}

}  // namespace sys
