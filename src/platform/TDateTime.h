// Times as the repository stores them: days since 1899-12-30 00:00 in local time, the
// fraction being the time of day.
#pragma once

#include <ctime>
#include <string>

using TDateTime = double;

namespace platform {

// The current local time, with milliseconds.
TDateTime Now();

// A calendar date and time of day (local) as a TDateTime.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond = 0);

// Seconds since the epoch (UTC) to local TDateTime, and back. The fraction of a second is
// dropped on the way back.
TDateTime UnixToDateTime(std::time_t t);
std::time_t DateTimeToUnix(TDateTime value);

// Broken-down local time of a TDateTime (millisecond rounded to the nearest).
struct TDateTimeParts {
    int Year, Month, Day, Hour, Minute, Second, Millisecond;
};
TDateTimeParts DecodeDateTime(TDateTime value);

// The shared date format "dd mmm yyyy hh:nn:ss" with English month abbreviations,
// for example "07 Mar 2024 14:05:09".
std::string FormatDateTime(TDateTime value);

} // namespace platform
