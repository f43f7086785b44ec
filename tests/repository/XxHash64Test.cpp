#include "repository/TXxHash64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The sample buffer of the algorithm's published sanity check: 101 bytes, each the top byte
// of a 32-bit value that is squared from one byte to the next, starting at 2654435761.
std::string SanityBuffer()
{
    std::string buffer(101, '\0');
    uint32_t generator = 2654435761U;
    for (char& c : buffer) {
        c = static_cast<char>(generator >> 24);
        generator *= generator;
    }
    return buffer;
}

} // namespace

TEST(XxHash64, PublishedSanityVectors)
{
    const std::string buffer = SanityBuffer();
    constexpr uint64_t kPrime = 2654435761U;
    struct Case {
        size_t length;
        uint64_t seed;
        uint64_t expected;
    } cases[] = {
        {0, 0, 0xEF46DB3751D8E999ULL},     {0, kPrime, 0xAC75FDA2929B17EFULL},
        {1, 0, 0x4FCE394CC88952D8ULL},     {1, kPrime, 0x739840CB819FA723ULL},
        {14, 0, 0xCFFA8DB881BC3A3DULL},    {14, kPrime, 0x5B9611585EFCC9CBULL},
        {101, 0, 0x0EAB543384F878ADULL},   {101, kPrime, 0xCAA65939306F1E21ULL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TXxHash64::Hash(std::string_view(buffer).substr(0, c.length), c.seed), c.expected)
            << c.length << " bytes, seed " << c.seed;
}

TEST(XxHash64, TextVectors)
{
    // Each length class: below one stripe (bytes, a 4-byte lane, an 8-byte lane) and above.
    struct Case {
        const char* text;
        uint64_t expected;
    } cases[] = {
        {"a", 0xD24EC4F1A98C6E5BULL},
        {"abc", 0x44BC2CF5AD770999ULL},
        {"Nobody inspects the spammish repetition", 0xFBCEA83C8A378BF1ULL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TXxHash64::Hash(c.text), c.expected) << c.text;
}

TEST(XxHash64, EveryLengthAndEveryByteCounts)
{
    // Lengths across the stripe and lane boundaries, each input differing from its
    // neighbours in one byte or one length, give distinct sums; the input's position in
    // memory does not matter.
    std::string data(200, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + 3);
    for (size_t length = 1; length <= 70; ++length) {
        const std::string_view base(data.data(), length);
        const uint64_t sum = TXxHash64::Hash(base);
        EXPECT_NE(sum, TXxHash64::Hash(std::string_view(data.data(), length - 1))) << length;
        std::string flipped(base);
        flipped[length / 2] = static_cast<char>(flipped[length / 2] ^ 0x01);
        EXPECT_NE(sum, TXxHash64::Hash(flipped)) << length;
        std::string shifted = " " + std::string(base);
        EXPECT_EQ(sum, TXxHash64::Hash(std::string_view(shifted).substr(1))) << length;
    }
}

TEST(XxHash64, HexForm)
{
    EXPECT_EQ(TXxHash64::Hex(0xEF46DB3751D8E999ULL), "ef46db3751d8e999");
    EXPECT_EQ(TXxHash64::Hex(0x1ULL), "0000000000000001");
    EXPECT_EQ(TXxHash64::HexOf(""), "ef46db3751d8e999");
    EXPECT_EQ(TXxHash64::ParseHex("EF46DB3751D8E999"), 0xEF46DB3751D8E999ULL);
    EXPECT_EQ(TXxHash64::ParseHex(TXxHash64::Hex(0x0123456789ABCDEFULL)), 0x0123456789ABCDEFULL);
    for (const char* bad : {"", "ef46db3751d8e99", "ef46db3751d8e9990", "ef46db3751d8e99g", " f46db3751d8e999"})
        EXPECT_EQ(TXxHash64::ParseHex(bad), std::nullopt) << bad;
}
