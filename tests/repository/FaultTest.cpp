// Faults injected through the platform layer (permission bits stop nothing for root), with
// "nothing lost" checked on disk.
#include "repository/RepoTestSupport.h"

#include "platform/AtomicWrite.h"
#include "platform/EFileError.h"
#include "platform/IoLayer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace platform;

// Adding two files while the first write to a temporary file fails. The checks show that the
// failure hit a's copy only: a is still added as New with no stored copy, b is stored, and no
// temporary file is left behind.
TEST(Faults, AFailedCopyInAddFilesStillAddsTheFile)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    WriteTestFile(box.WorkFile("a"), "1");
    WriteTestFile(box.WorkFile("b"), "2");
    {
        io::TIoHookGuard hook(io::FailNth(io::TIoKind::Write, 1, ENOSPC, TempMarker));
        // The count is 2 because a failed copy does not stop a file being added to the list.
        EXPECT_EQ(p->AddFiles({box.WorkFile("a"), box.WorkFile("b")}, "Demo\\"), 2);
    }
    EXPECT_EQ(p->Files(0)->State, fsNew);
    EXPECT_FALSE(PathExists(p->StoredPath(0)));
    EXPECT_EQ(ReadTestFile(p->StoredPath(1)), "2");
    EXPECT_TRUE(NamesContaining(p->ProjectFolder(), TempMarker).empty());
    // Its first check-in copies it.
    ASSERT_TRUE(p->CheckIn({0}, {}, false));
    EXPECT_EQ(ReadTestFile(p->StoredPath(0)), "1");
}

// Each case fails one temporary write of f during a check-in that also carries g. f gets no
// history entry and keeps its state, stored copy and backup count, while g is checked in normally.
TEST(Faults, AFailedCopyInCheckInSkipsTheFileAndChangesNothingForIt)
{
    struct Case {
        const char* name;
        std::string before, after; // "" before: the file is New
        int failingTempWrite;      // which of f's temporary files fails (the backup is first)
    } cases[] = {
        {"New", "", "new content\n", 1},
        {"Out text", "a\nb\n", "a\nB\n", 1},
        {"Out binary, backup copy", std::string("\x01\x02", 2), std::string("\x01\x03", 2), 1},
        {"Out binary, stored copy", std::string("\x01\x02", 2), std::string("\x01\x03", 2), 2},
    };
    for (const Case& c : cases) {
        TRepoSandbox box;
        TProject* p = box.OpenNewProject();
        // An empty `before` marks the New case. f is then added with "as added\n" and rewritten
        // with `after`, so the check-in has a change to copy.
        const bool isNew = c.before.empty();
        auto ids = box.AddWorkFiles(p, {{"f", isNew ? "as added\n" : c.before}, {"g", "other\n"}});
        if (isNew) {
            WriteTestFile(box.WorkFile("f"), c.after); // changed since it was added
        } else {
            // For the Out cases f goes through a full check-in and check-out first, so it has a
            // stored copy and will get a backup.
            ASSERT_TRUE(p->CheckIn(ids, {}, false)) << c.name;
            ASSERT_TRUE(p->CheckOut(ids)) << c.name;
            WriteTestFile(box.WorkFile("f"), c.after);
        }
        WriteTestFile(box.WorkFile("g"), "other, changed\n");
        // Taken before the fault so the checks below can show nothing changed for f.
        const std::string storedBefore = ReadTestFile(p->StoredPath(ids[0]));
        const int32_t backups = p->BackupCount;
        const TpjFileState state = p->FindFile(ids[0])->State;
        {
            // The path filter names f by a dot and its id, so g's writes are untouched. With
            // `failingTempWrite` 2 the backup write succeeds and only the stored copy fails.
            io::TIoHookGuard hook(io::FailNth(io::TIoKind::Write, c.failingTempWrite, ENOSPC,
                                              "/." + std::to_string(ids[0])));
            // The check-in still returns true because a copy failure skips just that file.
            ASSERT_TRUE(p->CheckIn(ids, {}, false)) << c.name;
        }
        // The last history is the check-in just made.
        TpjHistory* h = p->Histories(p->HistoryCount() - 1);
        EXPECT_EQ(h->IndexOfFile(ids[0]), -1) << c.name;  // no entry for f
        EXPECT_NE(h->IndexOfFile(ids[1]), -1) << c.name;  // g goes on
        EXPECT_EQ(p->FindFile(ids[0])->State, state) << c.name;
        EXPECT_FALSE(IsReadOnly(box.WorkFile("f"))) << c.name;
        EXPECT_EQ(ReadTestFile(p->StoredPath(ids[0])), storedBefore) << c.name;
        // This holds in the stored-copy case too, where the backup had already been written: no
        // half-made backup is counted or left in the folder.
        EXPECT_EQ(p->BackupCount, backups) << c.name;
        EXPECT_TRUE(NamesContaining(p->ProjectFolder(), ",").empty()) << c.name;
        EXPECT_TRUE(NamesContaining(p->ProjectFolder(), TempMarker).empty()) << c.name;
        // A later attempt succeeds.
        ASSERT_TRUE(p->CheckIn({ids[0]}, {}, false)) << c.name;
        EXPECT_EQ(ReadTestFile(p->StoredPath(ids[0])), c.after) << c.name;
    }
}

// UndoCheckOut restores g even when restoring f fails. It gathers the failures into one error
// prompt that pairs each path with the system's message for the error number.
TEST(Faults, AFailedCopyInUndoCheckOutShowsTheSystemText)
{
    struct Case {
        const char* name;
        io::TIoKind kind;
        int error;
        const char* text;
    } cases[] = {
        {"rename fails", io::TIoKind::Rename, ENOSPC, "No space left on device"},
        // The working file stays read-only: the copy refuses it, root or not.
        {"read-only target", io::TIoKind::Chmod, EPERM, "Permission denied"},
    };
    for (const Case& c : cases) {
        TRepoSandbox box;
        TProject* p = box.OpenNewProject();
        auto ids = box.AddWorkFiles(p, {{"f", "old\n"}, {"g", "g\n"}});
        ASSERT_TRUE(p->CheckIn(ids, {}, false));
        ASSERT_TRUE(p->CheckOut(ids));
        WriteTestFile(box.WorkFile("f"), "edited\n");
        WriteTestFile(box.WorkFile("g"), "edited\n");
        // Only the Chmod case makes f read-only. The restore must clear that bit, and the injected
        // EPERM on that chmod leaves the file protected.
        if (c.kind == io::TIoKind::Chmod)
            SetReadOnly(box.WorkFile("f"), true);
        {
            // The filter matches f only, so g's restore runs without a fault.
            io::TIoHookGuard hook(io::FailNth(c.kind, 1, c.error, "/work/f"));
            p->UndoCheckOut(ids);
        }
        ASSERT_EQ(box.Prompter.Log().size(), 1u) << c.name;
        EXPECT_EQ(box.Prompter.Log()[0].Kind, TScriptedPrompter::TEntry::TKind::Error) << c.name;
        EXPECT_EQ(box.Prompter.Log()[0].Caption, "") << c.name;
        // One message for all the files not restored, each with its path and the system's text.
        EXPECT_EQ(box.Prompter.Log()[0].Text, "These files were not restored:\r" + box.WorkFile("f") + ": " + c.text)
            << c.name;
        // f stays Out with its edits, so nothing of the user's work is lost.
        EXPECT_EQ(p->FindFile(ids[0])->State, fsOut) << c.name;
        EXPECT_EQ(ReadTestFile(box.WorkFile("f")), "edited\n") << c.name;
        EXPECT_EQ(p->FindFile(ids[1])->State, fsIn) << c.name; // the loop goes on
        EXPECT_EQ(ReadTestFile(box.WorkFile("g")), "g\n") << c.name;
    }
}

// A read error partway through a check-in throws EFileError. The whole sandbox, the history count,
// LastCheckIn, the backups and every state are left as before.
TEST(Faults, AReadingErrorPartWayThroughACheckInChangesNothing)
{
    struct Case {
        const char* name;
        io::TIoKind kind;
        const char* path;
    } cases[] = {
        {"open of the second working file", io::TIoKind::Open, "/work/b"},
        {"read of the second working file", io::TIoKind::Read, "/work/b"},
        {"read of the third stored copy", io::TIoKind::Read, "/database/0/2"},
    };
    for (const Case& c : cases) {
        TRepoSandbox box;
        TProject* p = box.OpenNewProject();
        // Only a, b and c are checked in next, so d stays New. c is binary.
        auto ids = box.AddWorkFiles(p, {{"a", "a1\n"}, {"b", "b1\n"}, {"c", std::string("\x01", 1)}, {"d", "new\n"}});
        ASSERT_TRUE(p->CheckIn({ids[0], ids[1], ids[2]}, {}, false));
        ASSERT_TRUE(p->CheckOut({ids[0], ids[1], ids[2]}));
        WriteTestFile(box.WorkFile("a"), "a2\n");
        WriteTestFile(box.WorkFile("b"), "b2\n");
        WriteTestFile(box.WorkFile("c"), std::string("\x02", 1));
        // This snapshot covers the whole sandbox, so any stray file written before the fault shows
        // up in the comparison.
        const TFolderSnapshot before = TFolderSnapshot::Take(box.Tmp.Path());
        const int32_t histories = p->HistoryCount();
        const TDateTime lastCheckIn = p->LastCheckIn;
        // The outside-change check reads nothing here (no In files), so the first matching
        // call is the check-in's own.
        {
            io::TIoHookGuard hook(io::FailNth(c.kind, 1, EIO, c.path));
            // d comes first in the list, so its work happens before the fault, yet d is still New
            // afterwards.
            EXPECT_THROW(p->CheckIn({ids[3], ids[0], ids[1], ids[2]}, {"x"}, false), EFileError) << c.name;
        }
        const TFolderSnapshot after = TFolderSnapshot::Take(box.Tmp.Path());
        EXPECT_TRUE(before == after) << c.name << "\n" << before.Differences(after);
        EXPECT_EQ(p->HistoryCount(), histories) << c.name;
        EXPECT_EQ(p->LastCheckIn, lastCheckIn) << c.name;
        // It is still 0 although the three Out files would each get a backup on success.
        EXPECT_EQ(p->BackupCount, 0) << c.name;
        EXPECT_EQ(p->FindFile(ids[3])->State, fsNew) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p->FindFile(ids[static_cast<size_t>(i)])->State, fsOut) << c.name;
        // And it works once the fault is gone.
        ASSERT_TRUE(p->CheckIn({ids[3], ids[0], ids[1], ids[2]}, {"x"}, false)) << c.name;
        // There is one entry for each of the four files, the new d included.
        EXPECT_EQ(p->Histories(p->HistoryCount() - 1)->Count(), 4) << c.name;
    }
}

TEST(Faults, FailuresWhileCommittingLeaveTheRepositoryAsItWas)
{
    // A failing flush of the new files or a failing write of the journal: the check-in
    // raises, the model and the disk keep the state before it.
    struct Case {
        const char* name;
        io::TIoKind kind;
        const char* path;
    } cases[] = {
        {"flush", io::TIoKind::Fsync, ""},
        {"history check file write", io::TIoKind::Write, ".History.chk"},
        {"catalogue write", io::TIoKind::Write, ".projects.bin"},
        {"journal write", io::TIoKind::Write, ".CheckIn.journal"},
        {"journal rename", io::TIoKind::Rename, "CheckIn.journal"},
    };
    for (const Case& c : cases) {
        TRepoSandbox box;
        TProject* p = box.OpenNewProject();
        auto ids = box.AddWorkFiles(p, {{"a", "a1\n"}, {"b", std::string("\x01", 1)}});
        ASSERT_TRUE(p->CheckIn(ids, {}, false));
        ASSERT_TRUE(p->CheckOut(ids));
        WriteTestFile(box.WorkFile("a"), "a2\n");
        WriteTestFile(box.WorkFile("b"), std::string("\x02", 1));
        const TFolderSnapshot before = TFolderSnapshot::Take(box.Tmp.Path());
        {
            io::TIoHookGuard hook(io::FailNth(c.kind, 1, EIO, c.path));
            EXPECT_THROW(p->CheckIn(ids, {}, false), EFileError) << c.name;
        }
        const TFolderSnapshot after = TFolderSnapshot::Take(box.Tmp.Path());
        EXPECT_TRUE(before == after) << c.name << "\n" << before.Differences(after);
        EXPECT_EQ(p->HistoryCount(), 1) << c.name;
        EXPECT_EQ(p->BackupCount, 0) << c.name;
        EXPECT_EQ(p->FindFile(ids[0])->State, fsOut) << c.name;
        // Restart reads everything from disk again. The count of 1 shows that startup did not
        // complete the failed check-in either.
        box.Restart();
        ASSERT_TRUE(box.Root->OpenProject("Demo")) << c.name;
        EXPECT_EQ(box.Root->Current()->HistoryCount(), 1) << c.name;
    }
}

// Here the fault comes after the journal has counted the check-in. The call throws, but after a
// restart the history holds both check-ins and agrees with its check file.
TEST(Faults, AFailingHistoryWriteAfterTheCommitIsCompletedByTheNextStart)
{
    // The new record goes into the history file in place after the journal counted the
    // check-in: a failure there raises, and the journal completes the check-in later.
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"a", "a1\n"}});
    ASSERT_TRUE(p->CheckIn(ids, {"one"}, false));
    ASSERT_TRUE(p->CheckOut(ids));
    WriteTestFile(box.WorkFile("a"), "a2\n");
    {
        // The filter matches the history file itself, so the journal writes before it succeed.
        io::TIoHookGuard hook(io::FailNth(io::TIoKind::Write, 1, EIO, "History.bin"));
        EXPECT_THROW(p->CheckIn(ids, {"two"}, false), EFileError);
    }
    box.Restart();
    ASSERT_TRUE(box.Root->OpenProject("Demo"));
    p = box.Root->Current();
    ASSERT_EQ(p->HistoryCount(), 2);
    EXPECT_EQ(p->HistoryCheckState(), TProject::THistoryCheck::Agrees);
    bool isText = true;
    // The boolean picks the side of the change in history 1: true gives the content before it
    // ("a1\n") and false the content after it ("a2\n").
    EXPECT_EQ(p->GetVersion(p->Histories(1), ids[0], true, isText), std::optional<std::string>("a1\n"));
    EXPECT_EQ(p->GetVersion(p->Histories(1), ids[0], false, isText), std::optional<std::string>("a2\n"));
}

// Files marked for deletion leave the list in one pass; a check-in that fails while
// committing puts every one of them back in its place, and one that succeeds keeps the
// order of the others.
TEST(Faults, DeletedFilesGoBackToTheirPlacesWhenTheCheckInFails)
{
    // Eight files, checked in so that each can be marked for deletion.
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 8; ++i)
        files.push_back({"f" + std::to_string(i), "line " + std::to_string(i) + "\n"});
    const auto ids = box.AddWorkFiles(p, files);
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    // Gives the ids in the project's list order, so both places and order can be compared.
    auto order = [&] {
        std::vector<int32_t> list;
        for (int32_t i = 0; i < p->FileCount(); ++i)
            list.push_back(p->Files(i)->Id);
        return list;
    };
    // The positions 0, 3, 4 and 7 include the first and last and two adjacent ones, so putting any
    // of them back in the wrong place changes the order.
    const std::vector<int32_t> deleted = {ids[0], ids[3], ids[4], ids[7]};
    for (int32_t id : deleted)
        ASSERT_TRUE(p->DeleteFile(id));
    const std::vector<int32_t> before = order();
    {
        // The catalogue write fails during the commit, after the deleted files have already left
        // the list.
        io::TIoHookGuard hook(io::FailNth(io::TIoKind::Write, 1, EIO, ".projects.bin"));
        EXPECT_THROW(p->CheckIn(deleted, {}, false), EFileError);
    }
    // Every deleted file is back in its old place and still marked fsDelete.
    EXPECT_EQ(order(), before);
    for (int32_t id : deleted) {
        ASSERT_NE(p->FindFile(id), nullptr);
        EXPECT_EQ(p->FindFile(id)->State, fsDelete);
    }
    ASSERT_TRUE(p->CheckIn(deleted, {}, false));
    // After a successful check-in the survivors keep their relative order: 1, 2, 5, 6.
    EXPECT_EQ(order(), (std::vector<int32_t>{ids[1], ids[2], ids[5], ids[6]}));
    for (int32_t id : deleted)
        EXPECT_EQ(p->FindFile(id), nullptr);
}
