/*
 * Checks TDateTime, a double counting days from the zero point named in the first test, with the
 * time of day as the fraction. It tests encoding, decoding, the shared text format, and conversion
 * to and from Unix time in the local zone. TZoneGuard sets the zone for a scope and restores it
 * afterwards.
 */
#include "platform/TDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace platform;

namespace {

// Runs the body with the local time zone set to tz.
class TZoneGuard {
public:
    // The guard records whether TZ was set and its old value, then calls tzset so the C library
    // reads the new zone.
    explicit TZoneGuard(const char* tz)
    {
        const char* old = std::getenv("TZ");
        FHad = old != nullptr;
        if (old)
            FOld = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TZoneGuard()
    {
        // Restores TZ exactly as it was: set to the old value, or unset if it was not set before.
        if (FHad)
            setenv("TZ", FOld.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool FHad = false;
    std::string FOld;
};

} // namespace

// One day is 1.0, so noon adds 0.5 and 06:00 adds 0.25, as in the last two rows.
TEST(TDateTime, EncodesDaysSince18991230)
{
    struct Case {
        int y, m, d, h, n, s;
        double expected;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1900, 1, 1, 0, 0, 0, 2.0},
        {1970, 1, 1, 0, 0, 0, 25569.0},
        {2024, 3, 7, 12, 0, 0, 45358.5},
        {2000, 2, 29, 6, 0, 0, 36585.25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s), c.expected)
            << c.y << "-" << c.m << "-" << c.d;
}

TEST(TDateTime, DecodeIsTheInverseOfEncode)
{
    // The 250 ms survives the round trip exactly.
    TDateTime t = EncodeDateTime(2023, 12, 31, 23, 59, 58, 250);
    TDateTimeParts p = DecodeDateTime(t);
    EXPECT_EQ(p.Year, 2023);
    EXPECT_EQ(p.Month, 12);
    EXPECT_EQ(p.Day, 31);
    EXPECT_EQ(p.Hour, 23);
    EXPECT_EQ(p.Minute, 59);
    EXPECT_EQ(p.Second, 58);
    EXPECT_EQ(p.Millisecond, 250);
}

TEST(TDateTime, SharedFormatUsesEnglishMonthAbbreviations)
{
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The format is day, English month abbreviation, four-digit year, then hh:mm:ss, whatever the
    // locale.
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(FormatDateTime(EncodeDateTime(2024, m, 7, 14, 5, 9)),
                  std::string("07 ") + months[m - 1] + " 2024 14:05:09");
    // Seconds are cut, not rounded.
    EXPECT_EQ(FormatDateTime(EncodeDateTime(2024, 1, 1, 0, 0, 59, 999)), "01 Jan 2024 00:00:59");
}

TEST(TDateTime, UnixTimesAreConvertedInLocalTime)
{
    {
        TZoneGuard tz("UTC");
        EXPECT_DOUBLE_EQ(UnixToDateTime(0), 25569.0);
        EXPECT_EQ(DateTimeToUnix(25569.5), 43200);
    }
    {
        TZoneGuard tz("XXX-2"); // two hours east of UTC
        // The local clock is two hours ahead, so Unix time 0 is 2/24 of a day after the UTC value.
        EXPECT_DOUBLE_EQ(UnixToDateTime(0), 25569.0 + 2.0 / 24.0);
        EXPECT_EQ(DateTimeToUnix(25569.0 + 2.0 / 24.0), 0);
        std::time_t now = std::time(nullptr);
        // The current time also round-trips to the exact second in this zone.
        EXPECT_EQ(DateTimeToUnix(UnixToDateTime(now)), now);
    }
}

TEST(TDateTime, NowIsLocalTime)
{
    // The earlier value is taken first, so Now must not be behind it and must be less than 5 s
    // (5/86400 of a day) ahead of it.
    TDateTime before = UnixToDateTime(std::time(nullptr));
    TDateTime now = Now();
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 5.0 / 86400.0);
}
