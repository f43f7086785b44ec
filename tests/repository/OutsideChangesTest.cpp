#include "repository/RepoTestSupport.h"

#include "platform/EFileError.h"
#include "platform/IoLayer.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace platform;

namespace {

struct TFourFiles {
    TRepoSandbox Box;
    TProject* P = nullptr;
    std::vector<int32_t> Ids; // in.c, out.c, del.c, new.c

    TFourFiles()
    {
        P = Box.OpenNewProject();
        Ids = Box.AddWorkFiles(P, {{"in.c", "in\n"}, {"out.c", "out\n"}, {"del.c", "del\n"}, {"new.c", "new\n"}});
        P->CheckIn({Ids[0], Ids[1], Ids[2]}, {}, false);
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
    TRepoSandbox empty;
    EXPECT_TRUE(empty.OpenNewProject()->CheckOutsideChanges());
    EXPECT_TRUE(empty.Prompter.Log().empty());
}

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
    EXPECT_EQ(q.Text, "Files in project [Demo] has been changed outside of Quarvel, \r"
                      "Do you want to repair them now?\r\rChanged files:\r" +
                          f.Box.WorkFile("in.c") + "\r" + f.Box.WorkFile("out.c"));
    // No: nothing repaired.
    EXPECT_EQ(ReadTestFile(f.Box.WorkFile("in.c")), "edited by hand\n");
    EXPECT_FALSE(PathExists(f.Box.WorkFile("out.c")));
}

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
    EXPECT_TRUE(f.P->CheckOutsideChanges()); // nothing left
}

TEST(OutsideChanges, AFailedRepairIsReportedAndRefuses)
{
    TFourFiles f;
    std::remove(f.Box.WorkFile("in.c").c_str());
    std::remove(f.Box.WorkFile("out.c").c_str());
    f.Box.Prompter.Answer(true);
    {
        io::TIoHookGuard hook(io::FailNth(io::TIoKind::Rename, 1, ENOSPC, "in.c"));
        EXPECT_FALSE(f.P->CheckOutsideChanges());
    }
    ASSERT_EQ(f.Box.Prompter.Log().size(), 2u);
    const auto& error = f.Box.Prompter.Log()[1];
    EXPECT_EQ(error.Kind, TScriptedPrompter::TEntry::TKind::Error);
    EXPECT_EQ(error.Caption, "");
    EXPECT_EQ(error.Text, "Repaire file \"" + f.Box.WorkFile("in.c") +
                              "\"failed\rwith error: No space left on device");
    EXPECT_TRUE(FileExists(f.Box.WorkFile("out.c"))); // the others are still repaired
}

TEST(OutsideChanges, OperationsThatRunTheCheckDoNothingWhenRefused)
{
    TFourFiles f;
    WriteTestFile(f.Box.WorkFile("in.c"), "edited by hand\n");
    const std::string catalogue = ReadTestFile(f.Box.Program() + "projects.bin");
    f.Box.Prompter.Answer(false);
    EXPECT_FALSE(f.P->CheckOut({f.Ids[0]}));
    f.Box.Prompter.Answer(false);
    EXPECT_FALSE(f.P->CheckIn({f.Ids[3]}, {}, false));
    EXPECT_EQ(f.P->FindFile(f.Ids[3])->State, fsNew);
    EXPECT_EQ(f.P->HistoryCount(), 1);
    EXPECT_EQ(ReadTestFile(f.Box.Program() + "projects.bin"), catalogue);
    f.Box.Prompter.Answer(false);
    EXPECT_FALSE(f.Box.Root->OpenProject("Demo"));
    EXPECT_EQ(f.Box.Root->CurrentIndex, -1);
}

TEST(OutsideChanges, AnUnreadableWorkingFileRaisesTheOpenError)
{
    TFourFiles f;
    io::TIoHookGuard hook(io::FailNth(io::TIoKind::Open, 1, EACCES, "in.c"));
    EXPECT_THROW(f.P->CheckOutsideChanges(), EFileError);
}
