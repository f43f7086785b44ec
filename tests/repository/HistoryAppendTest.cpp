// A check-in adds its record to the history file in place, and commands read the check-ins
// a record at a time without bringing their reports into memory: the files on disk stay byte
// for byte what a whole rewrite from the check-ins in memory gives, a patch that does not fit
// the file it names is never written into it, and an action left in the file is given as it
// was read or not at all.
#include "repository/RepoTestSupport.h"

#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "repository/THistoryAppend.h"
#include "repository/TRepoLock.h"
#include "repository/TXxHash64.h"

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

ino_t InodeOf(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// What the whole rewrite gives for the project as another root reads it from disk, every
// action brought into memory first (as every check-in was held before).
void WholeRewriteOf(TRepoSandbox& box, std::string& history, std::string& check)
{
    TScriptedPrompter prompter;
    TProjects root(box.Program(), &prompter);
    root.LoadCatalogue();
    ASSERT_TRUE(root.OpenProject("Demo"));
    TProject* p = root.Current();
    ASSERT_EQ(p->HistoryCheckState(), TProject::THistoryCheck::Agrees);
    for (int32_t i = 0; i < p->HistoryCount(); ++i)
        p->Histories(i)->Records();
    p->BuildHistoryFiles(history, check);
}

// A text file added and changed; the change's action as written, and the project read again.
void AddAndChange(TRepoSandbox& box, int32_t& id, std::string& action)
{
    TProject* p = box.OpenNewProject();
    id = box.AddWorkFiles(p, {{"t.txt", "one\n"}}).front();
    ASSERT_TRUE(p->CheckIn({id}, {"add"}, false));
    ASSERT_TRUE(p->CheckOut({id}));
    WriteTestFile(box.WorkFile("t.txt"), "one\ntwo\n");
    ASSERT_TRUE(p->CheckIn({id}, {"change"}, false));
    action = p->Histories(1)->Record(0).Action;
    ASSERT_EQ(action.substr(0, 6), "Change");
    box.Restart();
    ASSERT_TRUE(box.Root->OpenProject("Demo"));
}

} // namespace

TEST(HistoryAppend, CheckInsWrittenInPlaceEqualTheWholeRewrite)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    const std::vector<int32_t> ids =
        box.AddWorkFiles(p, {{"a.c", "int a;\r\n"}, {"b.bin", std::string("\x00\x01", 2)}, {"c.txt", "c\n"}});
    TExpectedVersions expected;
    ASSERT_TRUE(p->CheckIn(ids, {"import", "two lines"}, false));
    expected.CheckIn({{ids[0], {std::nullopt, "int a;\r\n"}},
                      {ids[1], {std::nullopt, std::string("\x00\x01", 2)}},
                      {ids[2], {std::nullopt, "c\n"}}});
    std::string a = "int a;\r\n", bin = std::string("\x00\x01", 2);
    int appended = 0;
    // Twelve more: reports, backups, an empty comment, a deletion, and the count growing from
    // nine to ten (the header's length changes: that one is written whole).
    for (int k = 2; k <= 13; ++k) {
        p = box.Root->Current();
        const ino_t before = InodeOf(p->HistoryPath());
        std::map<int32_t, TExpectedVersions::TVersions> entries;
        std::vector<int32_t> touched;
        if (k == 7) {
            ASSERT_TRUE(p->DeleteFile(ids[2]));
            touched.push_back(ids[2]);
            entries[ids[2]] = {"c\n", std::nullopt};
        } else if (k % 3 == 0) {
            ASSERT_TRUE(p->CheckOut({ids[1]}));
            const std::string next = bin + std::string(1, static_cast<char>(k));
            WriteTestFile(box.WorkFile("b.bin"), next);
            touched.push_back(ids[1]);
            entries[ids[1]] = {bin, next};
            bin = next;
        } else {
            ASSERT_TRUE(p->CheckOut({ids[0]}));
            const std::string next = a + "int x" + std::to_string(k) + ";\r\n";
            WriteTestFile(box.WorkFile("a.c"), next);
            touched.push_back(ids[0]);
            entries[ids[0]] = {a, next};
            a = next;
        }
        ASSERT_TRUE(p->CheckIn(touched, k % 4 ? std::vector<std::string>{"step " + std::to_string(k)}
                                             : std::vector<std::string>{},
                               false));
        expected.CheckIn(entries);
        // Written in place keeps the file (its inode); only the count's growing to two digits
        // needs a new one.
        const bool inPlace = InodeOf(p->HistoryPath()) == before;
        EXPECT_EQ(inPlace, k != 10) << "check-in " << k;
        appended += inPlace ? 1 : 0;

        std::string history, check;
        // As the check-in left them: reading them may repair them.
        const std::string onDisk = ReadTestFile(p->HistoryPath());
        const std::string checkOnDisk = ReadTestFile(p->HistoryCheckPath());
        WholeRewriteOf(box, history, check);
        EXPECT_EQ(onDisk, history) << "check-in " << k;
        EXPECT_EQ(checkOnDisk, check) << "check-in " << k;
        // Every second check-in goes on from the project in memory, which the one before
        // wrote, the others from the project read again.
        if (k % 2 == 0) {
            box.Restart();
            ASSERT_TRUE(box.Root->OpenProject("Demo"));
        }
    }
    EXPECT_EQ(appended, 11);
    p = box.Root->Current();
    EXPECT_EQ(p->HistoryCheckState(), TProject::THistoryCheck::Agrees);
    EXPECT_EQ(expected.Verify(p), "");
}

TEST(HistoryAppend, ChecksInsReadWithoutTheirReportsGiveTheSameEntriesAndBytes)
{
    TRepoSandbox box;
    int32_t id = 0;
    std::string action;
    ASSERT_NO_FATAL_FAILURE(AddAndChange(box, id, action));
    const TpjHistory* read = box.Root->Current()->Histories(1);
    // Asked for in pieces, the action is the one written.
    EXPECT_EQ(read->ActionWord(0), "Change");
    EXPECT_EQ(read->ActionOf(0), action);
    // Compared while in the file's bytes on both sides, on one side, or changed.
    TpjHistory copy = *read;
    EXPECT_TRUE(copy.SameAs(*read));
    copy.Records();
    EXPECT_TRUE(copy.SameAs(*read));
    EXPECT_TRUE(read->SameAs(copy));
    TpjHisRec changed = copy.Record(0);
    changed.Action += "Add,9,x\r\n";
    copy.ClearRecords();
    copy.AddRecord(changed);
    EXPECT_FALSE(read->SameAs(copy));
    // Written out before and after its action was brought into memory: the bytes it was read
    // from, the last record of the file.
    TMemoryStream lazy, eager;
    read->SaveToStream(lazy);
    EXPECT_EQ(read->Record(0).Action, action);
    read->SaveToStream(eager);
    const std::string file = ReadTestFile(box.Root->Current()->HistoryPath());
    ASSERT_GT(file.size(), lazy.Size());
    EXPECT_EQ(file.substr(file.size() - lazy.Size()), lazy.Data());
    EXPECT_EQ(eager.Data(), lazy.Data());
}

TEST(HistoryAppend, APatchIsAppliedAgainAsOftenAsNeededButNeverToAnotherFile)
{
    TTempFolder tmp;
    const std::string path = tmp / "History.bin";
    const std::string header = "HEAD3", records = "record-one|record-two|";
    const std::string old = "HEAD2" + records;
    THistoryAppend patch;
    patch.Offset = old.size();
    patch.Header = header;
    patch.Tail = "record-three|";
    patch.GuardLength = 11; // "record-two|"
    patch.GuardHash = TXxHash64::Hash("record-two|");
    const std::string done = header + records + patch.Tail;

    THistoryAppend loaded;
    ASSERT_TRUE(loaded.Load(patch.Save()));
    std::string damaged = patch.Save();
    damaged[damaged.size() / 2] ^= 0x20;
    EXPECT_FALSE(THistoryAppend().Load(damaged));

    struct Case {
        const char* name;
        std::string onDisk;
        bool applies;
        std::string after;
    };
    const Case cases[] = {
        {"the file the patch was made for", old, true, done},
        {"applied before", done, true, done},
        {"stopped after part of the record", old + "reco", true, done},
        {"stopped after the header", header + records + "record-th", true, done},
        {"another last record", "HEAD2record-one|record-2wo|", false, "HEAD2record-one|record-2wo|"},
        {"shorter than the old end", "HEAD2record-one|", false, "HEAD2record-one|"},
    };
    for (const Case& c : cases) {
        WriteTestFile(path, c.onDisk);
        EXPECT_EQ(loaded.ApplyTo(path), c.applies) << c.name;
        EXPECT_EQ(ReadTestFile(path), c.after) << c.name;
    }

    // Never through a link in the history file's place, and no history file made anew.
    const std::string elsewhere = tmp / "elsewhere";
    WriteTestFile(elsewhere, old);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_FALSE(loaded.ApplyTo(path));
    EXPECT_FALSE(platform::PathExists(path));
    ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
    EXPECT_FALSE(loaded.ApplyTo(path));
    EXPECT_EQ(ReadTestFile(elsewhere), old);
}

TEST(HistoryAppend, AnActionLeftInTheFileIsGivenAsReadOrNotAtAll)
{
    TRepoSandbox box;
    int32_t id = 0;
    std::string action;
    ASSERT_NO_FATAL_FAILURE(AddAndChange(box, id, action));
    const TpjHistory* read = box.Root->Current()->Histories(1);

    // Another process adds a check-in (in place) and then the file is written whole (a new
    // file by a rename): the history read keeps giving the bytes it read.
    {
        TScriptedPrompter prompter;
        TProjects other(box.Program(), &prompter);
        other.LoadCatalogue();
        ASSERT_TRUE(other.OpenProject("Demo"));
        ASSERT_TRUE(other.Current()->CheckOut({id}));
        WriteTestFile(box.WorkFile("t.txt"), "three\n");
        ASSERT_TRUE(other.Current()->CheckIn({id}, {"third"}, false));
        other.Current()->SaveHistory();
    }
    EXPECT_EQ(read->ActionOf(0), action);

    // The file it reads cut short: a file error, never a wrong action.
    box.Restart();
    ASSERT_TRUE(box.Root->OpenProject("Demo"));
    read = box.Root->Current()->Histories(1);
    ASSERT_EQ(::truncate(box.Root->Current()->HistoryPath().c_str(), 200), 0);
    EXPECT_THROW(read->ActionOf(0), platform::EFileError);
    EXPECT_THROW(read->Record(0), platform::EFileError);
}

// Read without the lock while another process extends the history (its new record written,
// its count not yet), the history looks damaged: that reading is not taken for the file's
// state, so the next look reads it again. Read under the lock, what is read is what is there.
TEST(HistoryAppend, AHistoryThatLooksDamagedWithoutTheLockIsReadAgain)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    const auto ids = box.AddWorkFiles(p, {{"a.c", "one\n"}});
    ASSERT_TRUE(p->CheckIn(ids, {"first"}, false));
    const std::string first = ReadTestFile(p->HistoryPath());
    ASSERT_TRUE(p->CheckOut(ids));
    WriteTestFile(box.WorkFile("a.c"), "one\ntwo\n");
    ASSERT_TRUE(p->CheckIn(ids, {"second"}, false));
    const std::string second = ReadTestFile(p->HistoryPath());
    // The first file's header (count 1) before both records: the moment between the two
    // writes of an in-place extension.
    ASSERT_NE(second.substr(0, first.size()), first); // the counts differ
    const std::string between = first + second.substr(first.size());
    ASSERT_EQ(between.size(), second.size());
    for (const bool locked : {false, true}) {
        WriteTestFile(p->HistoryPath(), between);
        {
            std::unique_ptr<TRepoLock::TGuard> lock;
            if (locked)
                lock = std::make_unique<TRepoLock::TGuard>(box.Root->Lock());
            p->LoadHistory();
        }
        EXPECT_FALSE(p->HistoryReadWhole()) << locked;
        EXPECT_EQ(p->HistoryChangedOnDisk(), !locked) << locked;
    }
    // Once the count is written too, the history is read whole again.
    WriteTestFile(p->HistoryPath(), second);
    p->LoadHistory();
    EXPECT_TRUE(p->HistoryReadWhole());
    EXPECT_EQ(p->HistoryCount(), 2);
    EXPECT_FALSE(p->HistoryChangedOnDisk());
}
