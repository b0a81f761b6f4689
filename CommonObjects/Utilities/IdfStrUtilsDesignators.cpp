// Natural order of component designators: letter prefix, then number, then the rest.

#include "IdfStrUtils.h"

#include "NumText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace IdfStrUtils {

namespace {

constexpr std::size_t MaxTail = 999;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -1, 0 or 1 by character codes (bytes taken as unsigned).
int CompareCodes(std::string_view a, std::string_view b)
{
    const int r = a.compare(b);  // char_traits<char>::compare orders as unsigned char
    return (r < 0) ? -1 : (r > 0 ? 1 : 0);
}

// Length of the run of characters at the start (or the end) of s for which
// digit() == wantDigits.
int RunLength(std::string_view s, bool startFromBeginning, bool wantDigits)
{
    const auto other = [wantDigits](char c) { return IsDigit(c) != wantDigits; };
    if (startFromBeginning) return static_cast<int>(std::find_if(s.begin(), s.end(), other) - s.begin());
    return static_cast<int>(std::find_if(s.rbegin(), s.rend(), other) - s.rbegin());
}

}  // namespace

int GetAlphaLength(std::string_view s, bool startFromBeginning) { return RunLength(s, startFromBeginning, false); }

int GetNumericLength(std::string_view s, bool startFromBeginning) { return RunLength(s, startFromBeginning, true); }

double SafeStringToReal(std::string_view s, double defaultValue)
{
    if (s.empty()) return defaultValue;
    double value = 0.0;
    return sys::TryStrToFloat(s, value) ? value : defaultValue;
}

int CompareAlphaNumeric(std::string_view s1, std::string_view s2)
{
    const auto root1 = s1.substr(0, static_cast<std::size_t>(GetAlphaLength(s1, true)));
    const auto root2 = s2.substr(0, static_cast<std::size_t>(GetAlphaLength(s2, true)));
    const int byRoot = CompareCodes(root1, root2);
    if (byRoot != 0) return byRoot;

    auto tail1 = s1.substr(root1.size(), MaxTail);
    auto tail2 = s2.substr(root2.size(), MaxTail);
    const auto digits1 = tail1.substr(0, static_cast<std::size_t>(GetNumericLength(tail1, true)));
    const auto digits2 = tail2.substr(0, static_cast<std::size_t>(GetNumericLength(tail2, true)));
    const double n1 = SafeStringToReal(digits1, 0.0);
    const double n2 = SafeStringToReal(digits2, 0.0);
    if (n1 < n2) return -1;
    if (n1 > n2) return 1;
    tail1 = tail1.substr(digits1.size(), MaxTail);
    tail2 = tail2.substr(digits2.size(), MaxTail);
    return CompareCodes(tail1, tail2);
}

void SortList(sys::TStringList& List)
{
    List.SetSorted(false);
    List.Sort();
    // A stable sort keeps lines that compare equal (R02 and R2) in the order
    // the list's own sort gave them, without the cost of an exchange sort.
    std::vector<std::string> lines = List.Lines();
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return CompareAlphaNumeric(a, b) < 0; });
    List.Clear();
    List.Reserve(lines.size());
    for (const auto& line : lines) List.Add(line);
}

}  // namespace IdfStrUtils
