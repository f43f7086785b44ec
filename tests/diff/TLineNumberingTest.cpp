// Line numbers: equal exactly for lines with equal bytes, across both texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "diff/CRC32.h"
#include "diff/TLineNumbering.h"

namespace {

void ExpectNumbersFollowText(const std::vector<std::string>& text1,
                             const std::vector<std::string>& text2)
{
    const std::vector<std::string_view> lines1(text1.begin(), text1.end());
    const std::vector<std::string_view> lines2(text2.begin(), text2.end());
    std::vector<std::uint32_t> n1, n2;
    TLineNumbering::Number(lines1, lines2, n1, n2);
    ASSERT_EQ(n1.size(), lines1.size());
    ASSERT_EQ(n2.size(), lines2.size());
    std::vector<std::string_view> all(lines1);
    all.insert(all.end(), lines2.begin(), lines2.end());
    std::vector<std::uint32_t> numbers(n1);
    numbers.insert(numbers.end(), n2.begin(), n2.end());
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            ASSERT_EQ(numbers[i] == numbers[j], all[i] == all[j])
                << "line " << i << " '" << all[i] << "' and line " << j << " '" << all[j] << "'";
}

TEST(TLineNumbering, SharedCrcGetsTwoNumbers)
{
    const std::string one = "x = 29685295;";
    const std::string two = "x = 32060020;";
    ASSERT_EQ(HashLine(one, false, false), HashLine(two, false, false));
    ExpectNumbersFollowText({one, "a", two, one}, {two, one, "a", "b", two});
}

TEST(TLineNumbering, RandomTextsWithRepeats)
{
    std::mt19937 rng(99);
    for (int n = 0; n < 60; ++n) {
        std::uniform_int_distribution<int> letter(0, 1 + n % 7);
        auto text = [&](int length) {
            std::vector<std::string> lines;
            for (int i = 0; i < length; ++i)
                lines.push_back(std::string(1 + letter(rng) % 2, static_cast<char>('a' + letter(rng))));
            return lines;
        };
        std::vector<std::string> a = text(std::uniform_int_distribution<int>(0, 60)(rng));
        // The second text mostly follows the first, as an edited copy does.
        std::vector<std::string> b;
        for (const auto& line : a) {
            if (letter(rng) == 0)
                b.push_back("new" + std::to_string(letter(rng)));
            if (letter(rng) != 1)
                b.push_back(line);
        }
        ExpectNumbersFollowText(a, b);
    }
}

TEST(TLineNumbering, EmptyTexts)
{
    ExpectNumbersFollowText({}, {});
    ExpectNumbersFollowText({"a", ""}, {});
    ExpectNumbersFollowText({}, {"", "", "b"});
}

} // namespace
