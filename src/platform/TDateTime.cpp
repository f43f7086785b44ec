/*
 * Converts between TDateTime day counts and calendar dates with integer day arithmetic anchored at
 * 1970-01-01, shifted by kEpochOffset to the repository's epoch. Encoding and decoding go through
 * the two file-local helpers. The Unix conversions and Now pass through the C library's local
 * time, so every value is local wall time. FormatDateTime builds on DecodeDateTime.
 */
#include "platform/TDateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // January and February count as the last months of the previous year, so a leap day ends the
    // year and the month formula needs no leap case; for example 1970-01-01 becomes year 1969, day
    // 306 of it, and the result is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    // Rounds the era toward minus infinity for days before year 0, so doe stays within one era and
    // the unsigned arithmetic never goes negative.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Evaluates to -25569, so EncodeDateTime(1970, 1, 1, 12, 0, 0) gives 0 + 25569 + 0.5 = 25569.5.
const long long kEpochOffset = DaysFromCivil(1899, 12, 30); // negative: days before 1970

TDateTime FromTm(const std::tm& tm, int millisecond)
{
    return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                          tm.tm_sec, millisecond);
}

} // namespace

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond)
{
    double days = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                                    static_cast<unsigned>(day)) -
                                      kEpochOffset);
    double time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) /
                  86400000.0;
    return days + time;
}

TDateTimeParts DecodeDateTime(TDateTime value)
{
    double days = std::floor(value);
    // floor keeps the fraction non-negative for values before the epoch, and the fraction is
    // rounded to whole milliseconds; a value just under midnight, such as 25569.9999999999, rounds
    // to 86400000 ms and is carried into the next day below.
    long long ms = std::llround((value - days) * 86400000.0);
    long long dayCount = static_cast<long long>(days);
    if (ms >= 86400000) {
        ms -= 86400000;
        ++dayCount;
    }
    TDateTimeParts p{};
    CivilFromDays(dayCount + kEpochOffset, p.Year, p.Month, p.Day);
    p.Hour = static_cast<int>(ms / 3600000);
    p.Minute = static_cast<int>(ms / 60000 % 60);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.Millisecond = static_cast<int>(ms % 1000);
    return p;
}

TDateTime Now()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    // Milliseconds are truncated from the nanoseconds, not rounded.
    return FromTm(tm, static_cast<int>(ts.tv_nsec / 1000000));
}

TDateTime UnixToDateTime(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return FromTm(tm, 0);
}

std::time_t DateTimeToUnix(TDateTime value)
{
    TDateTimeParts p = DecodeDateTime(value);
    std::tm tm{};
    tm.tm_year = p.Year - 1900;
    tm.tm_mon = p.Month - 1;
    tm.tm_mday = p.Day;
    tm.tm_hour = p.Hour;
    tm.tm_min = p.Minute;
    tm.tm_sec = p.Second;
    // -1 lets mktime decide whether daylight saving applies; the millisecond part of the value is
    // dropped.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::string FormatDateTime(TDateTime value)
{
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    TDateTimeParts p = DecodeDateTime(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d %s %04d %02d:%02d:%02d", p.Day,
                  kMonths[(p.Month - 1) % 12], p.Year, p.Hour, p.Minute, p.Second);
    return buffer;
}

} // namespace platform
