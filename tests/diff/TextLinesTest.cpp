// Text split into lines and joined again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST_P(TTextSplit, Lines)
{
    EXPECT_EQ(SplitTextLines(GetParam().Text), GetParam().Lines);
    const auto views = SplitTextLineViews(GetParam().Text);
    EXPECT_EQ(TLines(views.begin(), views.end()), GetParam().Lines);
}

const TSplitCase SPLIT_CASES[] = {
    {"Empty", "", {}},
    {"LastLineWithoutEnd", "a\nb", {"a", "b"}},
    {"EndAtEndAddsNoLine", "a\r\n", {"a"}},
    {"OnlyALineEnd", "\n", {""}},
    {"EmptyLinesKept", "a\n\nb\r\n\r\n", {"a", "", "b", ""}},
    {"CrLfAndLoneCrAndLf", "a\rb\r\nc\nd", {"a", "b", "c", "d"}},
    {"CrThenCrLf", "a\r\r\nb", {"a", "", "b"}},
    {"LfThenCr", "a\n\rb", {"a", "", "b"}},
    {"BlanksKept", " a \t\n", {" a \t"}},
    {"NulEndsText", "ab\0cd\nef"s, {"ab"}},
    {"NulAtLineStart", "ab\n\0cd"s, {"ab"}},
    {"NulFirst", "\0ab"s, {}},
};

INSTANTIATE_TEST_SUITE_P(Texts, TTextSplit, testing::ValuesIn(SPLIT_CASES),
                         [](const testing::TestParamInfo<TSplitCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(TextLines, JoinEndsEveryLineWithCrLf)
{
    EXPECT_EQ(JoinTextLines({}), "");
    EXPECT_EQ(JoinTextLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(SplitTextLines(JoinTextLines({"a", "", "b"})), (TLines{"a", "", "b"}));
}

} // namespace
