/*
 * Stores date-times as day counts since 1899-12-30, using civil-date algorithms that count eras
 * from a March-based year and are shifted by 25569 days to the Unix epoch. Now uses the function
 * stored by SetNowProvider when one is set, and otherwise the system clock through localtime_r.
 * Decoding first rounds to whole milliseconds, then splits off the day. The text helpers all
 * decode through Decoded.
 */
#include "DateTime.h"

#include "NumText.h"
#include "SysUtils.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace sys {

namespace {
// While empty, Now reads the real clock.
std::function<TDateTime()> g_now;

// Days from 1899-12-30 to a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Counting January and February in the previous year puts the leap day at the end of the year.
    y -= m <= 2;
    // Subtracting 399 makes the division floor for negative years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Gives the day of the year counted from 1 March: 1 March gives (153*0+2)/5+1-1 = 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Here 1970-01-01 comes out as 25569 and 1899-12-30 as 0.
    return era * 146097 + static_cast<long long>(doe) - 719468 + 25569;  // 25569 = 1970-01-01
}

void CivilFromDays(long long z, int& y, int& m, int& d)
{
    z -= 25569;
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March: 0 is March, 10 is January.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
}  // namespace

TDateTime UnixToDateTime(std::time_t t)
{
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, so both are adjusted below.
    localtime_r(&t, &tm);
    return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

TDateTime Now()
{
    if (g_now) return g_now();
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    // The leftover milliseconds are added as a fraction of a day: 500 ms adds 500/86400000.
    return UnixToDateTime(secs) + static_cast<double>(ms % 1000) / 86400000.0;
}

TDateTime Date() { return std::floor(Now()); }

void SetNowProvider(std::function<TDateTime()> provider) { g_now = std::move(provider); }

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms)
{
    const double days =
        static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
    return days + (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + ms) / 86400000.0;
}

void DecodeDateTime(TDateTime t, int& year, int& month, int& day, int& hour, int& minute, int& second, int& ms)
{
    // Rounding to whole milliseconds first keeps floating-point error from turning a time into the
    // millisecond before it.
    long long totalMs = std::llround(t * 86400000.0);
    long long days = totalMs / 86400000;
    long long rest = totalMs % 86400000;
    // Negative stamps borrow a day. For example, -0.25 gives rest -21600000, which becomes
    // 64800000 on day -1, that is 1899-12-29 18:00.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    CivilFromDays(days, year, month, day);
    hour = static_cast<int>(rest / 3600000);
    minute = static_cast<int>(rest / 60000 % 60);
    second = static_cast<int>(rest / 1000 % 60);
    ms = static_cast<int>(rest % 1000);
}

namespace {
struct TDecoded {
    int Year, Month, Day, Hour, Minute, Second, Ms;
};
TDecoded Decoded(TDateTime t)
{
    TDecoded d;
    DecodeDateTime(t, d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second, d.Ms);
    return d;
}
// Three whole numbers in a format of three integer fields.
std::string ThreeNumbers(const char* format, int a, int b, int c)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, a, b, c);
    return buf;
}
}  // namespace

std::string DateToStr(TDateTime t)
{
    const TDecoded d = Decoded(t);
    return ThreeNumbers("%04d-%02d-%02d", d.Year, d.Month, d.Day);
}

std::string TimeToStr(TDateTime t)
{
    const TDecoded d = Decoded(t);
    return ThreeNumbers("%02d:%02d:%02d", d.Hour, d.Minute, d.Second);
}

std::string DateTimeToStr(TDateTime t) { return DateToStr(t) + " " + TimeToStr(t); }

std::int64_t MilliSecondsBetween(TDateTime a, TDateTime b) { return std::llround((b - a) * 86400000.0); }

std::string ElapsedTenthsText(TDateTime start, TDateTime finish)
{
    const double days = finish - start;
    // Whole milliseconds (the stamps' own resolution), then tenths rounded down.
    const long long tenths = std::isfinite(days) && days > 0 ? MilliSecondsBetween(start, finish) / 100 : 0;
    const long long seconds = tenths / 10;
    // Hours do not wrap. 3723.4 seconds gives 37234 tenths and the text "1:2:3.4".
    return IntToStr(seconds / 3600) + ":" + IntToStr(seconds / 60 % 60) + ":" + IntToStr(seconds % 60) +
           DecimalSeparator() + IntToStr(tenths % 10);
}

}  // namespace sys
