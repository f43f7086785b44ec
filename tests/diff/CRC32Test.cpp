// The line hash.
#include <gtest/gtest.h>

#include <string>

#include "diff/CRC32.h"

namespace {

TEST(CRC32, TableFollowsTheReflectedRule)
{
    EXPECT_EQ(CRC32Table[0], 0u);
    EXPECT_EQ(CRC32Table[1], 0x77073096u);
    EXPECT_EQ(CRC32Table[128], 0xEDB88320u);
    EXPECT_EQ(CRC32Table[255], 0x2D02EF8Du);
}

TEST(CRC32, StartGivenByCallerAndNoFinalInversion)
{
    const std::string check = "123456789";
    // With start and final inversion added by hand it is the well-known check value.
    EXPECT_EQ(~CalcCRC32(0xFFFFFFFFu, check.data(), check.size()), 0xCBF43926u);
    // With start 0, one byte gives (0 >> 8) ^ Table[(0 & 0xFF) ^ 'a'], which is Table['a'].
    EXPECT_EQ(CalcCRC32(0, "a", 1), CRC32Table['a']);
    // A null buffer leaves the start value as it is, whatever length is passed.
    EXPECT_EQ(CalcCRC32(0x1234u, nullptr, 5), 0x1234u);
    EXPECT_EQ(CalcCRC32(0x1234u, "abc", 0), 0x1234u);
}

TEST(CRC32, LongBuffersMatchTheBytewiseRule)
{
    std::string text;
    // The multiplier spreads the bytes over the whole range, including values above 0x7F.
    for (int i = 0; i < 1000; ++i)
        text.push_back(static_cast<char>(i * 131 + 7));
    // The lengths sit just below, at and just above multiples of 8, plus one long run.
    for (std::size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 999u}) {
        for (std::uint32_t start : {0u, 0xFFFFFFFFu, 0x5A5A1234u}) {
            std::uint32_t crc = start;
            for (std::size_t i = 0; i < length; ++i)
                crc = (crc >> 8) ^ CRC32Table[(crc & 0xFF) ^ static_cast<unsigned char>(text[i])];
            EXPECT_EQ(CalcCRC32(start, text.data(), length), crc) << length;
        }
    }
}

TEST(CRC32, HashLineOptions)
{
    // The empty line hashes to 0 because the start is 0 and no byte is folded in.
    EXPECT_EQ(HashLine("", false, false), 0u);
    EXPECT_EQ(HashLine("abc", false, false), CalcCRC32(0, "abc", 3));
    EXPECT_NE(HashLine("abc", false, false), HashLine("abc ", false, false));
    EXPECT_NE(HashLine("abc", false, false), HashLine("ABC", false, false));
    // The third flag drops spaces and tabs, so " a\tb c " hashes as "abc".
    EXPECT_EQ(HashLine(" a\tb c ", false, true), HashLine("abc", false, false));
    EXPECT_EQ(HashLine("AbC", true, false), HashLine("abc", false, false));
    EXPECT_EQ(HashLine("A b\tC", true, true), HashLine("abc", false, false));
    // A line of only blanks reduces to the empty line and so hashes to 0.
    EXPECT_EQ(HashLine(" \t ", false, true), 0u);
}

} // namespace
