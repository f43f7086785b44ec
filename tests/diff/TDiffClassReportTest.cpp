// The difference report: its lines for the documented examples, the way it is applied, and
// the rules that stop or fail its application.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "diff/DiffReport.h"
#include "diff/EConvertError.h"
#include "diff/EStringListError.h"
#include "diff/TDiffClass.h"
#include "diff/TLineIndex.h"
#include "diff/TextLines.h"

namespace {

using TLines = std::vector<std::string>;

// One comparison: the report built from Before against After, which applied to After must give
// Before back.
struct TReportCase {
    const char* Name;
    TLines Before;
    TLines After;
    TLines Report;
};

class TReportBuild : public testing::TestWithParam<TReportCase> {};

TEST_P(TReportBuild, LinesAndRoundTrip)
{
    const TReportCase& c = GetParam();
    TDiffClass dc(c.Before, c.After);
    const TLines report = dc.BuildReport();
    EXPECT_EQ(report, c.Report);

    TLines target = c.After;
    // Applying the report turns After back into Before. Take DeletedThenAdded: the Add lines are
    // undone first, from last to first, so removing index 3 turns a,b,c,Y into a,b,c. The Del
    // lines are then inserted in order, so X at 0 gives X,a,b,c.
    TDiffClass::ApplyReport(target, report);
    EXPECT_EQ(target, c.Before);
}

// Each report line is keyword, comma, index, comma, and then the text with no quoting, so commas
// in the text survive (CommasInText). The indexes of Add lines count positions in After.
const TReportCase REPORT_CASES[] = {
    {"EqualTexts", {"a", "b"}, {"a", "b"}, {}},
    {"Added", {"a", "b", "c"}, {"a", "x", "b", "c"}, {"Add,1,x"}},
    {"Deleted", {"a", "b", "c"}, {"a", "c"}, {"Del,1,b"}},
    {"ModifiedCarriesOldText", {"a", "b"}, {"a", "B"}, {"Mdf,1,b"}},
    {"CommasInText", {"p", "q", "r", "x, y", "z"}, {"p", "q", "r", "x,y", "z"},
     {"Mdf,3,x, y"}},
    {"AddedAroundOneLine", {"a"}, {"x", "a", "y"}, {"Add,0,x", "Add,2,y"}},
    {"ModifiedAndAddedRest", {"a", "b"}, {"c", "d", "e"}, {"Mdf,0,a", "Mdf,1,b", "Add,2,e"}},
    {"DeletedThenAdded", {"X", "a", "b", "c"}, {"a", "b", "c", "Y"}, {"Del,0,X", "Add,3,Y"}},
    {"AfterEmptied", {"a", "", "c"}, {}, {"Del,0,a", "Del,1,", "Del,2,c"}},
    {"BeforeEmpty", {}, {"a", "b"}, {"Add,0,a", "Add,1,b"}},
    {"EmptyLineAdded", {"a", "b"}, {"a", "", "b"}, {"Add,1,"}},
};

// The test name comes from Name, so each Name must be unique and made only of letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Examples, TReportBuild, testing::ValuesIn(REPORT_CASES),
                         [](const testing::TestParamInfo<TReportCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(TDiffClass, BuildReportReplacesTheGivenList)
{
    TDiffClass dc({"a", "b", "c"}, {"a", "c"});
    TLines report{"old line"};
    // The given list is cleared before the report is written into it, so "old line" does not
    // survive.
    dc.BuildReport(report);
    EXPECT_EQ(report, TLines{"Del,1,b"});
}

TEST(TDiffClass, DefaultHasNoLines)
{
    TDiffClass dc;
    EXPECT_TRUE(dc.Lines1.empty());
    EXPECT_TRUE(dc.Lines2.empty());
    // With both sides empty, Execute still succeeds and records no change.
    EXPECT_TRUE(dc.Execute());
    EXPECT_EQ(dc.Diff.ChangeCount(), 0);
}

// Reports applied as they are, including malformed ones.
struct TApplyCase {
    const char* Name;
    TLines Target;
    TLines Report;
    TLines Expected;
};

class TReportApply : public testing::TestWithParam<TApplyCase> {};

TEST_P(TReportApply, EditsTarget)
{
    TLines target = GetParam().Target;
    TDiffClass::ApplyReport(target, GetParam().Report);
    EXPECT_EQ(target, GetParam().Expected);
}

// Worked cases: AddedOutOfOrder runs backwards, so Add,0,b removes p (giving q,r) and then Add,1,a
// removes r, leaving q. In InsertBeforeBuiltPart the Del lines run forwards: x goes in at 2
// (a,b,x), then y at 0 (y,a,b,x). InsertAtEnd shows that a Del index may equal the list size.
const TApplyCase APPLY_CASES[] = {
    {"AddedRemovedLastFirst", {"x", "a", "y"}, {"Add,0,x", "Add,2,y"}, {"a"}},
    {"TextAfterSecondComma", {"a"}, {"Mdf,0,x, y,, z"}, {"x, y,, z"}},
    {"InsertAtEnd", {"a"}, {"Del,1,b"}, {"a", "b"}},
    // A line whose first comma is not the fourth character stops everything at once; edits
    // of the lines after it (already done, the first pass runs backwards) stay.
    {"CommaNotFourthStopsAll", {"x", "a", "y"}, {"Add,0,x", "Modify,1,b", "Add,2,y"},
     {"x", "a"}},
    {"NoCommaStopsAll", {"a", "b"}, {"Del,0,p", "Mdf"}, {"a", "b"}},
    {"UnknownKeywordStopsSecondPass", {"a", "b"}, {"Del,0,p", "Xyz,1,q", "Del,2,r"},
     {"p", "a", "b"}},
    {"KeywordIsCaseSensitive", {"a", "b"}, {"del,0,p", "Del,0,q"}, {"a", "b"}},
    // Indexes out of their usual order are applied to the list as it stands at each step.
    {"AddedOutOfOrder", {"p", "q", "r"}, {"Add,1,a", "Add,0,b"}, {"q"}},
    {"InsertBeforeBuiltPart", {"a", "b"}, {"Del,2,x", "Del,0,y"}, {"y", "a", "b", "x"}},
    {"ModifyBeforeBuiltPart", {"a", "b"}, {"Del,1,x", "Mdf,0,z"}, {"z", "x", "b"}},
};

INSTANTIATE_TEST_SUITE_P(Rules, TReportApply, testing::ValuesIn(APPLY_CASES),
                         [](const testing::TestParamInfo<TApplyCase>& info) {
                             return std::string(info.param.Name);
                         });

// A report that throws; Conversion selects which of the two typed errors is expected.
struct TFailCase {
    const char* Name;
    TLines Target;
    TLines Report;
    bool Conversion; // else an index outside the target
    const char* Message;
    TLines Left; // target after the failure: the edits made before it
};

class TReportFailure : public testing::TestWithParam<TFailCase> {};

TEST_P(TReportFailure, RaisesTypedError)
{
    const TFailCase& c = GetParam();
    TLines target = c.Target;
    try {
        TDiffClass::ApplyReport(target, c.Report);
        // Reached only when ApplyReport returns normally. An exception of any other type is not
        // caught here and fails the test.
        ADD_FAILURE() << "no error raised";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(c.Conversion);
        EXPECT_STREQ(e.what(), c.Message);
    } catch (const EStringListError& e) {
        EXPECT_FALSE(c.Conversion);
        EXPECT_STREQ(e.what(), c.Message);
    }
    // This is checked after either error, so edits made before the failing line are not undone.
    EXPECT_EQ(target, c.Left);
}

// IndexTooLarge fails at conversion, not as out of bounds, because the number does not fit the
// integer type. In BadAddIndexKeepsLaterEdits the backward pass first removes y (giving x,a) and
// then fails on q. InsertPastEnd fails at index 3 with a list of size 2, while an insert at the
// size itself is allowed.
const TFailCase FAIL_CASES[] = {
    {"IndexNotANumber", {"a"}, {"Del,x1,p"}, true, "'x1' is not a valid integer value", {"a"}},
    {"EmptyIndex", {"a"}, {"Mdf,,p"}, true, "'' is not a valid integer value", {"a"}},
    {"IndexTooLarge", {"a"}, {"Mdf,99999999999,p"}, true,
     "'99999999999' is not a valid integer value", {"a"}},
    {"BadAddIndexKeepsLaterEdits", {"x", "a", "y"}, {"Add,q,x", "Add,2,y"}, true,
     "'q' is not a valid integer value", {"x", "a"}},
    {"ModifyPastEnd", {"a", "b"}, {"Mdf,2,z"}, false, "List index out of bounds (2)",
     {"a", "b"}},
    {"InsertPastEnd", {"a", "b"}, {"Del,3,z"}, false, "List index out of bounds (3)",
     {"a", "b"}},
    {"NegativeIndex", {"a", "b"}, {"Mdf,-1,z"}, false, "List index out of bounds (-1)",
     {"a", "b"}},
    {"AddPastEnd", {"a", "b"}, {"Add,2,x"}, false, "List index out of bounds (2)", {"a", "b"}},
    {"SecondPassKeepsEarlierEdits", {"a", "b"}, {"Del,0,p", "Mdf,7,q"}, false,
     "List index out of bounds (7)", {"p", "a", "b"}},
};

INSTANTIATE_TEST_SUITE_P(Errors, TReportFailure, testing::ValuesIn(FAIL_CASES),
                         [](const testing::TestParamInfo<TFailCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace

// Following a report over the text in place gives what applying it to a list gives, for
// every report it accepts; it accepts the reports comparisons make, and refuses reports out
// of order or reaching outside the text (those are left to ApplyReport).
TEST(TDiffClass, RestoredLinesFollowTheAppliedReport)
{
    std::mt19937 rng(2718);
    // Gives a uniform value from 0 to n-1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    int accepted = 0, refused = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        // Texts of 0 to 7 lines over the letters a to c, each ending in a newline, so repeated
        // lines are common.
        const int n = pick(8);
        for (int i = 0; i < n; ++i)
            text += std::string(1, static_cast<char>('a' + pick(3))) + "\n";
        std::vector<std::string> report;
        // Even rounds use a report made by a real comparison; odd rounds make random keys with
        // indexes from -1 to 7 in random order, often outside the text or out of order.
        if (round % 2 == 0) {
            std::string before;
            for (int i = pick(8); i > 0; --i)
                before += std::string(1, static_cast<char>('a' + pick(3))) + "\n";
            report = SplitTextLines(MakeDiffReportFromText(before, text));
        } else {
            static const char* const keys[] = {"Add", "Del", "Mdf"};
            for (int k = pick(5); k > 0; --k)
                report.push_back(std::string(keys[pick(3)]) + "," + std::to_string(pick(9) - 1) + ",x" +
                                 std::to_string(k));
        }
        const std::vector<std::string_view> reportViews(report.begin(), report.end());
        std::vector<std::string> followed;
        // ForEachRestoredLine walks the text in place, and a callback that returns true lets it
        // continue.
        const bool takes = TDiffClass::ForEachRestoredLine(TLineIndex(text), reportViews, [&](std::string_view l) {
            followed.emplace_back(l);
            return true;
        });
        std::vector<std::string> applied = SplitTextLines(text);
        // An accepted report must also be accepted by ApplyReport, with exactly the same lines; a
        // refused one must have passed no line to the callback and can only come from the random
        // odd rounds.
        if (takes) {
            ++accepted;
            ASSERT_NO_THROW(TDiffClass::ApplyReport(applied, report)) << "round " << round;
            ASSERT_EQ(followed, applied) << "round " << round;
        } else {
            ++refused;
            ASSERT_TRUE(followed.empty());
            ASSERT_NE(round % 2, 0) << "a report a comparison made was refused, round " << round;
        }
    }
    // Both limits make sure that each branch was exercised many times in the 4000 rounds.
    EXPECT_GT(accepted, 2000);
    EXPECT_GT(refused, 500);
}
