// Differences inside one pair of changed lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diff/IntralineDiff.h"

namespace {

using Spans = std::vector<TTextSpan>;

// Renders spans as {start,length} in bytes so mismatches print whole lists.
std::string Show(const Spans& spans)
{
    std::string s;
    for (const TTextSpan& t : spans)
        s += "{" + std::to_string(t.Start) + "," + std::to_string(t.Length) + "}";
    return s;
}

// Spans are byte offsets and lengths. An insertion at the start marks one character, not the
// shifted rest. "count" and "total" share letters yet are marked as whole five-byte words.
// Two-byte characters with the same lead byte are marked whole, and invalid bytes compare one by
// one.
TEST(IntralineDiff, MarksTheFewestCharactersAndReadsByWords)
{
    struct Case {
        const char* Name;
        std::string Left, Right;
        Spans WantLeft, WantRight;
    } cases[] = {
        {"identical", "same text", "same text", {}, {}},
        {"both empty", "", "", {}, {}},
        {"one inserted in the middle", "abc", "abXc", {}, {{2, 1}}},
        {"one deleted in the middle", "abXc", "abc", {{2, 1}}, {}},
        {"inserted at the start, not a shift of everything", "abcdef", "Xabcdef", {}, {{0, 1}}},
        {"deleted at the end", "abcd;", "abcd", {{4, 1}}, {}},
        {"one replaced", "a = 1;", "a = 2;", {{4, 1}}, {{4, 1}}},
        {"a whole side new", "", "abc", {}, {{0, 3}}},
        {"blanks only", "a b", "a  b", {}, {{2, 1}}},
        {"indentation", "\tx = y;", "    x = y;", {{0, 1}}, {{0, 4}}},
        {"a word replaced is marked whole", "int count = 0;", "int total = 0;", {{4, 5}}, {{4, 5}}},
        {"two separate edits", "f(a, b)", "g(a, c)", {{0, 1}, {5, 1}}, {{0, 1}, {5, 1}}},
        // Multibyte characters: never split, even where their first bytes agree.
        {"two-byte characters", "gr\xc3\xb6\xc3\x9f" "e", "gr\xc3\xbc\xc3\x9f" "e", {{2, 2}}, {{2, 2}}},
        {"same lead byte", "\xc3\xa9", "\xc3\xa8", {{0, 2}}, {{0, 2}}},
        {"four-byte character inserted", "ab", "a\xf0\x9f\x98\x80" "b", {}, {{1, 4}}},
        {"stray bytes compare as themselves", "a\xff", "a\xfe", {{1, 1}}, {{1, 1}}},
    };
    for (const Case& c : cases) {
        const TIntralineMarks m = IntralineDiff(c.Left, c.Right);
        EXPECT_EQ(Show(m.Left), Show(c.WantLeft)) << c.Name;
        EXPECT_EQ(Show(m.Right), Show(c.WantRight)) << c.Name;
    }
}

TEST(IntralineDiff, MarkedSpansNeverCutACharacterOfARandomUtf8Line)
{
    // Lines of mixed one- to four-byte characters, edited at random: every span begins and
    // ends on a character boundary, and an edited line has marks.
    const char* pieces[] = {"a", "b", " ", "\xc3\xa9", "\xc3\xa8", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "_", "1"};
    unsigned seed = 7;
    // A fixed linear congruential generator and seed make every run use the same lines.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 300; ++round) {
        std::vector<int> a, b;
        const int n = 1 + static_cast<int>(next() % 12);
        for (int i = 0; i < n; ++i)
            a.push_back(static_cast<int>(next() % 9));
        b = a;
        // e starts at 0 to 3 and counts down to 0, so each round makes 1 to 4 edits. A delete
        // picked at the end position becomes an insert.
        for (int e = static_cast<int>(next() % 4); e >= 0; --e) {
            const std::size_t at = next() % (b.size() + 1);
            if (next() % 2 && at < b.size())
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(at));
            else
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<int>(next() % 9));
        }
        std::string left, right;
        // bound[k] is true exactly where a whole piece ends, plus offset 0.
        std::vector<bool> boundL(1, true), boundR(1, true);
        for (int p : a) {
            left += pieces[p];
            boundL.resize(left.size() + 1, false);
            boundL[left.size()] = true;
        }
        for (int p : b) {
            right += pieces[p];
            boundR.resize(right.size() + 1, false);
            boundR[right.size()] = true;
        }
        const TIntralineMarks m = IntralineDiff(left, right);
        auto check = [](const std::string& s, const Spans& spans, const std::vector<bool>& bound) {
            for (const TTextSpan& t : spans)
                EXPECT_TRUE(t.Length > 0 && bound[t.Start] && bound[t.Start + t.Length]) << "span cuts " << s;
        };
        check(left, m.Left, boundL);
        check(right, m.Right, boundR);
        // Edits can cancel out, so the two lines may end up equal, and then there must be no
        // marks.
        EXPECT_EQ(m.Left.empty() && m.Right.empty(), left == right) << left << " | " << right;
    }
}

TEST(IntralineDiff, VeryDifferentLongLinesAreMarkedAsOneRun)
{
    // Random letters from one alphabet: far more than the edit limit apart.
    std::string left, right;
    unsigned seed = 11;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    // 5000 letters from a four-letter alphabet on each side are far apart, yet each side must get
    // exactly one span.
    for (int i = 0; i < 5000; ++i) {
        left += static_cast<char>('a' + next() % 4);
        right += static_cast<char>('a' + next() % 4);
    }
    left = "head " + left + " tail";
    right = "head " + right + " tail";
    const TIntralineMarks m = IntralineDiff(left, right);
    ASSERT_EQ(m.Left.size(), 1u);
    ASSERT_EQ(m.Right.size(), 1u);
    // The span must not start before offset 4 or end inside the last four bytes.
    EXPECT_GE(m.Left[0].Start, 4u);
    EXPECT_LE(m.Left[0].Start + m.Left[0].Length, left.size() - 4);
}

} // namespace
