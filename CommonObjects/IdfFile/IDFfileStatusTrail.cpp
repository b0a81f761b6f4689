// The reader's status trail: its lines held as entries of text and runs of numbered lines.

#include "IDFfileLog.h"

#include "SysUtils.h"

#include <algorithm>
#include <charconv>

// Holds every trail line in one string, text_, plus a list of entries. Each entry records where
// its text ends in text_ (TextEnd), the index of its first line (From), how many lines it covers
// (Count), and, for a numbered run, a first number and a step. Line k of an entry is its text
// followed, for a numbered run, by First + Step * k. Line lookups find an index's entry by binary
// search on From, so entries must be kept in increasing line order, which Append does.
std::string_view TStatusTrail::TextOf(std::size_t Entry) const
{
    const std::size_t start = Entry ? entries_[Entry - 1].TextEnd : 0;
    return std::string_view(text_).substr(start, entries_[Entry].TextEnd - start);
}

void TStatusTrail::AppendLine(std::string& Out, std::size_t Entry, std::size_t k) const
{
    const TEntry& e = entries_[Entry];
    Out += TextOf(Entry);
    if (!e.Numbered) return;
    char digits[24];
    // The product is taken in long long so a large step or run cannot overflow int: First 10, Step
    // 2, k 3 gives 16.
    const long long number = e.First + e.Step * static_cast<long long>(k);
    Out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

std::string TStatusTrail::Line(int Index) const
{
    // The search below assumes Index names an existing line.
    sys::CheckListIndex(Index, Count());
    const std::size_t i = static_cast<std::size_t>(Index);
    // The last entry that starts at or before the line.
    const auto after = std::upper_bound(entries_.begin(), entries_.end(), i,
                                        [](std::size_t line, const TEntry& e) { return line < e.From; });
    // The entry just before the first one that starts after the line is the entry holding it.
    const std::size_t entry = static_cast<std::size_t>(after - entries_.begin()) - 1;
    std::string line;
    AppendLine(line, entry, i - entries_[entry].From);
    return line;
}

std::string TStatusTrail::Last() const
{
    std::string line;
    // The last line of the last entry; an empty trail gives an empty string.
    if (!entries_.empty()) AppendLine(line, entries_.size() - 1, entries_.back().Count - 1);
    return line;
}

std::vector<std::string> TStatusTrail::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(Count()));
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        for (std::size_t k = 0; k < entries_[e].Count; ++k) {
            lines.emplace_back();
            AppendLine(lines.back(), e, k);
        }
    }
    return lines;
}

std::string TStatusTrail::Text() const
{
    std::string text;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        for (std::size_t k = 0; k < entries_[e].Count; ++k) {
            AppendLine(text, e, k);
            text += '\n';
        }
    }
    return text;
}

void TStatusTrail::Append(std::string_view Text, bool Numbered, int First)
{
    const std::size_t base = text_.size();
    text_.append(Text);
    try {
        // From is the line count before this entry; Step starts at 0. If the push fails, text_ is
        // cut back so that TextEnd values still match it.
        entries_.push_back({text_.size(), static_cast<std::size_t>(Count()), 1, 0, First, Numbered});
    } catch (...) {
        text_.resize(base);
        throw;
    }
}

void TStatusTrail::Add(std::string_view Line) { Append(Line, false, 0); }

void TStatusTrail::Add(std::string_view Before, std::string_view FileText, std::string_view After)
{
    std::string line(Before);
    IdfStrUtils::AppendQuoted(line, FileText);
    line += After;
    Append(line, false, 0);
}

TLogPlace TStatusTrail::Place() const
{
    if (entries_.empty()) return {};
    const TEntry& e = entries_.back();
    const std::string_view text = TextOf(entries_.size() - 1);
    if (!e.Numbered) return TLogPlace(text);
    // A numbered run reports its last number as the place.
    return TLogPlace(text, static_cast<int>(e.First + e.Step * static_cast<long long>(e.Count - 1)));
}

void TStatusTrail::AddNumbered(std::string_view Prefix, int Number)
{
    if (!entries_.empty() && entries_.back().Numbered && TextOf(entries_.size() - 1) == Prefix) {
        // The line continues the last entry's run (its second line sets the step).
        TEntry& run = entries_.back();
        // Add 5 then 7 to the same prefix: the second sets Step 2, so 9 extends the run and 10
        // starts a new entry.
        if (run.Count == 1) run.Step = static_cast<long long>(Number) - run.First;
        if (run.First + run.Step * static_cast<long long>(run.Count) == Number) {
            ++run.Count;
            return;
        }
    }
    Append(Prefix, true, Number);
}

void TStatusTrail::Clear()
{
    text_.clear();
    entries_.clear();
}
