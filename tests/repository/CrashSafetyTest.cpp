// A check-in stopped at any point, and history files damaged on disk: every version the
// history records still rebuilds byte for byte, or is refused; never a wrong one.
#include "repository/RepoTestSupport.h"

#include "platform/AtomicWrite.h"
#include "platform/IoLayer.h"
#include "repository/ERepositoryError.h"
#include "repository/TCheckInJournal.h"
#include "repository/TRepoLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

using TVersions = TExpectedVersions::TVersions;

// A project with a history of two check-ins and, pending, a check-in that touches every
// kind of entry: Add, Change with a report, Change with a backup, Delete, and an Out file
// that did not change.
struct TPendingCheckIn {
    TRepoSandbox Box;
    // The versions every check-in is expected to rebuild, per file; nullopt marks a file absent
    // before or after.
    TExpectedVersions Expected;
    std::vector<int32_t> Ids;
    // The expected versions of the pending check-in, added to Expected only when a run finds it
    // committed.
    std::map<int32_t, TVersions> PendingEntries;

    TPendingCheckIn()
    {
        TProject* p = Box.OpenNewProject();
        // Five files: CRLF text, LF text without a final line end, binary, one to delete and one
        // left unchanged.
        Ids = Box.AddWorkFiles(p, {{"crlf.c", "a\r\nb\r\nc\r\n"},
                                   {"lf.txt", "one\ntwo"},
                                   {"logo.bmp", std::string("\x00\x01\x02", 3)},
                                   {"gone.h", "gone\n"},
                                   {"same.c", "same\n"}});
        p->CheckIn(Ids, {"import"}, false);
        std::map<int32_t, TVersions> first;
        first[Ids[0]] = {std::nullopt, "a\r\nb\r\nc\r\n"};
        first[Ids[1]] = {std::nullopt, "one\ntwo"};
        first[Ids[2]] = {std::nullopt, std::string("\x00\x01\x02", 3)};
        first[Ids[3]] = {std::nullopt, "gone\n"};
        first[Ids[4]] = {std::nullopt, "same\n"};
        Expected.CheckIn(first);
        p->CheckOut({Ids[0]});
        WriteTestFile(Box.WorkFile("crlf.c"), "a\r\nB\r\nc\r\n");
        // Second check-in: one changed line in crlf.c, so the history holds two check-ins before
        // the pending one.
        p->CheckIn({Ids[0]}, {"second"}, false);
        Expected.CheckIn({{Ids[0], {"a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n"}}});

        // The pending check-in.
        p->CheckOut({Ids[0], Ids[1], Ids[2], Ids[4]});
        WriteTestFile(Box.WorkFile("crlf.c"), "a\r\nB\r\nc\r\nd\r\n");
        WriteTestFile(Box.WorkFile("lf.txt"), "zero\none\ntwo\n");
        WriteTestFile(Box.WorkFile("logo.bmp"), std::string("\x00\x01\x03\x04", 4));
        p->DeleteFile(Ids[3]);
        WriteTestFile(Box.WorkFile("new.c"), "fresh\n");
        p->AddFiles({Box.WorkFile("new.c")}, "Demo\\");
        // The new file is taken to get identifier 5, the next after the five added first.
        Ids.push_back(5);
        PendingEntries[Ids[0]] = {"a\r\nB\r\nc\r\n", "a\r\nB\r\nc\r\nd\r\n"};
        PendingEntries[Ids[1]] = {"one\ntwo", "zero\none\ntwo\n"};
        PendingEntries[Ids[2]] = {std::string("\x00\x01\x02", 3), std::string("\x00\x01\x03\x04", 4)};
        PendingEntries[Ids[3]] = {"gone\n", std::nullopt};
        PendingEntries[Ids[5]] = {std::nullopt, "fresh\n"};
    }
};

} // namespace

TEST(CrashSafety, ACheckInStoppedAtEveryWriteRenameOrFlushLeavesEveryVersionRebuildable)
{
    TPendingCheckIn setup;
    TRepoSandbox& box = setup.Box;
    // The whole sandbox is snapshotted once and restored before each run, so every run starts from
    // the same pending state.
    const TFolderSnapshot start = TFolderSnapshot::Take(box.Tmp.Path());
    // The parent drops its loaded projects while a child works on the same folder.
    box.Root.reset();
    int committedRuns = 0, notCommittedRuns = 0;
    bool completed = false;
    // stopAt grows until a child runs to the end; the first count beyond the check-in's writes,
    // renames and flushes lets it finish, which ends the loop.
    for (int stopAt = 1; stopAt < 500 && !completed; ++stopAt) {
        start.Restore(box.Tmp.Path());
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child: open the project and check in, stopped dead at the stopAt-th
            // write, rename or flush.
            int count = 0;
            TScriptedPrompter prompter;
            TProjects root(box.Program(), &prompter);
            root.LoadCatalogue();
            if (!root.OpenProject("Demo"))
                _exit(5);
            // Every write, rename or flush is counted; at the stopAt-th one the child kills itself
            // with SIGKILL, so no destructor or cleanup runs. The hook returns 0 for all others.
            io::SetIoHook([&](io::TIoKind kind, const std::string&) {
                if ((kind == io::TIoKind::Write || kind == io::TIoKind::Rename ||
                     kind == io::TIoKind::Fsync) && ++count == stopAt)
                    kill(getpid(), SIGKILL);
                return 0;
            });
            bool ok = root.Current()->CheckIn(setup.Ids, {"pending"}, false);
            // Exit code 3 means success and 4 refusal; 5 above means the project would not open.
            _exit(ok ? 3 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            // A child that exits must have checked in; any other end must be the SIGKILL.
            ASSERT_EQ(WEXITSTATUS(status), 3) << "at " << stopAt;
            completed = true;
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "at " << stopAt;
        }

        // What the next start finds.
        box.Prompter.ClearLog();
        // Restart loads what the killed child left, as the next start would, and opening must show
        // no message.
        box.Restart();
        ASSERT_TRUE(box.Root->OpenProject("Demo")) << "at " << stopAt;
        EXPECT_TRUE(box.Prompter.Log().empty()) << "at " << stopAt << ": an outside change";
        TProject* p = box.Root->Current();
        TExpectedVersions expected = setup.Expected;
        // Three check-ins in the history mean the pending one committed; otherwise exactly the two
        // old ones must remain, with the file states untouched.
        const bool committed = p->HistoryCount() == 3;
        if (committed) {
            expected.CheckIn(setup.PendingEntries);
            ++committedRuns;
            EXPECT_EQ(p->FindFile(setup.Ids[3]), nullptr) << "at " << stopAt;
            EXPECT_EQ(p->FindFile(setup.Ids[0])->State, fsIn) << "at " << stopAt;
            EXPECT_TRUE(IsReadOnly(box.WorkFile("crlf.c"))) << "at " << stopAt;
            // lf.txt gained a final line end, which a report cannot give back: a backup too.
            EXPECT_EQ(p->BackupCount, 2) << "at " << stopAt;
        } else {
            ASSERT_EQ(p->HistoryCount(), 2) << "at " << stopAt;
            ++notCommittedRuns;
            EXPECT_EQ(p->FindFile(setup.Ids[3])->State, fsDelete) << "at " << stopAt;
            EXPECT_EQ(p->FindFile(setup.Ids[0])->State, fsOut) << "at " << stopAt;
            EXPECT_EQ(p->FindFile(setup.Ids[5])->State, fsNew) << "at " << stopAt;
            EXPECT_EQ(p->BackupCount, 0) << "at " << stopAt;
        }
        // Verify returns an empty string when every recorded version rebuilds.
        EXPECT_EQ(expected.Verify(p), "") << "at " << stopAt;
        // Either way, the journal and every temporary file must be gone after opening.
        EXPECT_FALSE(PathExists(p->ProjectFolder() + TCheckInJournal::FileName)) << "at " << stopAt;
        EXPECT_TRUE(NamesContaining(p->ProjectFolder(), TempMarker).empty()) << "at " << stopAt;
        EXPECT_TRUE(NamesContaining(box.Program(), TempMarker).empty()) << "at " << stopAt;
        box.Root.reset();
    }
    EXPECT_TRUE(completed);
    RecordProperty("StoppedBeforeCommit", notCommittedRuns);
    RecordProperty("StoppedAfterCommit", committedRuns);
    // Both outcomes must have been reached by some stop point.
    EXPECT_GT(committedRuns, 0);
    EXPECT_GT(notCommittedRuns, 0);
}

namespace {

// A project with several check-ins of text, binary and deleted files, its history bytes,
// and what every entry rebuilds to.
struct THistoryOnDisk {
    TRepoSandbox Box;
    TExpectedVersions Expected;
    std::string HistoryBytes, CheckBytes;
    TProject* P = nullptr;

    THistoryOnDisk()
    {
        P = Box.OpenNewProject();
        // A text file t, a one-byte binary b, and d, which is deleted later.
        auto ids = Box.AddWorkFiles(P, {{"t", "1\n2\n3\n"}, {"b", std::string("\x01", 1)}, {"d", "d\n"}});
        P->CheckIn(ids, {"import"}, false);
        Expected.CheckIn({{ids[0], {std::nullopt, "1\n2\n3\n"}},
                          {ids[1], {std::nullopt, std::string("\x01", 1)}},
                          {ids[2], {std::nullopt, "d\n"}}});
        std::string t = "1\n2\n3\n", b = std::string("\x01", 1);
        // Four rounds change both files. Round 0 turns 1\n2\n3\n into a\n2\n3\n0\n and appends
        // byte 0 to b. With the import and the delete, that makes six check-ins.
        for (int round = 0; round < 4; ++round) {
            P->CheckOut({ids[0], ids[1]});
            std::string t2 = t + std::to_string(round) + "\n";
            t2[0] = static_cast<char>('a' + round);
            std::string b2 = b + static_cast<char>(round);
            WriteTestFile(Box.WorkFile("t"), t2);
            WriteTestFile(Box.WorkFile("b"), b2);
            P->CheckIn({ids[0], ids[1]}, {"round " + std::to_string(round)}, false);
            Expected.CheckIn({{ids[0], {t, t2}}, {ids[1], {b, b2}}});
            t = t2;
            b = b2;
        }
        P->DeleteFile(ids[2]);
        P->CheckIn({ids[2]}, {}, false);
        Expected.CheckIn({{ids[2], {"d\n", std::nullopt}}});
        // The bytes of the full history and of its check file, kept so damaged copies can be made
        // from them.
        HistoryBytes = ReadTestFile(P->HistoryPath());
        CheckBytes = ReadTestFile(P->HistoryCheckPath());
    }

    // Loads the history as it now is on disk and returns the wrong rebuilds (empty: none).
    std::string WrongRebuilds()
    {
        // The loop below goes only up to HistoryCount after this reload, so a shortened history is
        // checked over the check-ins it still holds.
        P->LoadHistory();
        std::string wrong;
        const auto& all = Expected.CheckIns();
        for (int32_t c = 0; c < P->HistoryCount(); ++c) {
            for (const auto& [id, versions] : all[static_cast<size_t>(c)]) {
                for (bool before : {true, false}) {
                    bool isText;
                    try {
                        // Both the before and the after version of every entry are asked for; a
                        // refusal by ERepositoryError is accepted, a different content is not.
                        auto got = P->GetVersion(P->Histories(c), id, before, isText);
                        if (got != (before ? versions.Before : versions.After))
                            wrong += "check-in " + std::to_string(c) + " file " + std::to_string(id) + "\n";
                    } catch (const ERepositoryError&) {
                        // refused: the history before this check-in is not whole
                    }
                }
            }
        }
        return wrong;
    }
};

} // namespace

TEST(CrashSafety, TruncatedHistoryFilesNeverRebuildWrong)
{
    THistoryOnDisk h;
    ASSERT_EQ(h.WrongRebuilds(), "");
    ASSERT_EQ(h.P->HistoryCount(), 6);
    ASSERT_EQ(h.Expected.Verify(h.P), "");
    for (bool withCheckFile : {true, false}) {
        if (!withCheckFile)
            std::remove(h.P->HistoryCheckPath().c_str());
        // Every shorter length is tried, first with the check file and then without it; once
        // removed, the check file stays gone for the rest of the loop.
        for (size_t length = 0; length < h.HistoryBytes.size(); ++length) {
            WriteTestFile(h.P->HistoryPath(), h.HistoryBytes.substr(0, length));
            EXPECT_EQ(h.WrongRebuilds(), "") << "length " << length << " check file " << withCheckFile;
            // No shortened file may count as read whole.
            EXPECT_FALSE(h.P->HistoryReadWhole()) << "length " << length;
        }
    }
}

TEST(CrashSafety, ByteFlippedHistoryFilesNeverRebuildWrong)
{
    THistoryOnDisk h;
    for (size_t at = 0; at < h.HistoryBytes.size(); ++at) {
        // Each byte is flipped in its lowest bit and in all of its bits.
        for (unsigned char mask : {0x01, 0xFF}) {
            std::string damaged = h.HistoryBytes;
            damaged[at] = static_cast<char>(damaged[at] ^ mask);
            WriteTestFile(h.P->HistoryPath(), damaged);
            EXPECT_EQ(h.WrongRebuilds(), "") << "byte " << at << " mask " << int(mask);
        }
    }
    // A damaged check file: nothing older can be trusted, nothing is rebuilt wrong.
    WriteTestFile(h.P->HistoryPath(), h.HistoryBytes);
    for (size_t at = 0; at < h.CheckBytes.size(); ++at) {
        std::string damaged = h.CheckBytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        WriteTestFile(h.P->HistoryCheckPath(), damaged);
        EXPECT_EQ(h.WrongRebuilds(), "") << "check byte " << at;
    }
    // Intact files again: everything rebuilds.
    WriteTestFile(h.P->HistoryCheckPath(), h.CheckBytes);
    // With both files intact again, every version must rebuild.
    h.P->LoadHistory();
    EXPECT_EQ(h.Expected.Verify(h.P), "");
}

TEST(CrashSafety, ASecondWriterWaitsAndThenRefuses)
{
    TRepoSandbox box;
    box.Root->LoadCatalogue();
    // A second TProjects on the same program folder acts as another writer, waiting at most 150 ms
    // for the lock.
    TProjects other(box.Program(), &box.Prompter);
    other.LoadCatalogue();
    other.LockWaitMs = 150;
    box.Root->Lock().Acquire(); // an operation of the first writer in progress
    try {
        other.AddProject("X");
        ADD_FAILURE() << "no refusal";
    } catch (const ERepositoryError& e) {
        // The refusal names the holder's process id; both writers are this process here, so that
        // id is getpid().
        EXPECT_NE(std::string(e.what()).find("another Quarvel process"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(std::to_string(getpid())), std::string::npos) << e.what();
    }
    // The refused AddProject left the model unchanged.
    EXPECT_EQ(other.Count(), 0);
    box.Root->Lock().Release();
    EXPECT_TRUE(other.AddProject("X"));
}

TEST(CrashSafety, TheLockOfADeadProcessIsTakenOver)
{
    TRepoSandbox box;
    box.Root->LoadCatalogue();
    box.Root->LockWaitMs = 100;
    int ready[2];
    // The pipe tells the parent that the child holds the lock before the parent tries.
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TProjects root(box.Program());
        root.Lock().Acquire();
        (void)!write(ready[1], "x", 1);
        // The child sleeps holding the lock until it is killed.
        pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // While the holder lives, AddProject waits 100 ms and throws.
    EXPECT_THROW(box.Root->AddProject("A"), ERepositoryError);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // After the holder is killed and reaped, its lock is taken over.
    EXPECT_TRUE(box.Root->AddProject("A"));
    close(ready[0]);
    close(ready[1]);
}
