// The engine's records for small texts: the documented examples, the two-edit table, the
// merging of single edits into runs, empty sides and exact line equality.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DiffTestSupport.h"
#include "diff/CRC32.h"
#include "diff/TDiffClass.h"

namespace {

using TLines = std::vector<std::string>;

struct TRecordCase {
    const char* Name;
    TLines Before;
    TLines After;
    std::vector<TChangeRec> Expected;
};

class TDiffRecords : public testing::TestWithParam<TRecordCase> {};

TEST_P(TDiffRecords, ComeOutAsListed)
{
    const TRecordCase& c = GetParam();
    TDiffClass dc(c.Before, c.After);
    EXPECT_TRUE(dc.Execute());
    EXPECT_EQ(Records(dc.Diff), c.Expected);
}

const TRecordCase RECORD_CASES[] = {
    {"Identical", {"a", "b", "c"}, {"a", "b", "c"}, {}},
    {"NothingInCommon", {"a", "b"}, {"c", "d"}, {Mdf(0, 0, 2)}},
    {"OneInserted", {"a", "b", "c"}, {"a", "x", "b", "c"}, {Add(1, 1, 1)}},
    {"OneDeleted", {"a", "b", "c"}, {"a", "c"}, {Del(1, 1)}},
    {"CaseMatters", {"a", "b"}, {"a", "B"}, {Mdf(1, 1, 1)}},
    {"CommonLinesStayPaired", {"a", "d", "c"}, {"d", "a", "d"}, {Add(0, 0, 1), Del(2, 1)}},
    {"Swapped", {"a", "b"}, {"b", "a"}, {Add(0, 0, 1), Del(1, 1)}},
    {"BackwardSearchReachesMaxD", {"a", "b", "a", "b", "a", "b", "a"}, {"c", "d"},
     {Mdf(0, 0, 2), Del(2, 5)}},
    {"TrailingBlankDiffers", {"x"}, {"x "}, {Mdf(0, 0, 1)}},
    {"LeadingBlankDiffers", {"a", " x"}, {"a", "x"}, {Mdf(1, 1, 1)}},
    // The two edits found at D = 1, one row of the table each.
    {"TwoEditsDeltaPlus2", {"p", "a", "q"}, {"a"}, {Del(0, 1), Del(2, 1)}},
    {"TwoEditsDeltaMinus2", {"a"}, {"p", "a", "q"}, {Add(0, 0, 1), Add(1, 2, 1)}},
    {"TwoEditsOneLineEach", {"x"}, {"y"}, {Mdf(0, 0, 1)}},
    {"TwoEditsInsertionFirst", {"a", "b", "c", "X"}, {"Y", "a", "b", "c"},
     {Add(0, 0, 1), Del(3, 1)}},
    {"TwoEditsDeletionFirst", {"X", "a", "b", "c"}, {"a", "b", "c", "Y"},
     {Del(0, 1), Add(4, 3, 1)}},
    // A replaced block: the pairs become one modified run, the rest of the longer side
    // stays an added or deleted run beside it.
    {"ReplacedByLongerBlock", {"a", "b"}, {"c", "d", "e"}, {Mdf(0, 0, 2), Add(2, 2, 1)}},
    // One side without lines: every line of the other is added or deleted.
    {"BeforeEmpty", {}, {"a", "b"}, {Add(0, 0, 2)}},
    {"AfterEmpty", {"a", "b", "c"}, {}, {Del(0, 3)}},
    {"BothEmpty", {}, {}, {}},
    {"EmptyLinesCount", {"", ""}, {""}, {Del(1, 1)}},
};

INSTANTIATE_TEST_SUITE_P(Examples, TDiffRecords, testing::ValuesIn(RECORD_CASES),
                         [](const testing::TestParamInfo<TRecordCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(TDiff, LinesWithTheSameCrcStillDiffer)
{
    // Two different lines that share a CRC-32 value.
    const std::string one = "x = 29685295;";
    const std::string two = "x = 32060020;";
    ASSERT_EQ(HashLine(one, false, false), HashLine(two, false, false));
    TDiffClass dc({"a", one, "b"}, {"a", two, "b"});
    EXPECT_TRUE(dc.Execute());
    EXPECT_EQ(Records(dc.Diff), (std::vector<TChangeRec>{Mdf(1, 1, 1)}));
}

TEST(TDiff, AbsentArrayIsRefused)
{
    const std::uint32_t ints[] = {1, 2};
    TDiff diff;
    EXPECT_TRUE(diff.Execute(ints, ints + 1, 1, 1));
    EXPECT_EQ(diff.ChangeCount(), 1);
    EXPECT_FALSE(diff.Execute(nullptr, ints, 0, 2));
    EXPECT_EQ(diff.ChangeCount(), 0);
    EXPECT_FALSE(diff.Execute(ints, nullptr, 2, 0));
}

TEST(TDiff, LengthsApartBeyondTheDiagonalsStillGiveAllEdits)
{
    // One side longer than the other by more than MAX_DIAGONAL lines: the plain search
    // could not reach the end diagonal, yet every edit is recorded (a comparison that
    // gave up would leave no records, and a report that rebuilds nothing).
    const std::vector<std::uint32_t> a(static_cast<std::size_t>(TDiff::MAX_DIAGONAL) + 5, 1);
    const std::uint32_t b[] = {2};
    TDiff diff;
    EXPECT_TRUE(diff.Execute(a.data(), b, static_cast<std::int32_t>(a.size()), 1));
    EXPECT_EQ(Records(diff), (std::vector<TChangeRec>{Mdf(0, 0, 1), Del(1, TDiff::MAX_DIAGONAL + 4)}));
    const std::uint32_t c[] = {1};
    EXPECT_TRUE(diff.Execute(a.data(), c, static_cast<std::int32_t>(a.size()), 1));
    EXPECT_EQ(Records(diff), (std::vector<TChangeRec>{Del(1, TDiff::MAX_DIAGONAL + 4)}));
}

TEST(TDiff, AnExceptionFromTheCallbackLeavesNothingBehind)
{
    const std::uint32_t a[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::uint32_t b[] = {10, 2, 11, 4, 12, 6, 13, 8, 14};
    TDiff diff;
    int steps = 0;
    diff.OnStep = [&] { ++steps; };
    ASSERT_TRUE(diff.Execute(a, b, 9, 9));
    const auto expected = Records(diff);
    const int total = steps;
    ASSERT_GT(total, 3);
    // Stopped at every step in turn, when runs are pending too; the next call is whole.
    for (int stopAt = 1; stopAt <= total; ++stopAt) {
        steps = 0;
        diff.OnStep = [&] {
            if (++steps == stopAt)
                throw std::runtime_error("stop");
        };
        EXPECT_THROW(diff.Execute(a, b, 9, 9), std::runtime_error);
        diff.OnStep = nullptr;
        ASSERT_TRUE(diff.Execute(a, b, 9, 9));
        EXPECT_EQ(Records(diff), expected) << "stopped at step " << stopAt;
    }
}

TEST(TDiff, ClearEmptiesTheList)
{
    const std::uint32_t a[] = {1, 2, 3};
    const std::uint32_t b[] = {1, 3};
    TDiff diff;
    ASSERT_TRUE(diff.Execute(a, b, 3, 2));
    ASSERT_EQ(diff.ChangeCount(), 1);
    diff.Clear();
    EXPECT_EQ(diff.ChangeCount(), 0);
}

TEST(TDiff, CallbackRunsOncePerSearchStep)
{
    TDiff diff;
    int steps = 0;
    diff.OnStep = [&] { ++steps; };

    // Nothing in common, 3 against 3 lines: the searches meet after 3 steps, at a corner,
    // which leaves two ranges with one side empty (no search needed).
    const std::uint32_t a[] = {1, 2, 3};
    const std::uint32_t b[] = {4, 5, 6};
    ASSERT_TRUE(diff.Execute(a, b, 3, 3));
    EXPECT_EQ(Records(diff), (std::vector<TChangeRec>{Mdf(0, 0, 3)}));
    EXPECT_EQ(steps, 3);

    // One line changed: the two edits are found in the first step.
    steps = 0;
    const std::uint32_t c[] = {1, 9, 3};
    ASSERT_TRUE(diff.Execute(a, c, 3, 3));
    EXPECT_EQ(steps, 1);

    // Equal texts need no search step.
    steps = 0;
    ASSERT_TRUE(diff.Execute(a, a, 3, 3));
    EXPECT_EQ(steps, 0);
}

// Drives the merging of single edits directly.
class TMergeProbe : public TDiff {
public:
    using TDiff::AddChange;
    using TDiff::DeleteChange;
    using TDiff::FlushPending;
};

struct TMergeCase {
    const char* Name;
    const char* Edits; // "a3.5" = AddChange(3, 5), "d4" = DeleteChange(4), blank-separated
    std::vector<TChangeRec> Expected;
};

class TDiffMerging : public testing::TestWithParam<TMergeCase> {};

TEST_P(TDiffMerging, BuildsRuns)
{
    TMergeProbe probe;
    std::istringstream edits(GetParam().Edits);
    std::string e;
    while (edits >> e) {
        if (e[0] == 'a') {
            const auto dot = e.find('.');
            probe.AddChange(std::stoi(e.substr(1, dot - 1)), std::stoi(e.substr(dot + 1)));
        } else {
            probe.DeleteChange(std::stoi(e.substr(1)));
        }
    }
    probe.FlushPending();
    EXPECT_EQ(Records(probe), GetParam().Expected);
}

const TMergeCase MERGE_CASES[] = {
    {"AddsAtOnePlaceJoin", "a3.5 a3.6 a3.7", {Add(3, 5, 3)}},
    {"AddsElsewhereSplit", "a3.5 a4.6 a4.8", {Add(3, 5, 1), Add(4, 6, 1), Add(4, 8, 1)}},
    {"DeletesInARowJoin", "d2 d3 d5", {Del(2, 2), Del(5, 1)}},
    {"DeletionsPairWithPendingAdds", "a0.0 a0.1 a0.2 d0 d1", {Mdf(0, 0, 2), Add(2, 2, 1)}},
    {"DeletionsBeyondThePairs", "a0.0 d0 d1 d2", {Mdf(0, 0, 1), Del(1, 2)}},
    {"DeletionElsewhereEndsTheAdds", "a1.1 d3", {Add(1, 1, 1), Del(3, 1)}},
    {"AddElsewhereEndsTheDeletes", "d1 d2 a5.4", {Del(1, 2), Add(5, 4, 1)}},
    {"InsertionTakesThePlaceOfAPendingDeletion", "d4 d5 a4.7", {Mdf(4, 7, 1), Del(5, 1)}},
    {"ModifiedRunEndsBeforeTheNextAdds", "a0.0 d0 a2.1 d2",
     {Mdf(0, 0, 1), Mdf(2, 1, 1)}},
};

INSTANTIATE_TEST_SUITE_P(Rules, TDiffMerging, testing::ValuesIn(MERGE_CASES),
                         [](const testing::TestParamInfo<TMergeCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
