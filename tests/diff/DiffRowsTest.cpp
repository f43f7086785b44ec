// Aligned rows of a comparison, and what lines the comparison options pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diff/CompareOptions.h"
#include "diff/DiffRows.h"
#include "diff/TDiff.h"
#include "diff/TLineIndex.h"

namespace {

// One-letter kinds keep the expected row tables short.
constexpr TDiffRowKind S = TDiffRowKind::Same, A = TDiffRowKind::Added, D = TDiffRowKind::Deleted,
                       C = TDiffRowKind::Changed;

// Indexes both texts and compares them, then lays the change records out as rows.
// CompareTextLines's result goes to AlignRows as the flag that the search finished; the test below
// shows false pairs lines by position.
std::vector<TDiffRow> RowsOf(const std::string& before, const std::string& after, const TCompareOptions& o = {})
{
    const TLineIndex l1(before), l2(after);
    TDiff diff;
    const bool ok = CompareTextLines(diff, before, l1, after, l2, o);
    return AlignRows(diff.ChangeList(), ok, static_cast<std::int32_t>(l1.size()),
                     static_cast<std::int32_t>(l2.size()));
}

// Renders rows as {left,right,kind} so a mismatch prints every row of both lists.
std::string Show(const std::vector<TDiffRow>& rows)
{
    std::string s;
    for (const TDiffRow& r : rows)
        s += "{" + std::to_string(r.Left) + "," + std::to_string(r.Right) + "," +
             std::to_string(static_cast<int>(r.Kind)) + "}";
    return s;
}

// Rows hold one-based line numbers, with 0 for no line on that side. Counts are {added, deleted,
// changed}: "changed and added" gives {1,0,2}. In "swapped", a is the kept line {1,2,S}, the after
// b is added and the before b is deleted. "after empty" shows a last line without a line end still
// counts.
TEST(DiffRows, AlignsTheRecordsOfAComparison)
{
    struct Case {
        const char* Name;
        std::string Before, After;
        std::vector<TDiffRow> Rows;
        TDiffRowCounts Counts;
    } cases[] = {
        {"equal", "a\nb\n", "a\nb\n", {{1, 1, S}, {2, 2, S}}, {0, 0, 0}},
        {"one added", "a\nb\nc\n", "a\nx\nb\nc\n", {{1, 1, S}, {0, 2, A}, {2, 3, S}, {3, 4, S}}, {1, 0, 0}},
        {"one changed", "a\nb\n", "a\nB\n", {{1, 1, S}, {2, 2, C}}, {0, 0, 1}},
        {"one deleted", "a\nb\nc\n", "a\nc\n", {{1, 1, S}, {2, 0, D}, {3, 2, S}}, {0, 1, 0}},
        {"before empty", "", "x\ny\n", {{0, 1, A}, {0, 2, A}}, {2, 0, 0}},
        {"after empty", "x\ny", "", {{1, 0, D}, {2, 0, D}}, {0, 2, 0}},
        {"both empty", "", "", {}, {0, 0, 0}},
        {"changed and added", "a\nb\nz\n", "A\nB\nC\nz\n", {{1, 1, C}, {2, 2, C}, {0, 3, A}, {3, 4, S}}, {1, 0, 2}},
        {"swapped", "a\nb\n", "b\na\n", {{0, 1, A}, {1, 2, S}, {2, 0, D}}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<TDiffRow> rows = RowsOf(c.Before, c.After);
        EXPECT_EQ(Show(rows), Show(c.Rows)) << c.Name;
        EXPECT_EQ(CountRows(rows), c.Counts) << c.Name;
    }
}

// With a given-up search and no records, lines pair by position as Changed, and the longer side's
// extra lines become Deleted or Added rows. A record that reaches past a side's line count throws
// out_of_range.
TEST(DiffRows, AGivenUpSearchPairsTheLinesAsChangedAndABadRecordIsAnError)
{
    EXPECT_EQ(Show(AlignRows({}, false, 3, 1)), Show({{1, 1, C}, {2, 0, D}, {3, 0, D}}));
    EXPECT_EQ(Show(AlignRows({}, false, 1, 2)), Show({{1, 1, C}, {0, 2, A}}));
    EXPECT_THROW(AlignRows({TChangeRec{ckDelete, 2, 0, 3}}, true, 3, 3), std::out_of_range);
    EXPECT_THROW(AlignRows({TChangeRec{ckAdd, 0, 1, 5}}, true, 1, 2), std::out_of_range);
    // Left-over after lines are kept as added rows, not dropped.
    EXPECT_EQ(Show(AlignRows({}, true, 1, 2)), Show({{1, 1, S}, {0, 2, A}}));
}

TEST(DiffRows, EachOptionPairsTheLinesItOverlooks)
{
    // The other option sets are copied from none after IgnoreLineEnds is cleared, so each case
    // turns on exactly one option.
    TCompareOptions none;
    none.IgnoreLineEnds = false;
    TCompareOptions spaceChange = none, allSpace = none, noCase = none, lineEnds = none;
    spaceChange.IgnoreSpaceChange = true;
    allSpace.IgnoreAllSpace = true;
    noCase.IgnoreCase = true;
    lineEnds.IgnoreLineEnds = true;
    struct Case {
        const char* Name;
        TCompareOptions Options;
        std::string Before, After;
        bool Equal;
    } cases[] = {
        {"exact: a trailing blank", none, "x = 1;\n", "x = 1; \n", false},
        {"exact: letter case", none, "Foo\n", "foo\n", false},
        {"exact: line ends", none, "a\r\n", "a\n", false},
        {"space change: more blanks", spaceChange, "x = 1;\n", "x  =\t1;\n", true},
        {"space change: trailing blanks", spaceChange, "x\n", "x \t\n", true},
        {"space change: blanks where there were none", spaceChange, "x=1\n", "x = 1\n", false},
        {"space change: indentation added", spaceChange, "x\n", "  x\n", false},
        {"all space: blanks where there were none", allSpace, "x=1\n", "x = 1\n", true},
        {"all space: indentation", allSpace, "\tx\n", "x\n", true},
        {"all space: other characters still count", allSpace, "x=1\n", "x=2\n", false},
        {"case: letters", noCase, "Foo BAR\n", "foo bar\n", true},
        {"case: blanks still count", noCase, "Foo\n", "foo \n", false},
        {"case: other letters still count", noCase, "Foo\n", "Fox\n", false},
        {"line ends: CR LF and LF", lineEnds, "a\r\n", "a\n", true},
        {"line ends: CR and none", lineEnds, "a\r", "a", true},
        {"line ends: text still counts", lineEnds, "a\r\n", "b\n", false},
    };
    for (const Case& c : cases) {
        const std::vector<TDiffRow> rows = RowsOf(c.Before, c.After, c.Options);
        // Every case has at least one line per side, so an empty row list would make the equal
        // test pass vacuously.
        ASSERT_FALSE(rows.empty()) << c.Name;
        // Equal means no added, deleted or changed row.
        const bool equal = CountRows(rows) == TDiffRowCounts{};
        EXPECT_EQ(equal, c.Equal) << c.Name;
    }
    // Equal under an option, the rows still point at the real lines of each side.
    spaceChange.IgnoreLineEnds = true;
    // With both options, "x  y" and "x y" pair as Same on rows 2,2, while b and B stay Changed
    // because case still counts.
    EXPECT_EQ(Show(RowsOf("a\nx  y\nb\n", "a\nx y\nB\n", spaceChange)), Show({{1, 1, S}, {2, 2, S}, {3, 3, C}}));
}

// A flag already set before the call stops the comparison with TComparisonCancelled. Once it is
// cleared, the same TDiff can be compared again and returns true.
TEST(DiffRows, ACancelledComparisonStops)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += std::to_string(i) + "\n";
    const TLineIndex lines(text);
    std::atomic<bool> cancel{true};
    TDiff diff;
    TCompareOptions o;
    o.IgnoreCase = true;
    EXPECT_THROW(CompareTextLines(diff, text, lines, text, lines, o, &cancel), TComparisonCancelled);
    cancel = false;
    EXPECT_TRUE(CompareTextLines(diff, text, lines, text, lines, o, &cancel));
}

} // namespace
