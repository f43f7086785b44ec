#include "repository/TTextRebuild.h"

#include "diff/DiffReport.h"
#include "repository/TProject.h"

#include <gtest/gtest.h>

#include <random>

// A walk over many reports keeps lines between steps; it must give exactly what the
// step-by-step rebuild gives (the one each check-in verified), whatever the line ends.
TEST(TextRebuild, AChainOfReportsEqualsTheStepByStepRebuild)
{
    std::mt19937 random(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    bool roundCrLf = false;
    auto text = [&]() {
        static const char* lines[] = {"a", "b", "", "c d", "e,f"};
        // Mostly one line end per round, so that reports follow each other.
        const char* eol = (pick(5) ? roundCrLf : pick(2)) ? "\r\n" : "\n";
        std::string t;
        int n = pick(5);
        for (int i = 0; i < n; ++i)
            t += std::string(lines[pick(5)]) + (i + 1 < n || pick(2) ? eol : "");
        return t;
    };
    int chainedSteps = 0;
    for (int round = 0; round < 400; ++round) {
        roundCrLf = pick(2);
        bool previousWasReport = false;
        std::vector<std::string> versions;
        for (int i = 0; i < 8; ++i)
            versions.push_back(text());
        std::vector<std::string> reports;
        for (size_t k = 0; k + 1 < versions.size(); ++k)
            reports.push_back(MakeDiffReportFromText(versions[k], versions[k + 1]));
        std::string stepwise = versions.back();
        TTextRebuild chained;
        chained.SetContent(versions.back());
        for (size_t k = reports.size(); k-- > 0;) {
            // As in the store: a report that does not give the old text back is replaced
            // by a whole copy of it.
            if (TProject::RebuildFromReport(versions[k + 1], reports[k]) == versions[k]) {
                stepwise = TProject::RebuildFromReport(stepwise, reports[k]);
                chained.ApplyReport(reports[k]);
                chainedSteps += previousWasReport;
                previousWasReport = true;
            } else {
                previousWasReport = false;
                stepwise = versions[k];
                chained.SetContent(versions[k]);
            }
            ASSERT_EQ(stepwise, versions[k]);
            if (round % 2 == 0) { // reading in between must not change the walk
                ASSERT_EQ(chained.Content(), stepwise) << "round " << round << " step " << k;
            }
        }
        ASSERT_EQ(chained.Content(), stepwise) << "round " << round;
    }
    RecordProperty("ChainedSteps", chainedSteps);
    EXPECT_GT(chainedSteps, 400); // the walk did follow reports with reports
}

// A long walk whose reports add up to many times the text: the lines are moved into one
// written text now and then, and every step still gives exactly the version before it.
TEST(TextRebuild, ALongWalkGivesEveryVersionAfterItsReportsAreLetGo)
{
    std::mt19937 random(11);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (const char* eol : {"\n", "\r\n"}) {
        std::vector<std::string> lines;
        for (int i = 0; i < 20; ++i)
            lines.push_back("line " + std::to_string(i));
        auto join = [&] {
            std::string t;
            for (const std::string& line : lines)
                t += line + eol;
            return t;
        };
        std::vector<std::string> versions = {join()};
        size_t reportBytes = 0, largest = 0;
        std::vector<std::string> reports;
        for (int k = 0; k < 120; ++k) {
            // Long changed lines make the reports large beside the text.
            for (int change = 0; change < 3; ++change)
                lines[static_cast<size_t>(pick(20))] =
                    std::string(2000 + static_cast<size_t>(pick(500)), static_cast<char>('a' + (k + change) % 26));
            if (pick(3) == 0)
                lines.insert(lines.begin() + pick(static_cast<int>(lines.size())), "new " + std::to_string(k));
            versions.push_back(join());
            reports.push_back(MakeDiffReportFromText(versions[versions.size() - 2], versions.back()));
            reportBytes += reports.back().size();
            largest = std::max(largest, versions.back().size());
        }
        ASSERT_GT(reportBytes, 2 * largest + (256u << 10)) << "the walk must hold more reports than it keeps";
        TTextRebuild walk;
        walk.SetContent(versions.back());
        for (size_t k = reports.size(); k-- > 0;) {
            walk.ApplyReport(reports[k]);
            if (k % 7 == 0)
                ASSERT_EQ(walk.Content(), versions[k]) << "step " << k;
        }
        EXPECT_EQ(walk.Content(), versions.front());
    }
}

// The check-in's test of a report compares the rebuilt text as it is produced; it must agree
// with writing the rebuilt text out and comparing, for the right text and for texts that
// differ from it by a byte, a line end or a final line end.
TEST(TextRebuild, StepGivesAgreesWithTheWrittenRebuild)
{
    std::mt19937 random(11);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto text = [&]() {
        static const char* lines[] = {"a", "b", "", "c d"};
        static const char* ends[] = {"\n", "\r\n", "\r"};
        std::string t;
        const int n = pick(6);
        const char* eol = ends[pick(3)];
        for (int i = 0; i < n; ++i)
            t += std::string(lines[pick(4)]) + (i + 1 < n || pick(2) ? (pick(8) ? eol : ends[pick(3)]) : "");
        return t;
    };
    int fits = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string before = text(), after = text();
        std::string report = MakeDiffReportFromText(before, after);
        if (round % 7 == 0 && !report.empty())
            report.erase(report.size() / 2, 1); // a damaged report
        std::vector<std::string> candidates = {before, before + "\n", before.substr(0, before.size() / 2)};
        if (!before.empty()) {
            candidates.push_back(before.substr(0, before.size() - 1));
            std::string flipped = before;
            flipped[static_cast<size_t>(pick(static_cast<int>(before.size())))] ^= 1;
            candidates.push_back(flipped);
        }
        for (const std::string& expected : candidates) {
            bool written = false, streamed = false;
            try {
                written = TProject::RebuildFromReport(after, report) == expected;
            } catch (const std::exception&) {
                written = false;
            }
            try {
                streamed = TTextRebuild::StepGives(after, report, expected);
            } catch (const std::exception&) {
                streamed = false;
            }
            ASSERT_EQ(streamed, written) << "round " << round;
            fits += written;
        }
    }
    EXPECT_GT(fits, 1000); // most reports did give their text back
}
