#pragma once
// TDateTime: days since 1899-12-30 as a double, local time.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace sys {

using TDateTime = double;

TDateTime Now();
TDateTime Date();  // today at midnight
// Tests pin the clock; an empty function restores the real one.
void SetNowProvider(std::function<TDateTime()> provider);

TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);
void DecodeDateTime(TDateTime t, int& year, int& month, int& day, int& hour, int& minute, int& second, int& ms);
// Local time of a Unix time stamp.
TDateTime UnixToDateTime(std::time_t t);

// The project's one date format (yyyy-mm-dd) and one time format (hh:nn:ss).
std::string DateToStr(TDateTime t);
std::string TimeToStr(TDateTime t);
std::string DateTimeToStr(TDateTime t);  // date, blank, time

// Whole milliseconds from a to b (negative when b is earlier).
std::int64_t MilliSecondsBetween(TDateTime a, TDateTime b);

// The time from start to finish as hours:minutes:seconds with the tenths
// ("0:0:0.4", "1:2:3.0"), with the process-wide decimal separator; a finish
// before the start counts as no time.
std::string ElapsedTenthsText(TDateTime start, TDateTime finish);

}  // namespace sys
