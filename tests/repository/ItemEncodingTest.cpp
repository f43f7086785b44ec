/*
 * Checks the item encoding that repository files use: a string is a four-byte length followed by
 * its bytes, and numbers are read from the text held in such a string item. Each test writes items
 * into a TMemoryStream and reads them back in order from the same stream, so every read starts
 * where the previous item ended. Short or damaged data must end a string early and set Truncated
 * rather than read past the end. Text that is not a valid number throws EConvertError.
 */
#include "repository/ItemEncoding.h"

#include <cstdint>

#include <gtest/gtest.h>

TEST(ItemEncoding, WorkedExamples)
{
    TMemoryStream stream;
    WriteStr(stream, "abc");
    EXPECT_EQ(stream.Data(), std::string("\x03\x00\x00\x00\x62\x03\x01", 7));
    stream.Clear();
    WriteNum(stream, 10);
    EXPECT_EQ(stream.Data(), std::string("\x02\x00\x00\x00\x33\x01", 6));
    stream.Clear();
    WriteStr(stream, "");
    // An empty string is only its length field, four zero bytes with no content after it.
    EXPECT_EQ(stream.Data(), std::string(4, '\0'));
}

TEST(ItemEncoding, StringsRoundTripAllBytes)
{
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    std::string longText(70000, 'x'); // length above 65535 needs the third byte
    TMemoryStream stream;
    // Four items are written back to back, so reading must find each boundary, including the empty
    // item at the end, and leave nothing over.
    for (const std::string& text : {all, longText, std::string("\t\tlib"), std::string()})
        WriteStr(stream, text);
    EXPECT_EQ(ReadStr(stream), all);
    EXPECT_EQ(ReadStr(stream), longText);
    EXPECT_EQ(ReadStr(stream), "\t\tlib");
    EXPECT_EQ(ReadStr(stream), "");
    EXPECT_FALSE(stream.Truncated());
    EXPECT_EQ(stream.Remaining(), 0u);
}

TEST(ItemEncoding, ShortDataNeverReadsPastTheEnd)
{
    // A length past the end: the string ends where the data ends.
    TMemoryStream whole;
    WriteStr(whole, "hello");
    // The whole item is 4 length bytes plus 5 content bytes. Keeping 6 bytes leaves 2 content
    // bytes, so the read returns those two and marks the stream truncated.
    TMemoryStream cut(whole.Data().substr(0, 6)); // cut after "he"
    EXPECT_EQ(ReadStr(cut), "he");
    EXPECT_TRUE(cut.Truncated());
    // Fewer than four bytes for the length: an empty string.
    TMemoryStream tiny(std::string("\x03\x00", 2));
    EXPECT_EQ(ReadStr(tiny), "");
    EXPECT_TRUE(tiny.Truncated());
    EXPECT_EQ(tiny.Remaining(), 0u);
    // A huge length on little data.
    TMemoryStream huge(std::string("\xff\xff\xff\xff\x41", 5));
    // The length field claims far more than the single byte that follows, so the read stops at the
    // end of the data with one byte.
    EXPECT_EQ(ReadStr(huge).size(), 1u);
    // Numbers cut short are conversion errors, not crashes.
    TMemoryStream empty;
    // An empty stream gives no text to convert, so ReadInt throws.
    EXPECT_THROW(ReadInt(empty), EConvertError);
}

TEST(ItemEncoding, NumberTexts)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {10, "10"},          {-1, "-1"},          {0, "0"},
        {45358.5, "45358.5"}, {0.25, "0.25"},     {45358.123456789, "45358.123456789"},
        {1.0 / 3.0, "0.333333333333333"}, {1e20, "1E20"}, {1.5e-7, "1.5E-7"},
        {2147483647, "2147483647"},
    };
    // Whole values print with no decimal point and fractions keep up to fifteen significant digits
    // (1/3 gives 0.333333333333333). Very large or very small values use an E exponent with no
    // plus sign or leading zeros.
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

TEST(ItemEncoding, ReadingNumbers)
{
    struct Case {
        const char* text;
        double value;
    } floats[] = {
        {"45358.5", 45358.5}, {"45358,5", 45358.5}, {"-1", -1}, {"1E20", 1e20},
        {"1.5E-7", 1.5e-7},   {" 7 ", 7},            {"+3", 3},  {".5", 0.5},
    };
    // Both a point and a comma work as the decimal separator. Surrounding spaces and a leading
    // plus are allowed, and a missing integer part reads as zero.
    for (const Case& c : floats)
        EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.value) << c.text;
    // Hexadecimal, infinity and NaN words, repeated separators or signs, a bare exponent or
    // mantissa, and a value out of double range all throw.
    for (const char* bad : {"", " ", "abc", "1x", "0x10", "inf", "nan", "1.2.3", "1,2,3", "--1",
                            "1e", "e5", "1e999"})
        EXPECT_THROW(ParseNumber(bad), EConvertError) << bad;
}

TEST(ItemEncoding, ReadIntRoundsHalvesToEvenAndRefusesOverflow)
{
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"2.5", 2},        {"3.5", 4},         {"-2.5", -2},
                 {"2.4999", 2},     {"7,6", 8},         {"-0", 0},
                 {"0", 0},          {"42", 42},         {"-7", -7},
                 {"123456789", 123456789},              {"-987654321", -987654321},
                 {"2147483647", 2147483647},            {"-2147483648", INT32_MIN},
                 {" 12", 12},       {"0012", 12}};
    // Halves round to the even neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives -2), 7,6 reads the
    // comma as a decimal point and rounds to 8, and both ends of the int32 range are accepted.
    for (const Case& c : cases) {
        // The item after it is read from where the number ended.
        TMemoryStream stream;
        WriteStr(stream, c.text);
        WriteStr(stream, "next");
        EXPECT_EQ(ReadInt(stream), c.value) << c.text;
        EXPECT_EQ(ReadStr(stream), "next") << c.text;
        EXPECT_FALSE(stream.Truncated()) << c.text;
    }
    // Values one past either end of int32, 1E20, a lone sign and text with stray characters all
    // throw.
    for (const char* text : {"2147483648", "-2147483649", "1E20", "-", "12a", "", "1-2"}) {
        TMemoryStream stream;
        WriteStr(stream, text);
        EXPECT_THROW(ReadInt(stream), EConvertError) << text;
    }
}

TEST(ItemEncoding, ReadStrIsComparesWithoutBuilding)
{
    struct Case {
        std::string written;
        std::string expected;
        bool cut; // the data ends inside the item
        bool same;
    } cases[] = {
        {"{41200E7D}", "{41200E7D}", false, true}, {"", "", false, true},
        {"{41200E7D}", "{41200E7", false, false},  {"{41200E7", "{41200E7D}", false, false},
        {"{41200E7D}", "{41200E7X}", false, false}, {"{41200E7D}", "{41200E7D}", true, false},
        {std::string("a\0b", 3), std::string("a\0b", 3), false, true},
    };
    for (const Case& c : cases) {
        TMemoryStream whole;
        WriteStr(whole, c.written);
        WriteStr(whole, "next");
        // When cut, the data keeps the 4-byte length and all of the text except its last byte.
        // Matching first bytes must then still report a difference.
        TMemoryStream stream(c.cut ? whole.Data().substr(0, 4 + c.written.size() - 1) : whole.Data());
        EXPECT_EQ(ReadStrIs(stream, c.expected), c.same) << c.written << " / " << c.expected;
        // On whole data the stream stands at the next item whether or not the text matched, so
        // ReadStrIs consumes exactly one item.
        if (!c.cut) {
            EXPECT_EQ(ReadStr(stream), "next") << c.written;
        }
    }
}
