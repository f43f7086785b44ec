/*
 * Tests how a project finds working files that were changed or removed behind its back, asks about
 * them, and repairs them from their stored copies. Each test builds a sandbox and queues answers
 * on its scripted prompter. Answer queues a yes/no reply and Choose queues a button index. It then
 * reads the prompter's log of every message shown, along with file contents, read-only bits and
 * file states. Operations that run the check first, such as check-out, check-in and opening a
 * project, must change nothing when the user declines.
 */
#include "repository/RepoTestSupport.h"
#include "repository/TStatCache.h"

#include "platform/EFileError.h"
#include "platform/IoLayer.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace platform;

namespace {

// One file in each state, in the order of Ids: in.c checked in, out.c checked out, del.c deleted,
// and new.c added but never checked in.
struct TFourFiles {
    TRepoSandbox Box;
    TProject* P = nullptr;
    std::vector<int32_t> Ids; // in.c, out.c, del.c, new.c

    TFourFiles()
    {
        P = Box.OpenNewProject();
        Ids = Box.AddWorkFiles(P, {{"in.c", "in\n"}, {"out.c", "out\n"}, {"del.c", "del\n"}, {"new.c", "new\n"}});
        // new.c is left out, so it stays fsNew, as the check-in test further down confirms.
        P->CheckIn({Ids[0], Ids[1], Ids[2]}, {}, false);
        // Only in.c is left checked in, so in.c is the only file whose edits count as an outside
        // change.
        P->CheckOut({Ids[1]});
        P->DeleteFile(Ids[2]);
    }
};

} // namespace

TEST(OutsideChanges, NothingChangedPassesSilently)
{
    TFourFiles f;
    // Edits of Out and New files are not outside changes.
    WriteTestFile(f.Box.WorkFile("out.c"), "edited\n");
    WriteTestFile(f.Box.WorkFile("new.c"), "edited\n");
    EXPECT_TRUE(f.P->CheckOutsideChanges());
    EXPECT_TRUE(f.Box.Prompter.Log().empty());
    // A second sandbox with a project holding no files shows the empty case also passes with no
    // prompt.
    TRepoSandbox empty;
    EXPECT_TRUE(empty.OpenNewProject()->CheckOutsideChanges());
    EXPECT_TRUE(empty.Prompter.Log().empty());
}

// An edit to in.c and the removal of out.c are both reported in one question, with their paths in
// that order joined by \r. Answering No returns false and leaves both files as they were.
TEST(OutsideChanges, MessageListsEachChangedFile)
{
    TFourFiles f;
    WriteTestFile(f.Box.WorkFile("in.c"), "edited by hand\n"); // read-only bit cleared by hand
    std::remove(f.Box.WorkFile("out.c").c_str());
    f.Box.Prompter.Answer(false);
    EXPECT_FALSE(f.P->CheckOutsideChanges());
    ASSERT_EQ(f.Box.Prompter.Log().size(), 1u);
    const auto& q = f.Box.Prompter.Log()[0];
    EXPECT_EQ(q.Caption, "");
    EXPECT_EQ(q.Icon, TPromptIcon::Error);
    EXPECT_FALSE(q.DefaultYes); // Enter repairs nothing
    EXPECT_EQ(q.Text, "Files in project [Demo] has been changed outside of Quarvel, \r"
                      "Repairing replaces each file below with its stored copy; changes made to them are lost.\r"
                      "Do you want to repair them now?\r\rChanged files:\r" +
                          f.Box.WorkFile("in.c") + "\r" + f.Box.WorkFile("out.c"));
    // No: nothing repaired.
    EXPECT_EQ(ReadTestFile(f.Box.WorkFile("in.c")), "edited by hand\n");
    EXPECT_FALSE(PathExists(f.Box.WorkFile("out.c")));
}

// Yes restores in.c, out.c and del.c to their checked-in contents and makes them read-only, while
// out.c stays fsOut and del.c stays fsDelete.
TEST(OutsideChanges, YesRepairsFromTheStoredCopiesKeepingStates)
{
    TFourFiles f;
    WriteTestFile(f.Box.WorkFile("in.c"), "edited by hand\n");
    std::remove(f.Box.WorkFile("out.c").c_str());
    std::remove(f.Box.WorkFile("del.c").c_str());
    f.Box.Prompter.Answer(true);
    std::vector<std::pair<int, int>> progress;
    f.P->OnProgress = [&](int32_t a, int32_t b) { progress.emplace_back(a, b); };
    EXPECT_TRUE(f.P->CheckOutsideChanges());
    // The expected content comes from the name's prefix: "in.c" gives "in\n", "out.c" gives
    // "out\n", and anything else (del.c) gives "del\n".
    for (const char* name : {"in.c", "out.c", "del.c"}) {
        EXPECT_EQ(ReadTestFile(f.Box.WorkFile(name)), std::string(name, 2) == "in" ? "in\n"
                  : std::string(name, 3) == "out" ? "out\n" : "del\n") << name;
        EXPECT_TRUE(IsReadOnly(f.Box.WorkFile(name))) << name;
    }
    EXPECT_EQ(f.P->FindFile(f.Ids[1])->State, fsOut);
    EXPECT_EQ(f.P->FindFile(f.Ids[2])->State, fsDelete);
    // Detection reports (4, 4) per file and once more; the repair (i, 4) per repaired file.
    std::vector<std::pair<int, int>> expected(5, {4, 4});
    expected.insert(expected.end(), {{1, 4}, {2, 4}, {3, 4}, {4, 4}});
    EXPECT_EQ(progress, expected);
    // A second check passes silently, because the repair left no difference behind.
    EXPECT_TRUE(f.P->CheckOutsideChanges()); // nothing left
}

TEST(OutsideChanges, AFailedRepairIsReportedAndRefuses)
{
    TFourFiles f;
    std::remove(f.Box.WorkFile("in.c").c_str());
    std::remove(f.Box.WorkFile("out.c").c_str());
    f.Box.Prompter.Answer(true);
    {
        // The hook fails the first rename touching in.c with ENOSPC; the guard's scope ends right
        // after the check.
        io::TIoHookGuard hook(io::FailNth(io::TIoKind::Rename, 1, ENOSPC, "in.c"));
        EXPECT_FALSE(f.P->CheckOutsideChanges());
    }
    // The log holds the question first and then the error box for the failed file.
    ASSERT_EQ(f.Box.Prompter.Log().size(), 2u);
    const auto& error = f.Box.Prompter.Log()[1];
    EXPECT_EQ(error.Kind, TScriptedPrompter::TEntry::TKind::Error);
    EXPECT_EQ(error.Caption, "");
    EXPECT_EQ(error.Text, "Repaire file \"" + f.Box.WorkFile("in.c") +
                              "\"failed\rwith error: No space left on device");
    // out.c is restored even though in.c failed, so one failure does not stop the other repairs;
    // the check still returns false.
    EXPECT_TRUE(FileExists(f.Box.WorkFile("out.c"))); // the others are still repaired
}

// in.c is edited, so every operation below first meets the outside-change check and must leave
// state, history and catalogue as they were when refused.
TEST(OutsideChanges, OperationsThatRunTheCheckDoNothingWhenRefused)
{
    TFourFiles f;
    WriteTestFile(f.Box.WorkFile("in.c"), "edited by hand\n");
    // The catalogue's bytes are kept so the refused check-in can be shown not to have rewritten
    // it.
    const std::string catalogue = ReadTestFile(f.Box.Program() + "projects.bin");
    // Checking out another file: the usual question.
    f.Box.Prompter.Answer(false);
    // new.c is not the edited file, so the plain yes/no repair question is asked and No refuses
    // the check-out.
    EXPECT_FALSE(f.P->CheckOut({f.Ids[3]}));
    // Checking out the edited file itself: Cancel, or the question closed.
    for (int cancel : {2, -1}) {
        f.Box.Prompter.Choose(cancel);
        EXPECT_FALSE(f.P->CheckOut({f.Ids[0]})) << cancel;
        EXPECT_EQ(f.P->FindFile(f.Ids[0])->State, fsIn) << cancel;
    }
    EXPECT_EQ(ReadTestFile(f.Box.WorkFile("in.c")), "edited by hand\n");
    f.Box.Prompter.Answer(false);
    EXPECT_FALSE(f.P->CheckIn({f.Ids[3]}, {}, false));
    EXPECT_EQ(f.P->FindFile(f.Ids[3])->State, fsNew);
    // One history entry: the fixture's own check-in, with nothing added by the refused one.
    EXPECT_EQ(f.P->HistoryCount(), 1);
    EXPECT_EQ(ReadTestFile(f.Box.Program() + "projects.bin"), catalogue);
    f.Box.Prompter.Answer(false);
    // Reopening the project runs the same check; No leaves no project current, shown by index -1.
    EXPECT_FALSE(f.Box.Root->OpenProject("Demo"));
    EXPECT_EQ(f.Box.Root->CurrentIndex, -1);
}

TEST(OutsideChanges, AnUnreadableWorkingFileRaisesTheOpenError)
{
    TFourFiles f;
    // Without a cache entry for it the file is read (a file made unreadable by chmod also
    // changes its identity, so the cache would not spare it either).
    std::remove((f.Box.Program() + TStatCache::FileName).c_str());
    // The first open of in.c fails with EACCES; the check throws EFileError instead of treating
    // the file as changed or unchanged.
    io::TIoHookGuard hook(io::FailNth(io::TIoKind::Open, 1, EACCES, "in.c"));
    EXPECT_THROW(f.P->CheckOutsideChanges(), EFileError);
}

// With nothing queued, the question's DefaultYes of false decides, so this behaves like answering
// No.
TEST(OutsideChanges, AnUnansweredQuestionRepairsNothing)
{
    TFourFiles f;
    WriteTestFile(f.Box.WorkFile("in.c"), "edited by hand\n");
    std::remove(f.Box.WorkFile("out.c").c_str());
    // No answer queued: the question's own default decides.
    EXPECT_FALSE(f.P->CheckOutsideChanges());
    EXPECT_EQ(f.Box.Prompter.Log().size(), 1u);
    EXPECT_EQ(ReadTestFile(f.Box.WorkFile("in.c")), "edited by hand\n");
    EXPECT_FALSE(PathExists(f.Box.WorkFile("out.c")));
}

TEST(OutsideChanges, CheckOutOfAnEditedFileKeepsOrRestoresIt)
{
    // These are indexes of the buttons "&Keep", "&Restore" and "&Cancel" in the choice shown for
    // an edited file being checked out.
    enum { Keep = 0, Restore = 1 };
    struct Case {
        const char* Name;
        int Choice;
        bool OtherMissing;  // del.c removed as well: the usual question follows
        bool OtherAnswer;
        bool Result;
        const char* Content; // of in.c afterwards
        TpjFileState State;
    };
    // When del.c is missing too, the follow-up question decides the whole check-out. In "restore,
    // other declined" (choice 1, answer No) the result is false, in.c keeps "edited by hand\n"
    // even though Restore was chosen, and it stays fsIn.
    const Case cases[] = {
        {"keep", Keep, false, false, true, "edited by hand\n", fsOut},
        {"restore", Restore, false, false, true, "in\n", fsOut},
        {"keep, other repaired", Keep, true, true, true, "edited by hand\n", fsOut},
        {"restore, other repaired", Restore, true, true, true, "in\n", fsOut},
        {"keep, other declined", Keep, true, false, false, "edited by hand\n", fsIn},
        {"restore, other declined", Restore, true, false, false, "edited by hand\n", fsIn},
    };
    // Each case gets a fresh fixture, so prompts and files from one case cannot leak into the
    // next.
    for (const Case& c : cases) {
        TFourFiles f;
        WriteTestFile(f.Box.WorkFile("in.c"), "edited by hand\n");
        if (c.OtherMissing)
            std::remove(f.Box.WorkFile("del.c").c_str());
        // The choice answers the Keep/Restore prompt; the yes/no answer is only consumed when
        // del.c's question is asked.
        f.Box.Prompter.Choose(c.Choice);
        f.Box.Prompter.Answer(c.OtherAnswer);
        EXPECT_EQ(f.P->CheckOut({f.Ids[0]}), c.Result) << c.Name;
        EXPECT_EQ(ReadTestFile(f.Box.WorkFile("in.c")), c.Content) << c.Name;
        EXPECT_EQ(f.P->FindFile(f.Ids[0])->State, c.State) << c.Name;
        // A file that ends up checked out must be writable, whether kept or restored.
        if (c.State == fsOut) {
            EXPECT_FALSE(IsReadOnly(f.Box.WorkFile("in.c"))) << c.Name;
        }

        const auto& log = f.Box.Prompter.Log();
        // One prompt, or two when del.c is missing, shows that no other prompt is added.
        ASSERT_EQ(log.size(), c.OtherMissing ? 2u : 1u) << c.Name;
        EXPECT_EQ(log[0].Kind, TScriptedPrompter::TEntry::TKind::Choice) << c.Name;
        EXPECT_EQ(log[0].Buttons, (std::vector<std::string>{"&Keep", "&Restore", "&Cancel"})) << c.Name;
        EXPECT_EQ(log[0].DefaultIndex, Keep) << c.Name; // Enter loses nothing
        EXPECT_EQ(log[0].Text,
                  "This file of project [Demo] was changed outside of Quarvel after its check-in:\r" +
                      f.Box.WorkFile("in.c") +
                      "\r\rKeep: check it out as it is now; the changes stay."
                      "\rRestore: replace it with its stored copy; the changes are lost.")
            << c.Name;
        if (c.OtherMissing) {
            // The edited file is not offered for repair a second time.
            EXPECT_EQ(log[1].Kind, TScriptedPrompter::TEntry::TKind::Question) << c.Name;
            const std::string tail = "Changed files:\r" + f.Box.WorkFile("del.c");
            // The end of the second question is compared with a list holding del.c alone.
            EXPECT_EQ(log[1].Text.substr(log[1].Text.size() - tail.size()), tail) << c.Name;
            // del.c comes back only when the follow-up was answered Yes.
            EXPECT_EQ(FileExists(f.Box.WorkFile("del.c")), c.OtherAnswer) << c.Name;
        }
        // The catalogue on disk holds the new state.
        f.Box.Restart();
        EXPECT_EQ(f.Box.Root->Projects(0)->FindFile(f.Ids[0])->State, c.State) << c.Name;
    }
}

// a.c and b.c are both edited and c.c is not. One plural prompt lists the two edited files, and
// Keep (index 0) checks out all three with the edits left in place.
TEST(OutsideChanges, SeveralEditedFilesAreAskedAboutTogether)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    const auto ids = box.AddWorkFiles(p, {{"a.c", "a\n"}, {"b.c", "b\n"}, {"c.c", "c\n"}});
    p->CheckIn(ids, {}, false);
    WriteTestFile(box.WorkFile("a.c"), "mine a\n");
    WriteTestFile(box.WorkFile("b.c"), "mine b\n");
    box.Prompter.Choose(0);
    EXPECT_TRUE(p->CheckOut(ids));
    ASSERT_EQ(box.Prompter.Log().size(), 1u);
    EXPECT_EQ(box.Prompter.Log()[0].Text,
              "These files of project [Demo] were changed outside of Quarvel after their check-in:\r" +
                  box.WorkFile("a.c") + "\r" + box.WorkFile("b.c") +
                  "\r\rKeep: check them out as they are now; the changes stay."
                  "\rRestore: replace each with its stored copy; the changes are lost.");
    EXPECT_EQ(ReadTestFile(box.WorkFile("a.c")), "mine a\n");
    EXPECT_EQ(ReadTestFile(box.WorkFile("b.c")), "mine b\n");
    for (int32_t id : ids)
        EXPECT_EQ(p->FindFile(id)->State, fsOut);
}

// Removing sub takes sub/a.c and sub/b.c with it, so their repair fails with ENOENT, while the
// edited c.c is still restored. Both failures are gathered into one error box that starts with the
// count 2, and the check returns false.
TEST(OutsideChanges, FailedRepairsEndInOneSummaryBox)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    CreateFolder(box.WorkFile("sub"));
    const auto ids = box.AddWorkFiles(
        p, {{"sub/a.c", "a\n"}, {"sub/b.c", "b\n"}, {"c.c", "c\n"}, {"d.c", "d\n"}, {"e.c", "e\n"}});
    p->CheckIn(ids, {}, false);
    DeleteTree(box.WorkFile("sub"));
    WriteTestFile(box.WorkFile("c.c"), "edited by hand\n");
    box.Prompter.Answer(true);
    EXPECT_FALSE(p->CheckOutsideChanges());
    const auto& log = box.Prompter.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].Kind, TScriptedPrompter::TEntry::TKind::Error);
    EXPECT_EQ(log[1].Text, "2 files of project [Demo] could not be repaired:\r"
                           "\rRepaire file \"" + box.WorkFile("sub/a.c") + "\"failed\rwith error: No such file or directory"
                           "\rRepaire file \"" + box.WorkFile("sub/b.c") + "\"failed\rwith error: No such file or directory");
    // The others are repaired; a folder that is gone is not made again.
    EXPECT_EQ(ReadTestFile(box.WorkFile("c.c")), "c\n");
    EXPECT_FALSE(PathExists(box.WorkFile("sub")));
}
