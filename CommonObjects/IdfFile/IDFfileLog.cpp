// The logs of the IDF file object: lines of own text and quoted file text,
// held packed, with the numbered lines of one place held as runs.

#include "IDFfileLog.h"

#include "SysUtils.h"

#include <algorithm>
#include <charconv>

namespace {

// The buffer of 24 characters holds any long long in decimal with its sign, which needs at most 20
// characters; to_chars returns the end of what it wrote, so exactly those digits are appended.
void AppendNumber(std::string& Out, long long Number)
{
    char digits[24];
    Out.append(digits, std::to_chars(digits, digits + sizeof digits, Number).ptr);
}

}  // namespace

const TIdfLog::TRun* TIdfLog::RunOf(std::size_t i, std::size_t& List) const
{
    // The last run that starts at or before the line.
    const auto after =
        std::upper_bound(runs_.begin(), runs_.end(), i, [](std::size_t line, const TRun& r) { return line < r.From; });
    if (after == runs_.begin()) {
        List = i;
        return nullptr;
    }
    const TRun& run = *(after - 1);
    if (i < run.From + run.Count) {
        List = run.List + (i - run.From) % run.Period;
        return &run;
    }
    List = run.List + run.Period + (i - run.From - run.Count);
    return nullptr;
}

void TIdfLog::AppendRunLine(std::string& Out, const TRun& Run, std::size_t k) const
{
    // A member marked kUnwritten stores its whole line, so no number is inserted.
    const std::size_t member = k % Run.Period, head = Run.HeadLength[member];
    const std::string_view text = lines_.View(static_cast<int>(Run.List + member));
    if (head == kUnwritten) {
        Out += text;
        return;
    }
    Out += text.substr(0, head);
    // The number comes from the group, not the line: with First 40, Step 2 and Period 2, k = 5 is
    // group 2 and writes 44.
    AppendNumber(Out, Run.First + Run.Step * static_cast<long long>(k / Run.Period));
    Out += text.substr(head);
}

std::string TIdfLog::Line(int Index) const
{
    // The index is checked here first because RunOf and View do not check it.
    sys::CheckListIndex(Index, Count());
    std::size_t list = 0;
    const TRun* run = RunOf(static_cast<std::size_t>(Index), list);
    if (!run) return std::string(lines_.View(static_cast<int>(list)));
    std::string line;
    AppendRunLine(line, *run, static_cast<std::size_t>(Index) - run->From);
    return line;
}

std::vector<std::string> TIdfLog::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i) lines.push_back(Line(i));
    return lines;
}

std::string TIdfLog::Text() const
{
    std::string text;
    for (int i = 0; i < Count(); ++i) text.append(Line(i)).push_back('\n');
    return text;
}

int TIdfLog::IndexOf(std::string_view s) const
{
    for (int i = 0; i < Count(); ++i)
        if (sys::SameText(Line(i), s)) return i;
    return -1;
}

TSearchStringList TIdfLog::List() const
{
    TSearchStringList list;
    // With no runs, the list lines are exactly the log's lines, so they are copied packed rather
    // than rebuilt one at a time.
    if (runs_.empty()) {
        list.AddStrings(lines_);
        return list;
    }
    for (int i = 0; i < Count(); ++i) list.Add(Line(i));
    return list;
}

std::size_t TIdfLog::LongestLine() const
{
    std::size_t longest = 0;
    for (int i = 0; i < Count(); ++i) longest = std::max(longest, Line(i).size());
    return longest;
}

bool TIdfLog::IsMember(std::size_t List, std::size_t HeadLength, const TLogPlace& Place, std::string_view Tail) const
{
    // A written place matches only a member whose head has the same length, and an unwritten one
    // matches only another unwritten one. The stored line must then be exactly the place text
    // followed by the tail.
    if (HeadLength != (Place.Written ? Place.Text.size() : kUnwritten)) return false;
    const std::string_view text = lines_.View(static_cast<int>(List));
    return text.size() == Place.Text.size() + Tail.size() && text.substr(0, Place.Text.size()) == Place.Text &&
           text.substr(Place.Text.size()) == Tail;
}

bool TIdfLog::JoinsLastRun(const TLogPlace& Place, std::string_view Tail)
{
    if (runs_.empty()) return false;
    TRun& run = runs_.back();
    // The run can grow only while its list lines end lines_. Any plain line added after it closes
    // the run, since log order and list order would no longer agree.
    if (run.List + run.Period != static_cast<std::size_t>(lines_.Count())) return false;
    // The next member of the run's group, or the first of a new group (its first line after the first group sets the step).
    const std::size_t member = run.Count % run.Period, group = run.Count / run.Period;
    if (!IsMember(run.List + member, run.HeadLength[member], Place, Tail)) return false;
    // The first line of the second group fixes the step. For example, First 10 and a line at 12
    // set Step 2, so the third group must be at 14.
    const long long step = run.Count == run.Period ? static_cast<long long>(Place.Line) - run.First : run.Step;
    if (run.First + step * static_cast<long long>(group) != Place.Line) return false;
    run.Step = step;
    ++run.Count;
    // No list line is stored for the new line; runLines_ keeps Count equal to list lines plus the
    // extra lines runs hold.
    ++runLines_;
    return true;
}

bool TIdfLog::MakesGroupRun(const TLogPlace& Place, std::string_view Tail)
{
    // The last runs, each of one line at one place and ending the log, are a
    // group when the line repeats the first of them.
    const std::size_t lines = static_cast<std::size_t>(lines_.Count());
    for (std::size_t period = 2; period <= kLongestPeriod && period <= runs_.size(); ++period) {
        TRun* const group = &runs_[runs_.size() - period];
        bool single = true;
        for (std::size_t m = 0; m < period && single; ++m)
            single = group[m].Count == 1 && group[m].Period == 1 && group[m].List == lines - period + m &&
                     group[m].First == group[0].First;
        if (!single || !IsMember(group[0].List, group[0].HeadLength[0], Place, Tail)) continue;
        TRun run = group[0];
        run.Period = period;
        for (std::size_t m = 1; m < period; ++m) run.HeadLength[m] = group[m].HeadLength[0];
        run.Count = period + 1;
        run.Step = static_cast<long long>(Place.Line) - run.First;
        // The period runs collapse into one, and the new line adds no list line.
        runs_.resize(runs_.size() - period + 1);
        runs_.back() = run;
        ++runLines_;
        return true;
    }
    return false;
}

void TIdfLog::AddLine(const TLogPlace& Place, std::string_view Tail)
{
    // An unnumbered place is a plain line and never joins or starts a run.
    if (!Place.Numbered) {
        std::string line(Place.Text);
        line += Tail;
        lines_.Add(std::move(line));
        return;
    }
    if (JoinsLastRun(Place, Tail) || MakesGroupRun(Place, Tail)) return;
    // The stored line omits the number; AppendRunLine inserts it after HeadLength characters when
    // the line is read.
    std::string line(Place.Text);
    line += Tail;
    TRun run;
    run.List = static_cast<std::size_t>(lines_.Count());
    run.From = static_cast<std::size_t>(Count());
    run.HeadLength[0] = Place.Written ? Place.Text.size() : kUnwritten;
    run.First = Place.Line;
    // Room first, grown by half again at least: the line then goes in whole or not at all.
    if (runs_.size() == runs_.capacity()) runs_.reserve(std::max<std::size_t>(16, runs_.size() + runs_.size() / 2));
    lines_.Add(std::move(line));
    runs_.push_back(run);
}

void TIdfLog::Add(std::string_view Line) { AddLine(TLogPlace(Line), {}); }

void TIdfLog::Add(const TLogPlace& Place, std::string_view After) { AddLine(Place, After); }

void TIdfLog::Add(const TLogPlace& Place, std::string_view FileText, std::string_view After)
{
    std::string tail;
    IdfStrUtils::AppendQuoted(tail, FileText);
    tail += After;
    AddLine(Place, tail);
}

void TIdfLog::Add(const TLogPlace& Place, std::string_view FileText, std::string_view Between,
                  std::string_view MoreFileText)
{
    std::string tail;
    IdfStrUtils::AppendQuoted(tail, FileText);
    tail += Between;
    IdfStrUtils::AppendQuoted(tail, MoreFileText);
    AddLine(Place, tail);
}

void TIdfLog::Add(const TLogPlace& Place, const IdfStrUtils::TIdfFields& FileFields)
{
    std::string tail;
    FileFields.AppendQuotedCommaText(tail);
    AddLine(Place, tail);
}

// Tabbed lines go straight to the list as plain lines and so also close any open run.
void TIdfLog::AddTabbed(std::initializer_list<std::string_view> Strings) { lines_.AddTabbed(Strings); }

void TIdfLog::AddTabbedFileText(std::string_view Label, std::string_view FileText)
{
    std::string value;
    IdfStrUtils::AppendQuoted(value, FileText);
    lines_.AddTabbed({Label, value});
}

void TIdfLog::AddStrings(const TIdfLog& Other)
{
    // Adding a log to itself goes through a copy, because lines_ and runs_ grow while being read.
    if (&Other == this) {
        const TIdfLog copy = Other;
        AddStrings(copy);
        return;
    }
    // The other's runs stay runs, moved on by this log's lines; as it was when
    // it throws (the room for them is made before any line goes in).
    const std::size_t lines = static_cast<std::size_t>(lines_.Count()), count = static_cast<std::size_t>(Count());
    const std::size_t runs = runs_.size() + Other.runs_.size();
    if (runs > runs_.capacity()) runs_.reserve(std::max(runs, runs_.size() + runs_.size() / 2));
    lines_.AddStrings(Other.lines_);
    // Each run is shifted by this log's list lines and log lines. Runs stay ordered by From
    // because every shifted From is at least the old Count.
    for (TRun run : Other.runs_) {
        run.List += lines;
        run.From += count;
        runs_.push_back(run);
    }
    runLines_ += Other.runLines_;
}

void TIdfLog::AddStrings(const sys::TStringList& Lines)
{
    // Each line goes through Add as an unnumbered place, so it is held as a plain line.
    for (int i = 0; i < Lines.Count(); ++i) Add(Lines.View(i));
}

void TIdfLog::Clear()
{
    lines_.Clear();
    runs_.clear();
    // runLines_ is reset along with the lists so that Count returns zero.
    runLines_ = 0;
}
