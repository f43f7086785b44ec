// A history whose check file is damaged or stale is not condemned on its word: opening the
// project proves the versions by their recorded checksums, keeps the old check file aside
// and writes one that describes the history; only versions that fail their proof become
// unrebuildable, and a rebuild is never wrong.
#include "repository/RepoTestSupport.h"

#include "diff/DiffReport.h"

#include "repository/ERepositoryError.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <functional>

namespace {

bool HasKeptAside(const std::string& folder, const std::string& name)
{
    bool found = false;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            found = found || std::string(e->d_name).rfind(name + ".unreadable-", 0) == 0;
        closedir(dir);
    }
    return found;
}

// A text file added and changed twice; the check file as it was after the second check-in.
struct TThreeCheckIns {
    TRepoSandbox Box;
    TProject* P = nullptr;
    int32_t Id = 0;
    TExpectedVersions Expected;
    std::string CheckAfterTwo;

    TThreeCheckIns()
    {
        P = Box.OpenNewProject();
        Id = Box.AddWorkFiles(P, {{"t.txt", "one\n"}}).front();
        const std::vector<std::string> versions = {"one\n", "one\ntwo\n", "1\ntwo\nthree\n"};
        P->CheckIn({Id}, {"add"}, false);
        Expected.CheckIn({{Id, {std::nullopt, versions[0]}}});
        for (size_t v = 1; v < versions.size(); ++v) {
            if (v == 2)
                CheckAfterTwo = ReadTestFile(P->HistoryCheckPath());
            P->CheckOut({Id});
            WriteTestFile(Box.WorkFile("t.txt"), versions[v]);
            P->CheckIn({Id}, {"change"}, false);
            Expected.CheckIn({{Id, {versions[v - 1], versions[v]}}});
        }
    }

    TProject* Reopen()
    {
        Box.Restart();
        EXPECT_TRUE(Box.Root->OpenProject("Demo"));
        P = Box.Root->Current();
        return P;
    }
};

} // namespace

TEST(HistoryCheck, ACheckFileThatDisagreesIsJudgedByTheVersions)
{
    struct Case {
        const char* name;
        std::function<void(TThreeCheckIns&)> damage;
        int32_t rebuildableFrom; // after the project was opened
        bool checkFileKeptAside; // always, as it stands
    };
    const Case cases[] = {
        {"a flipped bit in the check file",
         [](TThreeCheckIns& t) {
             std::string check = ReadTestFile(t.P->HistoryCheckPath());
             check[check.size() / 2] ^= 0x01;
             WriteTestFile(t.P->HistoryCheckPath(), check);
         },
         0, true},
        {"the check file of an earlier check-in",
         [](TThreeCheckIns& t) { WriteTestFile(t.P->HistoryCheckPath(), t.CheckAfterTwo); }, 0, true},
        {"an empty check file", [](TThreeCheckIns& t) { WriteTestFile(t.P->HistoryCheckPath(), ""); }, 0, true},
        {"a sound report of other content in the second check-in",
         [](TThreeCheckIns& t) {
             TpjHistory* h = t.P->Histories(1);
             TpjHisRec record = h->Record(0);
             record.Action = "Change" + MakeDiffReportFromText("zero\n", "one\ntwo\n");
             h->ClearRecords();
             h->AddRecord(record);
             std::string history, check;
             t.P->BuildHistoryFiles(history, check);
             WriteTestFile(t.P->HistoryPath(), history); // the check file stays as it was
         },
         2, true},
    };
    for (const Case& c : cases) {
        TThreeCheckIns t;
        c.damage(t);
        TProject* p = t.Reopen();
        ASSERT_TRUE(p) << c.name;
        ASSERT_EQ(p->HistoryCount(), 3) << c.name;
        EXPECT_EQ(p->RebuildableFrom(), c.rebuildableFrom) << c.name;
        EXPECT_EQ(t.Expected.Verify(p, static_cast<size_t>(c.rebuildableFrom)), "") << c.name;
        EXPECT_EQ(HasKeptAside(p->ProjectFolder(), "History.chk"), c.checkFileKeptAside) << c.name;
        // Older versions are refused, never given wrong.
        for (int32_t h = 0; h < c.rebuildableFrom; ++h) {
            bool isText = true;
            EXPECT_THROW(p->GetVersion(p->Histories(h), t.Id, true, isText), ERepositoryError) << c.name;
        }

        // The check file now describes the history, and the next check-in keeps what is sound
        // rebuildable.
        p = t.Reopen();
        EXPECT_EQ(p->HistoryCheckState(), TProject::THistoryCheck::Agrees) << c.name;
        ASSERT_TRUE(p->CheckOut({t.Id})) << c.name;
        WriteTestFile(t.Box.WorkFile("t.txt"), "four\n");
        ASSERT_TRUE(p->CheckIn({t.Id}, {}, false)) << c.name;
        t.Expected.CheckIn({{t.Id, {"1\ntwo\nthree\n", "four\n"}}});
        p = t.Reopen();
        EXPECT_EQ(p->RebuildableFrom(), c.rebuildableFrom) << c.name;
        EXPECT_EQ(t.Expected.Verify(p, static_cast<size_t>(c.rebuildableFrom)), "") << c.name;
    }
}
