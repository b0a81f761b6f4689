// The logs of the IDF file object: lines of own text and quoted file text,
// held packed, with the numbered lines of one place held as runs.

#include "IDFfileLog.h"

#include "SysUtils.h"

#include <algorithm>
#include <charconv>

namespace {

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
        List = run.List;
        return &run;
    }
    List = run.List + 1 + (i - run.From - run.Count);
    return nullptr;
}

void TIdfLog::AppendRunLine(std::string& Out, const TRun& Run, std::size_t k) const
{
    const std::string_view text = lines_.View(static_cast<int>(Run.List));
    Out += text.substr(0, Run.HeadLength);
    AppendNumber(Out, Run.First + Run.Step * static_cast<long long>(k));
    Out += text.substr(Run.HeadLength);
}

std::string TIdfLog::Line(int Index) const
{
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

void TIdfLog::AddLine(const TLogPlace& Place, std::string_view Tail)
{
    if (!Place.Numbered) {
        std::string line(Place.Text);
        line += Tail;
        lines_.Add(std::move(line));
        return;
    }
    const std::size_t last = static_cast<std::size_t>(lines_.Count());
    if (!runs_.empty() && runs_.back().List + 1 == last) {
        // The line continues the last run when its place and text are the run's (its second line sets the step).
        TRun& run = runs_.back();
        const std::string_view text = lines_.View(static_cast<int>(run.List));
        if (text.substr(0, run.HeadLength) == Place.Text && text.substr(run.HeadLength) == Tail) {
            const long long step = run.Count == 1 ? static_cast<long long>(Place.Line) - run.First : run.Step;
            if (run.First + step * static_cast<long long>(run.Count) == Place.Line) {
                run.Step = step;
                ++run.Count;
                ++runLines_;
                return;
            }
        }
    }
    std::string line(Place.Text);
    line += Tail;
    TRun run;
    run.List = last;
    run.From = static_cast<std::size_t>(Count());
    run.HeadLength = Place.Text.size();
    run.First = Place.Line;
    runs_.reserve(runs_.size() + 1);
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

void TIdfLog::AddTabbed(std::initializer_list<std::string_view> Strings) { lines_.AddTabbed(Strings); }

void TIdfLog::AddTabbedFileText(std::string_view Label, std::string_view FileText)
{
    std::string value;
    IdfStrUtils::AppendQuoted(value, FileText);
    lines_.AddTabbed({Label, value});
}

void TIdfLog::AddStrings(const TIdfLog& Other)
{
    if (&Other == this) {
        const TIdfLog copy = Other;
        AddStrings(copy);
        return;
    }
    // The other's runs stay runs, moved on by this log's lines; as it was when it throws.
    const std::size_t lines = static_cast<std::size_t>(lines_.Count()), count = static_cast<std::size_t>(Count());
    std::vector<TRun> runs = runs_;
    for (TRun run : Other.runs_) {
        run.List += lines;
        run.From += count;
        runs.push_back(run);
    }
    lines_.AddStrings(Other.lines_);
    runs_.swap(runs);
    runLines_ += Other.runLines_;
}

void TIdfLog::AddStrings(const sys::TStringList& Lines)
{
    for (int i = 0; i < Lines.Count(); ++i) Add(Lines.View(i));
}

void TIdfLog::Clear()
{
    lines_.Clear();
    runs_.clear();
    runLines_ = 0;
}
