// Line numbers: equal exactly for lines with equal bytes, across both texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "diff/CRC32.h"
#include "diff/TLineIndex.h"
#include "diff/TLineNumbering.h"
#include "diff/TextLines.h"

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

// Enough distinct lines that many share a slot of the table and some share a hash, in both
// forms of lines (lists of views and the index of a text in place): equal lines, and only
// they, get equal numbers.
TEST(TLineNumbering, ManyDistinctLinesInBothForms)
{
    std::string text1, text2;
    for (int i = 0; i < 150000; ++i) {
        text1 += "x = " + std::to_string(i * 7) + ";\n";
        text2 += "x = " + std::to_string(i * 5) + (i % 3 == 0 ? ";\r\n" : ";\n");
    }
    const std::vector<std::string_view> views1 = SplitTextLineViews(text1);
    const std::vector<std::string_view> views2 = SplitTextLineViews(text2);
    const TLineIndex index1(text1), index2(text2);
    std::vector<std::uint32_t> v1, v2, x1, x2;
    TLineNumbering::Number(views1, views2, v1, v2);
    TLineNumbering::Number(index1, index2, x1, x2);
    EXPECT_EQ(x1, v1);
    EXPECT_EQ(x2, v2);
    // A line of the second text has the number of its equal in the first, if any.
    for (std::size_t j = 0; j < views2.size(); ++j) {
        const int value = static_cast<int>(j) * 5;
        if (value % 7 == 0)
            ASSERT_EQ(v2[j], static_cast<std::uint32_t>(value / 7)) << views2[j];
        else
            ASSERT_EQ(v2[j], views1.size() + j) << views2[j];
    }
    for (std::size_t i = 0; i < views1.size(); ++i)
        ASSERT_EQ(v1[i], i);
}

TEST(TLineNumbering, EmptyTexts)
{
    ExpectNumbersFollowText({}, {});
    ExpectNumbersFollowText({"a", ""}, {});
    ExpectNumbersFollowText({}, {"", "", "b"});
}

} // namespace

// Numbers for a comparison: the shared start and end pair up line by line with numbers no
// other line has; between them, numbers are equal exactly when the bytes are.
TEST(TLineNumbering, ForCompareSetsTheSharedStartAndEndApart)
{
    struct TCase {
        std::vector<std::string> Text1, Text2;
        std::size_t Head, Tail;
    };
    const std::vector<TCase> cases = {
        {{"a", "}", "b", "}"}, {"a", "}", "b", "}"}, 4, 0},          // identical
        {{"}", "x", "}"}, {"}", "y", "}"}, 1, 1},                    // one line changed
        {{"}", "}"}, {"}", "}", "}"}, 2, 0},                         // a repeat added at the end
        {{"a", "b"}, {"c", "d"}, 0, 0},                              // nothing shared
        {{}, {"a"}, 0, 0},                                           // an empty text
        {{"h", "}", "m", "t"}, {"h", "m", "}", "t"}, 1, 1},          // a moved line between
    };
    for (const TCase& c : cases) {
        const std::vector<std::string_view> lines1(c.Text1.begin(), c.Text1.end());
        const std::vector<std::string_view> lines2(c.Text2.begin(), c.Text2.end());
        std::vector<std::uint32_t> n1, n2;
        TLineNumbering::NumberForCompare(lines1, lines2, n1, n2);
        ASSERT_EQ(n1.size(), lines1.size());
        ASSERT_EQ(n2.size(), lines2.size());
        const auto shared = [&](std::size_t i, std::size_t size) { return i < c.Head || i >= size - c.Tail; };
        std::vector<std::pair<std::string_view, bool>> all; // text, in the shared start or end
        std::vector<std::uint32_t> numbers(n1);
        numbers.insert(numbers.end(), n2.begin(), n2.end());
        for (std::size_t i = 0; i < lines1.size(); ++i)
            all.emplace_back(lines1[i], shared(i, lines1.size()));
        for (std::size_t i = 0; i < lines2.size(); ++i)
            all.emplace_back(lines2[i], shared(i, lines2.size()));
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                if (numbers[i] == numbers[j]) {
                    EXPECT_EQ(all[i].first, all[j].first) << i << " " << j;
                } else if (!all[i].second && !all[j].second) {
                    EXPECT_NE(all[i].first, all[j].first) << i << " " << j;
                }
            }
        // Line k of the shared start and of the shared end is the same line in both texts.
        for (std::size_t k = 0; k < c.Head; ++k)
            EXPECT_EQ(n1[k], n2[k]);
        for (std::size_t k = 1; k <= c.Tail; ++k)
            EXPECT_EQ(n1[n1.size() - k], n2[n2.size() - k]);
        // A shared line's number belongs to it alone in each text.
        for (std::size_t i = 0; i < n1.size(); ++i)
            if (shared(i, n1.size())) {
                EXPECT_EQ(std::count(n1.begin(), n1.end(), n1[i]), 1) << "line " << i;
            }
    }
}
