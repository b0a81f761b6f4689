// Writing IDF text: the board (or panel) file and the library file from the
// sections of the file object, in version 2 or 3, into the object's string
// lists, the caller's lists or a file pair the user chooses.

#include "IDFfile.h"

#include "DateTime.h"
#include "NumText.h"
#include "SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the reader could not take back as it is written: the reason, raised
// while a section is written and reported with the section (Guarded).
class TUnwritable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number as IDF text: "%0.*f" with "." whatever the process-wide separator.
// Infinity and NaN have no IDF text.
std::string Num(double value, int precision)
{
    if (!std::isfinite(value)) throw TUnwritable("a number that is not finite");
    const sys::TDecimalSeparatorGuard dot('.');
    return sys::FormatFixed(value, precision);
}

bool IsBlankOrBelow(char c) { return static_cast<unsigned char>(c) <= ' '; }

// A file's text quoted in a refusal as a log line quotes it (AppendQuoted),
// a NUL as a blank: the message's text (what()) would end at it.
void AppendQuotedText(std::string& Out, std::string_view Text)
{
    const std::size_t from = Out.size();
    IdfStrUtils::AppendQuoted(Out, Text);
    std::replace(Out.begin() + static_cast<std::ptrdiff_t>(from), Out.end(), '\0', ' ');
}

const char* const kNulAtLineEnd = "a text that ends in a NUL, which no IDF text holds last on its line";
const char* const kNulInQuotes = "a text holding a NUL that only quotes would keep whole, which read a NUL as a blank";

// A written text in double quotes where the reader needs them (ApplyQuotes:
// empty, a blank or a comma) or where Always asks. Between quotes the reader
// reads a NUL as a blank, so it is written as one; a text with a NUL, which
// the reader keeps only from a line without quotes, or one on a line with a
// NUL elsewhere (NulOnLine), is not quoted for a comma.
std::string Quoted(std::string_view written, bool Always, bool NulOnLine = false)
{
    bool blank = false, comma = false, nul = NulOnLine;
    for (const char c : written) {
        blank = blank || c == ' ';
        comma = comma || c == ',';
        nul = nul || c == '\0';
    }
    if (!Always && !written.empty() && !blank && (nul || !comma)) return std::string(written);
    std::string quoted;
    quoted.reserve(written.size() + 2);
    quoted += '"';
    quoted += written;
    quoted += '"';
    if (nul) std::replace(quoted.begin(), quoted.end(), '\0', ' ');
    return quoted;
}

// A name or text field (WrittenText) as the reader takes it back where it
// stands on its line. The reader trims the blanks and control characters at
// the ends of a line and skips those after the blank that ends a field,
// between quotes too, and keeps every other one: a field after the first
// loses those it begins with, so they are left out; one that begins its line
// with them (First), or ends it with them (Last), is quoted, which keeps them.
std::string Field(std::string_view text, bool First, bool Last, bool NulOnLine = false)
{
    // Most texts hold no character at or below ",": nothing to leave out or quote.
    if (!text.empty() &&
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > ','; }))
        return std::string(text);
    const bool breaks =
        std::any_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; });
    const std::string rewritten = breaks ? WrittenText(text) : std::string();
    std::string_view written = breaks ? std::string_view(rewritten) : text;
    if (!First)
        while (!written.empty() && IsBlankOrBelow(written.front())) written.remove_prefix(1);
    const bool trimmed =
        !written.empty() && ((First && IsBlankOrBelow(written.front())) || (Last && IsBlankOrBelow(written.back())));
    // Quotes keep the end, but read a NUL as a blank: a NUL among the control
    // characters that end the line has no text (the reader takes such a text
    // from inside a line only).
    if (Last && trimmed) {
        const auto end = std::find_if(written.rbegin(), written.rend(), [](char c) { return !IsBlankOrBelow(c); });
        if (std::find(written.rbegin(), end, '\0') != end) throw TUnwritable(kNulAtLineEnd);
    }
    // A text that needs its quotes to keep its ends and holds a NUL elsewhere
    // has no written form either: without quotes its ends are lost, with them its NUL.
    if (trimmed && written.find('\0') != std::string_view::npos) throw TUnwritable(kNulInQuotes);
    return Quoted(written, trimmed, NulOnLine);
}

// A field after the first on its line, last on it or not.
std::string Text(std::string_view text, bool Last = false, bool NulOnLine = false)
{
    return Field(text, false, Last, NulOnLine);
}

bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// A text written as the first field of its line: one that begins with "#"
// would make the line a comment.
std::string FirstText(std::string_view text, bool Last = false, bool NulOnLine = false)
{
    // Line breaks, which the written text leaves out, may stand before it.
    const std::size_t start = text.find_first_not_of("\r\n");
    if (start != std::string_view::npos && text[start] == '#') {
        std::string what = "the name \"";
        AppendQuotedText(what, WrittenText(text));
        throw TUnwritable(what + "\", which would make its line a comment");
    }
    return Field(text, true, Last, NulOnLine);
}

// The refusal of a written line, quoted as a log line quotes a file's text.
TUnwritable LineRefused(std::string_view Line, const char* Reading)
{
    std::string what = "the line \"";
    AppendQuotedText(what, Line);
    return TUnwritable(what + "\", which would read as " + Reading);
}

// Whether the reader could take a written line for a section's end or for a
// section's start, told from the line as written, without tokenising it: a
// superset of the lines that can end a section early. The tokeniser keeps
// every character of an end keyword it finds but for double quotes, which it
// drops ("" becomes UNKNOWN, which no end keyword holds), so a line it finds
// ".END_" in holds a "." followed by "END_" in any case with only double
// quotes between; a line that begins a section (asked for with MayBegin)
// begins with "." past what it trims, or with a quote.
bool MayEndSection(std::string_view Line, bool MayBegin)
{
    const std::string_view trimmed = sys::TrimmedView(Line);
    if (MayBegin && !trimmed.empty() && (trimmed[0] == '.' || trimmed[0] == '"')) return true;
    if (trimmed.find('_') == std::string_view::npos) return false;
    static constexpr std::string_view kEnd = "END_";
    for (std::size_t dot = trimmed.find('.'); dot != std::string_view::npos; dot = trimmed.find('.', dot + 1)) {
        std::size_t matched = 0;
        for (std::size_t i = dot + 1; i < trimmed.size() && matched < kEnd.size(); ++i) {
            const char c = trimmed[i];
            if (c == '"') continue;
            if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != kEnd[matched]) break;
            ++matched;
        }
        if (matched == kEnd.size()) return true;
    }
    return false;
}

// Raised when the reader would not take the section written from line First
// of Out on back whole, by the reader's own rules (TIDFfile::SectionEndLine,
// BeginsSection) on the lines as it would hold them: it must end the section
// at the section's end line; a header, whose lines it takes by their place,
// may end earlier when no line after that begins a section (the walk goes on
// there). Another kind's end in a text is read as any text. The rules run on
// the lines that can end the section early (MayEndSection; the keyword and
// head lines by an end only: a library entry's search for the next section
// starts after them) and its end line; the others are read as any text, and
// of them only the keyword and head lines are held, as empty lines, at their
// places. A section with no such line ends at its end line. A header's lines
// may all begin a section (its name line is read as the walk's next line):
// they are all held.
void CheckReadBackWhole(const TSearchStringList& Out, int First, TSectionType Kind)
{
    const int last = Out.Count() - 1;
    const bool all = Kind == stHEADER;
    const auto mayEnd = [&](int i) { return all || MayEndSection(Out.View(i), i >= First + 2); };
    int candidate = First;
    while (candidate < last && !mayEnd(candidate)) ++candidate;
    if (candidate >= last) return;
    TSearchStringList held;
    std::vector<int> place;  // the line of Out of each held line
    for (int i = First; i <= last; ++i) {
        const std::string_view line = Out.View(i);
        const bool read = i == last || (i >= candidate && mayEnd(i));
        if (!read && i >= First + 2) continue;
        std::string tokenised = read ? IdfStrUtils::DelimitStr(line) : std::string("\"\"");
        if (read && !IdfStrUtils::IsKeptLine(tokenised)) continue;
        held.Add(std::move(tokenised));
        place.push_back(i);
    }
    int next = -1;
    const int end = TIDFfile::SectionEndLine(held, 0, Kind, next);
    const int heldLast = held.Count() - 1;
    if (end == heldLast && next < 0) return;
    const auto line = [&](int h) { return Out.View(place[static_cast<std::size_t>(h)]); };
    if (Kind == stHEADER && end >= 0 && next < 0) {
        for (int h = end + 1; h < heldLast; ++h)
            if (TIDFfile::BeginsSection(held.View(h))) throw LineRefused(line(h), "the start of a section");
        return;
    }
    if (next >= 0) throw LineRefused(line(next), "the start of a section");
    throw LineRefused(line(end < 0 ? heldLast : end), "the end of the section");
}

// Runs the writing of one section into Out; what cannot be written is raised
// with the section named, so the caller writes no file.
template <typename F>
void Guarded(TSearchStringList& Out, const TSection& s, F&& write)
{
    try {
        const int first = Out.Count();
        write();
        if (Out.Count() > first) CheckReadBackWhole(Out, first, s.SectType);
    } catch (const TUnwritable& e) {
        std::string section = "the " + IdfKeyword(s.SectType) + " section";
        const bool named = s.SectType == stHEADER || s.SectType == stOTHER_OUTLINE || s.SectType == stPLACE_REGION ||
                           s.SectType >= stELECTRICAL;
        if (named) {
            section += " \"";
            AppendQuotedText(section, s.GeometryName);
            section += "\"";
        }
        throw sys::Exception("IDF text not written: " + section + " holds " + e.what());
    }
}

// A length converted between units. A length the reader took may be too
// large for a smaller unit: no text holds it there.
double Converted(double value, TUnitsType from, TUnitsType to)
{
    const double converted = value * MathUtils::IdfUnitFactor(from) / MathUtils::IdfUnitFactor(to);
    if (std::isfinite(value) && !std::isfinite(converted))
        throw TUnwritable("a length too large for " + IdfKeyword(to));
    return converted;
}

// A length converted between units, as IDF text.
std::string Len(double value, TUnitsType from, TUnitsType to, int precision)
{
    return Num(Converted(value, from, to), precision);
}

// The keyword of a value; a value without keyword is written "NONE", which
// the reader takes back as the NONE value, so no field vanishes.
template <typename E>
std::string Kw(E value)
{
    const std::string k = IdfKeyword(value);
    return k.empty() ? std::string("NONE") : k;
}

std::string Int(long long value) { return sys::IntToStr(value); }

bool IsOutlineSection(TSectionType t) { return t >= stBOARD_OUTLINE && t <= stPLACE_REGION; }

int MinimumRecords(TSectionType t) { return t == stPLACE_REGION ? 3 : 2; }

// The writer arguments shared by every section writer.
struct TWriteArgs {
    int Version;
    int Precision;
    TUnitsType Units;
};

std::string HeaderFileLine(const std::string& fileType, int version, const std::string& source,
                           const std::string& release)
{
    return fileType + " " + Int(version) + ".0 " + Text(source) + " " + BuildDateString() + " " + release;
}

void HeaderLines(TSearchStringList& out, const TSection& s, const std::string& fileType, const std::string& source,
                 const std::string& release, const TWriteArgs& a)
{
    Guarded(out, s, [&] {
        std::string fileLine = HeaderFileLine(fileType, a.Version, source, release);
        // The file and name lines are read by their place: an end keyword in
        // the source or the name ends the section there at the most, and the
        // walk goes on after it (CheckReadBackWhole), so both are written as
        // they are read.
        std::string nameLine = HeaderNameLine(WrittenText(s.GeometryName), Kw(a.Units), ' ');
        out.Add(".HEADER");
        out.Add(std::move(fileLine));
        out.Add(std::move(nameLine));
        out.Add(".END_HEADER");
    });
}

void HoleLines(TSearchStringList& out, const TSection& s, const TWriteArgs& a)
{
    if (s.Count() < 1) return;
    Guarded(out, s, [&] {
        out.Add(".DRILLED_HOLES");
        for (const auto& r : s.Records()) {
            std::string line = Len(2.0 * r->Radius, s.Units, a.Units, a.Precision) + " " +
                               Len(r->X, s.Units, a.Units, a.Precision) + " " +
                               Len(r->Y, s.Units, a.Units, a.Precision) + " " + Kw(r->PlatingStyle()) + " ";
            // A designator with a blank is quoted, or the line would gain a field.
            // Version 2 ends the line there.
            line += (r->AssocPart() == apDESIGNATOR ? Text(r->Designator(), a.Version <= 2) : Kw(r->AssocPart())) + " ";
            if (a.Version > 2) {
                const bool userType = r->HoleType() == htOTHER && !r->UserHoleType().empty();
                line += (userType ? Text(r->UserHoleType()) : Kw(r->HoleType())) + " " + Kw(r->HoleOwner());
            }
            out.Add(line);
        }
        out.Add(".END_DRILLED_HOLES");
    });
}

void NoteLines(TSearchStringList& out, const TSection& s, const TWriteArgs& a)
{
    if (a.Version <= 2 || s.Count() < 1) return;
    Guarded(out, s, [&] {
        out.Add(".NOTES");
        for (const auto& r : s.Records())
            out.Add(Len(r->X, s.Units, a.Units, a.Precision) + " " + Len(r->Y, s.Units, a.Units, a.Precision) + " " +
                    Len(r->TextHeight, s.Units, a.Units, a.Precision) + " " +
                    Len(r->TextLength, s.Units, a.Units, a.Precision) + " " + Text(r->Designator(), true));
        out.Add(".END_NOTES");
    });
}

// Side and status without a usable keyword are completed as the NONE values are.
void CompletePlacement(TDataRec& r)
{
    if (r.Side == ltNONE || IdfKeyword(r.Side).empty()) r.Side = ltTOP;
    if (r.Status() == otNONE || IdfKeyword(r.Status()).empty()) r.SetStatus(otPLACED);
    if (r.PartNo().empty()) r.SetPartNo("Unknown");
}

void PlacementLines(TSearchStringList& out, TSection& s, const TWriteArgs& a, bool exchange, bool inlineForm)
{
    if (s.Count() < 1) return;
    Guarded(out, s, [&] {
        out.Add(".PLACEMENT");
        for (const auto& rp : s.Records()) {
            TDataRec& r = *rp;
            CompletePlacement(r);
            const std::string package = exchange ? Text(r.PackageName()) : FirstText(r.PackageName());
            const std::string part = exchange ? FirstText(r.PartNo()) : Text(r.PartNo());
            out.Add((exchange ? part + " " + package : package + " " + part) + " " + Text(r.Designator(), true));
            std::string line =
                Len(r.X, s.Units, a.Units, a.Precision) + " " + Len(r.Y, s.Units, a.Units, a.Precision) + " ";
            if (a.Version > 2) line += Len(r.Offset, s.Units, a.Units, a.Precision) + " ";
            if (inlineForm) line += " ";
            line += Num(r.Rotation, a.Precision) + " " + Kw(r.Side) + " " + Kw(r.Status());
            out.Add(line);
        }
        out.Add(".END_PLACEMENT");
    });
}

// Twice the signed area of the first loop of a section, the segment of each
// arc included: positive counter-clockwise. A loop with a circle counts as
// counter-clockwise, the way every circle is written.
double FirstLoopArea(const TSection& s)
{
    const TDataRec* first = nullptr;
    const TDataRec* previous = nullptr;
    double area = 0.0;
    for (const TDataRec* r : s.Records()) {
        if (r->RecType != rtLINE && r->RecType != rtARC && r->RecType != rtCIRCLE) continue;
        if (!first) first = r;
        if (r->Loop != first->Loop) break;
        if (r->RecType == rtCIRCLE) return 1.0;
        if (previous) {
            area += previous->X * r->Y - r->X * previous->Y;
            if (r->RecType == rtARC) {
                const double sweep = MathUtils::Radians(MathUtils::ArcAngle(
                    {previous->X, previous->Y}, {r->Xorig, r->Yorig}, {r->X, r->Y}, r->Direction < 0 ? -1 : 1));
                const double dx = r->X - r->Xorig, dy = r->Y - r->Yorig;
                area += (dx * dx + dy * dy) * (sweep - std::sin(sweep));
            }
        }
        previous = r;
    }
    if (first && previous) area += previous->X * first->Y - first->X * previous->Y;
    return area;
}

// ---------------------------------------------------------------- outline record lines

// The number a written text reads back as.
double ReadBack(const std::string& text)
{
    const sys::TDecimalSeparatorGuard dot('.');
    double value = 0.0;
    (void)sys::TryStrToFloat(text, value);
    return value;
}

// The count of digits (Digits) that stands for the exact text of a number.
constexpr int kExact = -1;
// The most digits after the point that "%0.*f" writes (sys::FormatFixed).
constexpr int kMostDigits = 18;

// A number with that many digits after the point, or for kExact the shortest
// text in the same notation that reads back as the number itself.
std::string Digits(double value, int digits)
{
    if (digits != kExact) return Num(value, digits);
    if (!std::isfinite(value)) throw TUnwritable("a number that is not finite");
    char buffer[400];  // the longest double in fixed notation takes 327 characters
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
}

// The sweep in degrees of an arc from Start to End about Origin in the sense
// Rotation, from the arc tangent of its radii (ArcAngle's cosine loses the
// smallest angles, so it cannot tell them from none or a full turn); ends that
// meet are a full turn.
double SweepOf(const T2DFloatPoint& Start, const T2DFloatPoint& Origin, const T2DFloatPoint& End, int Rotation)
{
    // In units of the longer radius: the products of radii beyond 1e154 (a
    // nearly straight arc, its centre that far away) would overflow.
    const double unit = std::max({std::fabs(Start.X - Origin.X), std::fabs(Start.Y - Origin.Y),
                                  std::fabs(End.X - Origin.X), std::fabs(End.Y - Origin.Y)});
    const double scale = unit > 0.0 && std::isfinite(unit) ? 1.0 / unit : 1.0;
    const T2DFloatPoint a{(Start.X - Origin.X) * scale, (Start.Y - Origin.Y) * scale};
    const T2DFloatPoint b{(End.X - Origin.X) * scale, (End.Y - Origin.Y) * scale};
    // The cross product from the chord: of two long radii a small turn would be lost.
    const T2DFloatPoint chord{(End.X - Start.X) * scale, (End.Y - Start.Y) * scale};
    double turn = Rotation * std::atan2(MathUtils::Cross(a, chord), MathUtils::Dot(a, b)) * 180.0 / MathUtils::Pi;
    if (turn <= 0.0) turn += 360.0;
    return Rotation * turn;
}

// The point P turned about Origin by that many degrees, counter-clockwise.
T2DFloatPoint Turned(const T2DFloatPoint& P, const T2DFloatPoint& Origin, double Degrees)
{
    const double t = MathUtils::Radians(Degrees);
    const double c = std::cos(t), s = std::sin(t);
    const double x = P.X - Origin.X, y = P.Y - Origin.Y;
    return {Origin.X + x * c - y * s, Origin.Y + x * s + y * c};
}

// The record lines of one outline section: loop label, x, y and the angle
// field, with the point of the line written last as written, since the
// reader starts an arc there. An arc is written so that it reads back as an
// arc about its centre with its radius, each within one unit of the last
// digit written: its end and the sweep ArcAngle gives, at the precision, where
// they do; else its end on the radius of the written start about the centre
// and the sweep from there, with as many more digits as make them read right;
// an arc that no digits make read right (ends that meet, a sweep that is a
// whole turn in a double, a near-full turn whose short chord the rounding of
// doubles would swing about) is written as its two halves. Every circle is
// written counter-clockwise (+360): the reader takes -360 as the same circle,
// other readers refuse it.
class TOutlineLines {
public:
    TOutlineLines(TSearchStringList& Out, int Precision, TUnitsType From, TUnitsType To)
        : out_(Out), precision_(std::max(Precision, 0)), from_(From), to_(To)
    {}

    void Add(int Label, const TDataRec& r)
    {
        if (r.RecType == rtARC && previous_) {
            AddArc(Label, r);
        } else {
            // An arc that opens its section has no start point: a line record.
            const double angle = r.RecType == rtCIRCLE ? 360.0 : 0.0;
            Write(Label, {Num(Saved(r.X), precision_), Num(Saved(r.Y), precision_), Num(angle, precision_)});
            endMoved_ = 0.0;
        }
        previous_ = &r;
    }

private:
    struct TLine {
        std::string X, Y, Angle;
    };

    // An arc in the save unit: start, centre, end, sense (+1 counter-clockwise).
    struct TArc {
        T2DFloatPoint Start, Origin, End;
        int Rotation;
    };

    double Saved(double value) const { return Converted(value, from_, to_); }
    T2DFloatPoint Saved(double X, double Y) const { return {Saved(X), Saved(Y)}; }

    // True when `fits` takes a number of digits from the precision on, up to
    // the most "%0.*f" writes, then the exact text.
    template <typename F>
    bool AnyDigits(F&& fits) const
    {
        for (int digits = precision_; digits <= std::max(precision_, kMostDigits); ++digits)
            if (fits(digits)) return true;
        return fits(kExact);
    }

    void AddArc(int Label, const TDataRec& r)
    {
        const TArc arc{Saved(previous_->X, previous_->Y), Saved(r.Xorig, r.Yorig), Saved(r.X, r.Y),
                       r.Direction < 0 ? -1 : 1};
        std::vector<TLine> lines;
        if (!ArcLines(arc, lines)) {
            // The start rounded at the precision may lie past the end of an
            // arc shorter than a unit: the line before, when it is a line
            // record (no arc depends on its digits), is written again with as
            // many more digits as make the arc read right.
            const bool again = previous_->RecType == rtLINE && AnyDigits([&](int digits) {
                                   if (digits == precision_) return false;
                                   lastX_ = Digits(Saved(previous_->X), digits);
                                   lastY_ = Digits(Saved(previous_->Y), digits);
                                   return ArcLines(arc, lines);
                               });
            if (!again) throw TUnwritable("an arc that would not read back as an arc");
            out_.Delete(out_.Count() - 1);
            Write(lastLabel_, {lastX_, lastY_, lastAngle_});
        }
        for (TLine& line : lines) Write(Label, std::move(line));
        endMoved_ = MathUtils::VectMag({ReadBack(lastX_), ReadBack(lastY_)}, arc.End);
    }

    // The lines of an arc from the point of the line written last that read
    // back as the arc: one, or its two halves. False when neither does.
    bool ArcLines(const TArc& arc, std::vector<TLine>& lines) const
    {
        const T2DFloatPoint from{ReadBack(lastX_), ReadBack(lastY_)};
        lines.assign(1, {});
        if (ArcLine(from, arc, lines[0])) return true;
        const T2DFloatPoint middle =
            Turned(arc.Start, arc.Origin, SweepOf(arc.Start, arc.Origin, arc.End, arc.Rotation) / 2.0);
        lines.assign(2, {});
        return ArcLine(from, {arc.Start, arc.Origin, middle, arc.Rotation}, lines[0]) &&
               ArcLine({ReadBack(lines[0].X), ReadBack(lines[0].Y)}, {middle, arc.Origin, arc.End, arc.Rotation},
                       lines[1]);
    }

    // The texts of an arc line from the point `from` (what the line before
    // reads back as) that read back as the arc. False when no digits do.
    bool ArcLine(const T2DFloatPoint& from, const TArc& arc, TLine& line) const
    {
        line = {Num(arc.End.X, precision_), Num(arc.End.Y, precision_),
                Num(MathUtils::ArcAngle(arc.Start, arc.Origin, arc.End, arc.Rotation), precision_)};
        if (ReadsBackAs(from, arc, line)) return true;
        // The end at its angle on the radius of `from`, so the centre can stay
        // where it is whatever the rounding of the start, and also where the
        // end does not lie on the start's radius: the reader makes such an arc
        // of a sweep of many turns, whose double has lost the digits that
        // would put the centre midway between the ends.
        const double toEnd = MathUtils::VectMag(arc.Origin, arc.End);
        if (!(toEnd > 0.0)) return false;
        // How much further `from` lies from the centre than the end, as
        // differences of squares (from the start, and from the end to the
        // start) over a sum, and the end moved by as much from where it is: a
        // centre far away would lose them to rounding.
        // In units of the end's radius: the products of a centre beyond 1e154
        // away would overflow.
        const double scale = 1.0 / toEnd;
        const T2DFloatPoint off{(from.X - arc.Start.X) * scale, (from.Y - arc.Start.Y) * scale};
        const T2DFloatPoint across{2.0 * (arc.Start.X - arc.Origin.X) * scale + off.X,
                                   2.0 * (arc.Start.Y - arc.Origin.Y) * scale + off.Y};
        const T2DFloatPoint chord{(arc.Start.X - arc.End.X) * scale, (arc.Start.Y - arc.End.Y) * scale};
        const T2DFloatPoint sum{(arc.Start.X - arc.Origin.X) * scale + (arc.End.X - arc.Origin.X) * scale,
                                (arc.Start.Y - arc.Origin.Y) * scale + (arc.End.Y - arc.Origin.Y) * scale};
        const double grow = (MathUtils::Dot(off, across) + MathUtils::Dot(chord, sum)) /
                            (MathUtils::VectMag(arc.Origin, from) * scale + 1.0);
        if (!std::isfinite(grow)) return false;
        // A move within what doubles round of the centre and the radius may
        // be their noise (of a centre far away, many units): the end stays
        // where it is first. Yet of a short arc about a far centre the start
        // may lie that far off the radius and the chord swing the centre by
        // many times as much: the end then moves by it.
        const double rounding = 16.0 * std::numeric_limits<double>::epsilon();
        const bool noise = std::fabs(grow) <= rounding * (std::hypot(arc.Origin.X, arc.Origin.Y) * scale + 1.0);
        for (const double moved : {noise ? 0.0 : grow, grow}) {
            const T2DFloatPoint end{arc.End.X + (arc.End.X - arc.Origin.X) * moved,
                                    arc.End.Y + (arc.End.Y - arc.Origin.Y) * moved};
            const double sweep = SweepOf(from, arc.Origin, end, arc.Rotation);
            // A start rounded past the end of a near-full turn would make it another arc.
            if (std::fabs(sweep - SweepOf(arc.Start, arc.Origin, arc.End, arc.Rotation)) > 180.0) continue;
            if (AnyDigits([&](int digits) {
                    line = {Digits(end.X, digits), Digits(end.Y, digits), Digits(sweep, digits)};
                    return ReadsBackAs(from, arc, line);
                }))
                return true;
            if (!noise) break;
        }
        return false;
    }

    // True when the reader takes the line after `from` for an arc whose
    // centre and radius are those of `arc` within one unit of the last digit
    // written, beyond what doubles round of the centre and the radius and, up
    // to a half turn, of the ends through the sine of the half sweep. Beyond
    // a half turn, where that rounding would leave more than a quarter unit,
    // the arc's halves are written instead: they read back right.
    bool ReadsBackAs(const T2DFloatPoint& from, const TArc& arc, const TLine& line) const
    {
        const T2DFloatPoint to{ReadBack(line.X), ReadBack(line.Y)};
        // Ends a few units of the last bit of a double apart: read into
        // another unit, they may meet, and the reader then finds no centre.
        if (!(MathUtils::VectMag(from, to) >
              64.0 * std::numeric_limits<double>::epsilon() * (std::hypot(from.X, from.Y) + std::hypot(to.X, to.Y))))
            return false;
        const T2DFloatPoint centre = MathUtils::ArcOrigin(from, to, MathUtils::Radians(ReadBack(line.Angle)));
        if (!MathUtils::IsFinitePoint(centre)) return false;
        const double radius = MathUtils::VectMag(arc.Origin, arc.Start);
        const double sweep = std::fabs(SweepOf(arc.Start, arc.Origin, arc.End, arc.Rotation));
        const double rounding = 16.0 * std::numeric_limits<double>::epsilon();
        const double ends = std::hypot(arc.Start.X, arc.Start.Y) + std::hypot(arc.End.X, arc.End.Y);
        const double spread = rounding * ends / std::fabs(std::sin(MathUtils::Radians(sweep) / 2.0));
        const double unit = std::pow(10.0, -precision_);
        double allowed = unit + rounding * (std::hypot(arc.Origin.X, arc.Origin.Y) + radius);
        if (sweep <= 180.0)
            allowed += spread;
        else if (!(spread <= unit / 4.0))
            return false;
        // An arc after an arc starts where that one was written to end, on
        // its radius (of its start as written, within what it allows of its
        // centre): as much further off its own radius.
        return MathUtils::VectMag(centre, arc.Origin) <= allowed &&
               std::fabs(MathUtils::VectMag(centre, from) - radius) <= allowed + endMoved_;
    }

    void Write(int Label, TLine&& line)
    {
        out_.Add(Int(Label) + " " + line.X + " " + line.Y + " " + line.Angle);
        lastLabel_ = Label;
        lastX_ = std::move(line.X);
        lastY_ = std::move(line.Y);
        lastAngle_ = std::move(line.Angle);
    }

    TSearchStringList& out_;
    const int precision_;
    const TUnitsType from_, to_;
    const TDataRec* previous_ = nullptr;  // the record of the line written last
    double endMoved_ = 0.0;               // how far it reads back from an arc's end (0 for a line)
    int lastLabel_ = 0;                   // its label,
    std::string lastX_, lastY_;           // its point
    std::string lastAngle_;               // and its angle field as written
};

}  // namespace

std::string BuildDateString()
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    sys::DecodeDateTime(sys::Now(), y, mo, d, h, mi, sec, ms);
    auto two = [](int v) { return (v < 10 ? "0" : "") + sys::IntToStr(v); };
    return sys::IntToStr(y) + "/" + two(mo) + "/" + two(d) + "." + two(h) + ":" + two(mi) + ":" + two(sec);
}

std::string WrittenText(std::string_view Text)
{
    std::string written;
    written.reserve(Text.size());
    for (const char c : Text) {
        if (c == '\r' || c == '\n') continue;
        written += c == '\t' ? ' ' : c;
    }
    return written;
}

std::string HeaderNameLine(std::string_view BoardName, std::string_view Units, char Separator)
{
    // The reader keeps no double quote of a field, and takes a line whose
    // first field begins with "#" for a comment; a board name it reads after
    // its folder part, so "./" keeps such a name whole, and also one that
    // would begin a section where the walk reads the name line (after a
    // source that ends the header), and one that begins with a control
    // character, which the line's trim would take.
    std::string name = WrittenText(BoardName);
    std::erase(name, '"');
    if (!name.empty() && (name[0] == '#' || IsBlankOrBelow(name[0]) ||
                          TIDFfile::BeginsSection(IdfStrUtils::DelimitStr(IdfStrUtils::ApplyQuotes(name)))))
        name.insert(0, "./");
    return Quoted(name, false) + Separator + std::string(Units);
}

std::string TIDFfile::FileVersionField() const
{
    std::size_t n = 0;
    while (n < BrdRelease.size() && BrdRelease[n] >= '0' && BrdRelease[n] <= '9') ++n;
    return n == 0 ? std::string("1") : BrdRelease.substr(0, n);
}

// ---------------------------------------------------------------- record lines

void TIDFfile::AddSectionData(const TSection& ThisSection, TSearchStringList& TargetStrings, int FloatPrecision,
                              TUnitsType SourceUnits, TUnitsType SaveUnits) const
{
    // Each run of records with one label is one loop, labelled in the order
    // written from 0, whatever labels the records hold; a library entry whose
    // first loop runs clockwise is labelled from 1, the label of that direction.
    const TSectionType t = ThisSection.SectType;
    const bool library = t == stELECTRICAL || t == stMECHANICAL || t == stALTIUMBODYELEMENT;
    int label = library && FirstLoopArea(ThisSection) < 0.0 ? 0 : -1;
    const TDataRec* labelled = nullptr;
    TOutlineLines lines(TargetStrings, FloatPrecision, SourceUnits, SaveUnits);
    for (const auto& rp : ThisSection.Records()) {
        const TDataRec& r = *rp;
        // No outline record: the reader would refuse the line.
        if (r.RecType != rtLINE && r.RecType != rtARC && r.RecType != rtCIRCLE) continue;
        if (!labelled || labelled->Loop != r.Loop) {
            ++label;
            labelled = &r;
        }
        lines.Add(label, r);
    }
}

// ---------------------------------------------------------------- board sections

std::unique_ptr<TSection> TIDFfile::MadeHeader() const
{
    // A pair read without a header section (its lengths taken in metres) is
    // written with one, or neither file of the copy could be read again.
    auto header = std::make_unique<TSection>();
    header->SectType = stHEADER;
    if (!IdfBoardName.empty()) header->GeometryName = IdfBoardName;
    return header;
}

void TIDFfile::WriteBoardHeader(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    HeaderLines(BoardStrings, Section, IsPanelFile ? "PANEL_FILE" : "BOARD_FILE", Source, FileVersionField(),
                {IDFVersion, FloatPrecision, SaveUnits});
    LibStrings.Assign(BoardStrings);
}

void TIDFfile::WriteOutlines(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    const TSectionType t = Section.SectType;
    if (!IsOutlineSection(t) || Section.Count() < MinimumRecords(t)) return;
    Guarded(BoardStrings, Section, [&] { WriteOutlineLines(Section, IDFVersion, FloatPrecision, SaveUnits); });
}

void TIDFfile::WriteOutlineLines(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    const TSectionType t = Section.SectType;
    const bool v3 = IDFVersion > 2;
    auto len = [&](double v) { return Len(v, Section.Units, SaveUnits, FloatPrecision); };
    const std::string layer = Kw(Section.LayerType);
    std::string head = "." + IdfKeyword(t);
    // Version 2 has no owner on any section line.
    if (v3) head += " " + Kw(Section.OwnerType);
    BoardStrings.Add(head);
    switch (t) {
    case stBOARD_OUTLINE:
    case stPANEL_OUTLINE: BoardStrings.Add(len(Section.Thickness)); break;
    case stOTHER_OUTLINE:
        BoardStrings.Add(FirstText(Section.GeometryName) + " " + len(Section.Thickness) + (v3 ? " " + layer : ""));
        break;
    case stROUTE_OUTLINE:
        if (v3) BoardStrings.Add(layer);
        break;
    case stROUTE_KEEPOUT: BoardStrings.Add(layer); break;
    case stVIA_KEEPOUT: break;
    case stPLACE_OUTLINE:
        if (v3) BoardStrings.Add(layer + " " + len(Section.Thickness));
        break;
    case stPLACE_KEEPOUT:
        // Version 2 adds the minimum height, 0.
        BoardStrings.Add(layer + " " + len(Section.Thickness) + (v3 ? "" : " " + Num(0.0, FloatPrecision)));
        break;
    case stPLACE_REGION: BoardStrings.Add(layer + " " + Text(Section.GeometryName, true)); break;
    default: break;
    }
    AddSectionData(Section, BoardStrings, FloatPrecision, Section.Units, SaveUnits);
    BoardStrings.Add(".END_" + IdfKeyword(t));
}

void TIDFfile::WriteDrilledHoles(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    HoleLines(BoardStrings, Section, {IDFVersion, FloatPrecision, SaveUnits});
}

void TIDFfile::WritePlacement(TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    PlacementLines(BoardStrings, Section, {IDFVersion, FloatPrecision, SaveUnits}, ExchangePackageNameAndPartType,
                   false);
}

void TIDFfile::WriteNotes(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    NoteLines(BoardStrings, Section, {IDFVersion, FloatPrecision, SaveUnits});
}

// ---------------------------------------------------------------- whole board file

void TIDFfile::WriteBoardFileData(int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    BoardStrings.Clear();
    const TWriteArgs a{IDFVersion, FloatPrecision, SaveUnits};
    for (const auto& s : SectionList) {
        if (!s) continue;
        switch (s->SectType) {
        case stHEADER: HeaderLines(BoardStrings, *s, "BOARD_FILE", Source, FileVersionField(), a); break;
        case stDRILLED_HOLES: HoleLines(BoardStrings, *s, a); break;
        case stNOTES: NoteLines(BoardStrings, *s, a); break;
        case stPLACEMENT: PlacementLines(BoardStrings, *s, a, false, true); break;
        default:
            if (IsOutlineSection(s->SectType)) WriteOutlines(*s, IDFVersion, FloatPrecision, SaveUnits);
            break;
        }
    }
}

void TIDFfile::WriteBoardFileDataExt(int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    BoardStrings.Clear();
    // The first section of a kind; a first one with too few records still ends the search.
    auto first = [&](auto test) -> std::shared_ptr<TSection> {
        for (const auto& s : SectionList)
            if (s && test(s->SectType)) return s;
        return nullptr;
    };
    if (auto h = first([](TSectionType t) { return t == stHEADER; }))
        WriteBoardHeader(*h, IDFVersion, FloatPrecision, SaveUnits);
    else
        WriteBoardHeader(*MadeHeader(), IDFVersion, FloatPrecision, SaveUnits);
    if (auto o = first([](TSectionType t) { return t == stBOARD_OUTLINE || t == stPANEL_OUTLINE; }))
        WriteOutlines(*o, IDFVersion, FloatPrecision, SaveUnits);
    if (auto d = first([](TSectionType t) { return t == stDRILLED_HOLES; }))
        WriteDrilledHoles(*d, IDFVersion, FloatPrecision, SaveUnits);
    for (const auto& s : SectionList) {
        if (!s) continue;
        if (s->SectType >= stOTHER_OUTLINE && s->SectType <= stPLACE_REGION)
            WriteOutlines(*s, IDFVersion, FloatPrecision, SaveUnits);
        else if (s->SectType == stNOTES)
            WriteNotes(*s, IDFVersion, FloatPrecision, SaveUnits);
    }
    if (auto p = first([](TSectionType t) { return t == stPLACEMENT; }))
        WritePlacement(*p, IDFVersion, FloatPrecision, SaveUnits);
}

// ---------------------------------------------------------------- library file

void TIDFfile::WriteLibraryHeader(const TSection& Section, int IDFVersion, int, TUnitsType)
{
    Guarded(LibStrings, Section, [&] {
        std::string fileLine = HeaderFileLine("LIBRARY_FILE", IDFVersion, Source, FileVersionField());
        LibStrings.Add(".HEADER");
        LibStrings.Add(std::move(fileLine));
        LibStrings.Add(".END_HEADER");
    });
}

void TIDFfile::WriteLibElecOrMechSection(const TSection& Section, int IDFVersion, int FloatPrecision,
                                         TUnitsType SaveUnits)
{
    if (Section.Count() < 2) return;
    Guarded(LibStrings, Section, [&] { WriteLibraryEntryLines(Section, IDFVersion, FloatPrecision, SaveUnits); });
}

void TIDFfile::WriteLibraryEntryLines(const TSection& Section, int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    const std::string keyword = IdfKeyword(Section.SectType);
    LibStrings.Add("." + keyword);
    // The texts of one line: a NUL in one keeps the others from quotes for a comma.
    const bool body = Section.SectType == stALTIUMBODYELEMENT;
    const bool nul =
        HoldsNul(Section.GeometryName) || HoldsNul(Section.PartNumber) || (body && HoldsNul(Section.CylOrSphereData));
    std::string first = FirstText(Section.GeometryName, false, nul) + " " + Text(Section.PartNumber, false, nul) + " " +
                        Kw(SaveUnits) + " " + Len(Section.Thickness, Section.Units, SaveUnits, FloatPrecision);
    if (body) {
        first += " " + Len(Section.Offset, Section.Units, SaveUnits, FloatPrecision) + " " + Int(Section.BodyColour);
        if (!Section.CylOrSphereData.empty()) first += " " + Text(Section.CylOrSphereData, true, nul);
    }
    LibStrings.Add(first);
    AddSectionData(Section, LibStrings, FloatPrecision, Section.Units, SaveUnits);
    // The property lines the reader keeps, after the points as version 3 has
    // them; version 2 has none.
    if (IDFVersion > 2)
        for (const std::string& property : Section.Properties) {
            std::string line;
            const std::vector<std::string> fields = IdfStrUtils::SplitFields(property);
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const bool last = i + 1 == fields.size();
                line += i == 0 ? FirstText(fields[i], last) : " " + Text(fields[i], last);
            }
            LibStrings.Add(line);
        }
    LibStrings.Add(".END_" + keyword);
}

void TIDFfile::WriteAltiumBodiesSection(const TSection& Section, int IDFVersion, int FloatPrecision,
                                        TUnitsType SaveUnits)
{
    WriteLibElecOrMechSection(Section, IDFVersion, FloatPrecision, SaveUnits);
}

void TIDFfile::WriteLibraryFileData(int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    LibStrings.Clear();
    // The header comes first, as in the board file, wherever the file held
    // its header: entries the reader took before it would stand before it.
    const auto header = FirstSection(stHEADER);
    WriteLibraryHeader(header ? *header : *MadeHeader(), IDFVersion, FloatPrecision, SaveUnits);
    for (const auto& s : SectionList) {
        if (!s) continue;
        switch (s->SectType) {
        case stELECTRICAL:
        case stMECHANICAL:
        case stALTIUMBODYELEMENT: WriteLibElecOrMechSection(*s, IDFVersion, FloatPrecision, SaveUnits); break;
        default: break;
        }
    }
}

void TIDFfile::WriteLibraryFileDataExt(int IDFVersion, int FloatPrecision, TUnitsType SaveUnits)
{
    LibStrings.Clear();
    const auto header = FirstSection(stHEADER);
    WriteLibraryHeader(header ? *header : *MadeHeader(), IDFVersion, FloatPrecision, SaveUnits);
    for (const auto& s : SectionList) {
        if (!s) continue;
        if (s->SectType == stELECTRICAL || s->SectType == stMECHANICAL)
            WriteLibElecOrMechSection(*s, IDFVersion, FloatPrecision, SaveUnits);
        else if (s->SectType == stALTIUMBODYELEMENT)
            WriteAltiumBodiesSection(*s, IDFVersion, FloatPrecision, SaveUnits);
    }
}

// ---------------------------------------------------------------- to lists and files

void TIDFfile::SaveIDFToLists(int IDFVersion, TUnitsType SaveUnits, int FloatPrecision, sys::TStringList& BrdList,
                              sys::TStringList& LibList)
{
    // Both texts are made before either list gets a line: a section that
    // cannot be written leaves the caller's lists as they were.
    BoardStrings.Clear();
    WriteBoardFileDataExt(IDFVersion, FloatPrecision, SaveUnits);
    WriteLibraryFileData(IDFVersion, FloatPrecision, SaveUnits);
    BrdList.AddStrings(BoardStrings);
    LibList.AddStrings(LibStrings);
}

bool TIDFfile::SaveIDFfiles(int IDFVersion, TUnitsType SaveUnits, int FloatPrecision, std::string& DefaultPath,
                            const std::string& BrdExt, const std::string& LibExt, bool PromptOnOverwrite)
{
    // Files the reader could not take back are refused before anything is asked.
    if (IDFVersion != 2 && IDFVersion != 3)
        throw sys::Exception("IDF files can be written in version 2 or 3 only (" + Int(IDFVersion) + ")");
    if (SaveUnits != utMM && SaveUnits != utTHOU)
        throw sys::Exception("IDF files can be written in MM or THOU only (" + Kw(SaveUnits) + ")");
    if (BrdExt.empty() || sys::SameText(BrdExt, LibExt))
        throw sys::Exception("The board and library files need different extensions (" + BrdExt + ", " + LibExt + ")");

    std::error_code ec;
    const TFilePath def = MakeFilePath(DefaultPath);
    std::string folder = def.Directory;
    const std::string name = def.FileName + def.Extension;
    bool needDialog = folder.empty() || name.empty();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directory(folder, ec);
        if (!fs::is_directory(folder, ec)) {
            needDialog = true;
            folder.clear();
        }
    }
    if (PromptOnOverwrite && fs::exists(DefaultPath, ec)) needDialog = true;

    SaveDialog.InitialDir = folder;
    SaveDialog.FileName = name;
    SaveDialog.Filter = "IDF Board files (*" + sys::AsciiLowerCase(BrdExt) + ")|*" + sys::AsciiUpperCase(BrdExt);
    SaveDialog.Title = "Save IDF files [*" + sys::AsciiUpperCase(BrdExt) + "]";
    if (PromptOnOverwrite)
        SaveDialog.Options |= sys::ofOverwritePrompt;
    else
        SaveDialog.Options &= ~sys::ofOverwritePrompt;
    if (needDialog && !SaveDialog.Execute()) return false;

    const std::string base = IdfStrUtils::RemoveTrailingExtension(needDialog ? SaveDialog.FileName : DefaultPath);
    const std::string boardPath = base + BrdExt;
    const std::string libPath = base + LibExt;
    if (PromptOnOverwrite) {
        // The dialog confirms only the file it was shown for; every other
        // existing target is confirmed here.
        for (const std::string& target : {boardPath, libPath}) {
            const bool confirmed = needDialog && target == SaveDialog.FileName;
            if (confirmed || !fs::exists(target, ec)) continue;
            if (sys::MessageDlg(target + " already exists." + "\n" + "Do you want to replace it?",
                                sys::TMsgDlgType::mtConfirmation, sys::TMsgDlgButtons::YesNo) != sys::mrYes)
                return false;
        }
    }
    DefaultPath = boardPath;
    sys::TStringList brd, lib;
    SaveIDFToLists(IDFVersion, SaveUnits, FloatPrecision, brd, lib);
    brd.SaveToFile(boardPath);
    lib.SaveToFile(libPath);
    return true;
}
