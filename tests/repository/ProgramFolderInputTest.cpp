// The program folder's own files are input: a lock file, a check-in journal, a stored name
// in the catalogue or a backup path in a history that leads out of the repository is
// refused as damage and never acted on.
#include "repository/RepoTestSupport.h"

#include "repository/ERepositoryError.h"
#include "repository/TCheckInJournal.h"
#include "repository/THistoryAppend.h"
#include "repository/TXxHash64.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

using namespace platform;

namespace {

// A folder beside the program folder with a read-only file in it, as a target of planted
// paths; its snapshot tells whether anything there changed.
struct TOutside {
    std::string Folder;
    TFolderSnapshot Before;

    explicit TOutside(const TTempFolder& tmp) : Folder(tmp / "outside/")
    {
        CreateFolder(Folder);
        WriteTestFile(Folder + "victim", "precious\n", 0444);
        WriteTestFile(Folder + "chosen", "planted\n", 0644);
        Before = TFolderSnapshot::Take(Folder);
    }
    std::string Changes() const { return TFolderSnapshot::Take(Folder).Differences(Before); }
};

bool HasEntryStartingWith(const std::string& folder, const std::string& prefix)
{
    bool found = false;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            found = found || std::string(e->d_name).compare(0, prefix.size(), prefix) == 0;
        closedir(dir);
    }
    return found;
}

} // namespace

TEST(ProgramFolderInput, ALinkInPlaceOfTheLockFileIsNotFollowed)
{
    TRepoSandbox box;
    TOutside outside(box.Tmp);
    box.Root->LoadCatalogue();
    ::unlink(box.Root->LockFile().c_str());
    ASSERT_EQ(::symlink((outside.Folder + "victim").c_str(), box.Root->LockFile().c_str()), 0);
    EXPECT_THROW(box.Root->AddProject("Demo"), ERepositoryError);
    EXPECT_EQ(outside.Changes(), "");
    EXPECT_EQ(box.Root->Count(), 0);
    // A missing lock file is made new, and then used.
    ::unlink(box.Root->LockFile().c_str());
    EXPECT_TRUE(box.Root->AddProject("Demo"));
    EXPECT_TRUE(FileExists(box.Root->LockFile()));
}

TEST(ProgramFolderInput, AJournalThatLeadsOutOfTheRepositoryIsNotActedOn)
{
    using TStep = TCheckInJournal::TStep;
    struct Case {
        const char* name;
        std::vector<TCheckInJournal::TEntry> entries; // "<out>" stands for the outside folder,
                                                      // "<p>" for the project folder
    };
    const Case cases[] = {
        {"rename over a file elsewhere", {{TStep::Rename, "<out>chosen", "<out>victim"}}},
        {"target leads out by ..", {{TStep::Rename, "<p>.1.qvtmp-1", "<p>../../../outside/victim"}}},
        {"temporary file elsewhere", {{TStep::Rename, "<out>chosen", "<p>0"}}},
        {"a sound rename, then one out", {{TStep::Rename, "<p>.1.qvtmp-1", "<p>1"}, {TStep::Rename, "<out>chosen", "<out>victim"}}},
        {"attributes of a file elsewhere", {{TStep::MakeWritable, "<out>victim", ""}}},
        {"a record appended to a file elsewhere", {{TStep::Append, "<out>victim", "<patch>"}}},
    };
    // A patch that would fit the victim.
    THistoryAppend patch;
    patch.Offset = 9;
    patch.Tail = "appended\n";
    patch.GuardLength = 9;
    patch.GuardHash = TXxHash64::Hash("precious\n");
    for (const Case& c : cases) {
        TRepoSandbox box;
        TOutside outside(box.Tmp);
        TProject* p = box.OpenNewProject();
        ASSERT_TRUE(p);
        const std::string project = p->ProjectFolder();
        WriteTestFile(project + ".1.qvtmp-1", "new stored copy\n");
        TCheckInJournal journal;
        for (TCheckInJournal::TEntry e : c.entries) {
            for (std::string* s : {&e.A, &e.B}) {
                if (s->rfind("<out>", 0) == 0)
                    *s = outside.Folder + s->substr(5);
                else if (s->rfind("<p>", 0) == 0)
                    *s = project + s->substr(3);
                else if (*s == "<patch>")
                    *s = patch.Save();
            }
            journal.Entries.push_back(e);
        }
        journal.Write(project + TCheckInJournal::FileName);

        box.Restart(); // recovery runs before the catalogue is read
        EXPECT_EQ(outside.Changes(), "") << c.name;
        EXPECT_FALSE(FileExists(project + "1")) << c.name; // no part of it was carried out
        EXPECT_FALSE(FileExists(project + TCheckInJournal::FileName)) << c.name;
        if (c.entries.front().Step == TStep::Rename)
            EXPECT_TRUE(HasEntryStartingWith(project, std::string(TCheckInJournal::FileName) + ".unreadable-"))
                << c.name;
    }
}

TEST(ProgramFolderInput, AStoredNameLeadingOutOfTheRepositoryIsDamage)
{
    TRepoSandbox box;
    TOutside outside(box.Tmp);
    TProject* p = box.OpenNewProject();
    ASSERT_TRUE(p);
    const int32_t id = box.AddWorkFiles(p, {{"a.c", "a\n"}}).front();
    // A catalogue whose stored name leads to a file outside (written as a sound catalogue,
    // check file and all, so only the name is wrong).
    p->FindFile(id)->StoredName = "0\\..\\..\\..\\outside\\victim";
    box.Root->SaveCatalogue();

    box.Restart();
    EXPECT_TRUE(box.Root->CatalogueUnreadable());
    // Whatever was loaded, undoing and deleting its files touches nothing outside.
    for (int32_t i = 0; i < box.Root->Count(); ++i) {
        TProject* loaded = box.Root->Projects(i);
        for (int32_t f = 0; f < loaded->FileCount(); ++f) {
            loaded->UndoCheckOut({loaded->Files(f)->Id});
        }
    }
    EXPECT_EQ(outside.Changes(), "");
}

TEST(ProgramFolderInput, ABackupPathOutsideTheRepositoryIsNotRead)
{
    TRepoSandbox box;
    TOutside outside(box.Tmp);
    TProject* p = box.OpenNewProject();
    ASSERT_TRUE(p);
    const std::vector<int32_t> ids = box.AddWorkFiles(p, {{"b.bin", std::string("\0\1", 2)}});
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    ASSERT_TRUE(p->CheckOut(ids));
    WriteTestFile(box.WorkFile("b.bin"), std::string("\0\2", 2));
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    // The backup path of the change points at a file outside; without a check file there
    // is no checksum to refuse the result by.
    TpjHistory* change = p->Histories(1);
    const std::string action = change->Record(0).Action;
    ASSERT_EQ(action.compare(0, 12, "ChangeBackup"), 0);
    TpjHisRec planted = change->Record(0);
    planted.Action = "ChangeBackup" + outside.Folder + "chosen";
    change->ClearRecords();
    change->AddRecord(planted);
    change->Sums.clear();
    p->SaveHistory();
    ::unlink(p->HistoryCheckPath().c_str());
    p->LoadHistory();

    bool isText = false;
    std::optional<std::string> got;
    EXPECT_THROW(got = p->GetVersion(p->Histories(1), ids[0], true, isText), ERepositoryError);
    EXPECT_FALSE(got.has_value());
    // A backup recorded under an older program folder is still found in the project folder.
    planted.Action = "ChangeBackup/old/program/database/0/" + ExtractFileName(action.substr(12));
    change = p->Histories(1);
    change->ClearRecords();
    change->AddRecord(planted);
    EXPECT_EQ(p->GetVersion(change, ids[0], true, isText), std::string("\0\1", 2));
}
