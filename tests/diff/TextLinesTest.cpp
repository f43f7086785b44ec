// Text split into lines (as lists and as an index of the text in place) and joined again.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "diff/TLineIndex.h"
#include "diff/TextLines.h"

namespace {

using namespace std::string_literals;
using TLines = std::vector<std::string>;

struct TSplitCase {
    const char* Name;
    std::string Text;
    TLines Lines;
};

class TTextSplit : public testing::TestWithParam<TSplitCase> {};

// Copies each line the index holds, so the index can be compared with the two list splitters.
TLines Indexed(std::string_view text)
{
    const TLineIndex index(text);
    TLines lines;
    for (std::size_t i = 0; i < index.size(); ++i)
        lines.emplace_back(index[i]);
    return lines;
}

// All three forms of splitting must give the listed lines.
TEST_P(TTextSplit, Lines)
{
    EXPECT_EQ(SplitTextLines(GetParam().Text), GetParam().Lines);
    const auto views = SplitTextLineViews(GetParam().Text);
    EXPECT_EQ(TLines(views.begin(), views.end()), GetParam().Lines);
    EXPECT_EQ(Indexed(GetParam().Text), GetParam().Lines);
}

// CR, LF and CRLF each end a line; an ending at the very end adds no empty line; NUL ends the
// whole text and drops the rest. In CrThenCrLf the lone CR ends "a", then CRLF ends an empty line,
// then "b" follows.
const TSplitCase SPLIT_CASES[] = {
    {"Empty", "", {}},
    {"LastLineWithoutEnd", "a\nb", {"a", "b"}},
    {"EndAtEndAddsNoLine", "a\r\n", {"a"}},
    {"OnlyALineEnd", "\n", {""}},
    {"EmptyLinesKept", "a\n\nb\r\n\r\n", {"a", "", "b", ""}},
    {"CrLfAndLoneCrAndLf", "a\rb\r\nc\nd", {"a", "b", "c", "d"}},
    {"CrThenCrLf", "a\r\r\nb", {"a", "", "b"}},
    {"LfThenCr", "a\n\rb", {"a", "", "b"}},
    {"LastLineEndsInCr", "a\n\r", {"a", ""}},
    {"BlanksKept", " a \t\n", {" a \t"}},
    {"NulEndsText", "ab\0cd\nef"s, {"ab"}},
    {"NulAtLineStart", "ab\n\0cd"s, {"ab"}},
    {"NulFirst", "\0ab"s, {}},
};

INSTANTIATE_TEST_SUITE_P(Texts, TTextSplit, testing::ValuesIn(SPLIT_CASES),
                         [](const testing::TestParamInfo<TSplitCase>& info) {
                             return std::string(info.param.Name);
                         });

// The rule written out byte by byte, to check the block-wise scan against.
TLines ReferenceSplit(const std::string& text)
{
    TLines lines;
    std::size_t p = 0;
    while (p < text.size() && text[p] != '\0') {
        std::size_t q = p;
        while (q < text.size() && text[q] != '\r' && text[q] != '\n' && text[q] != '\0')
            ++q;
        lines.push_back(text.substr(p, q - p));
        // A line cut off by the end of the text or by NUL is the last one.
        if (q == text.size() || text[q] == '\0')
            break;
        // CR followed by LF is consumed as one ending; any other ending takes one byte, so "\n\r"
        // makes two endings.
        p = (text[q] == '\r' && q + 1 < text.size() && text[q + 1] == '\n') ? q + 2 : q + 1;
    }
    return lines;
}

TEST(TextLines, RandomTextsAcrossBlockBoundaries)
{
    std::mt19937 rng(5150);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\0'};
    for (int n = 0; n < 3000; ++n) {
        const auto length = std::uniform_int_distribution<std::size_t>(0, 300)(rng);
        // Mostly letters, so that lines run across the 64-byte blocks; NUL is rare.
        const int lineEnds = std::uniform_int_distribution<int>(1, 40)(rng);
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            const int r = std::uniform_int_distribution<int>(0, 999)(rng);
            text.push_back(r < 1000 - 25 * lineEnds ? alphabet[r % 2]
                           : r % 50 == 0            ? alphabet[4]
                                                    : alphabet[2 + r % 2]);
        }
        ASSERT_EQ(SplitTextLines(text), ReferenceSplit(text)) << "case " << n;
        const auto views = SplitTextLineViews(text);
        ASSERT_EQ(TLines(views.begin(), views.end()), ReferenceSplit(text)) << "case " << n;
        ASSERT_EQ(Indexed(text), ReferenceSplit(text)) << "case " << n;
    }
}

TEST(TextLines, JoinEndsEveryLineWithCrLf)
{
    EXPECT_EQ(JoinTextLines({}), "");
    // Every line gets CRLF after it, the last one included, and an empty list joins to an empty
    // string.
    EXPECT_EQ(JoinTextLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    // The trailing CRLF adds no line when split again, so the join and the split round-trip.
    EXPECT_EQ(SplitTextLines(JoinTextLines({"a", "", "b"})), (TLines{"a", "", "b"}));
}

} // namespace
