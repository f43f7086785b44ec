// Working files are written only as themselves: a file saved while a check-in runs keeps
// the user's content and stays checked out, and a working path that became a symbolic link,
// or a second path of one file, never leads a write to a file outside the project.
#include "repository/RepoTestSupport.h"

#include "platform/IoLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

bool IsLink(const std::string& path)
{
    struct stat st{};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string AllMessages(const TScriptedPrompter& prompter)
{
    std::string all;
    for (const auto& entry : prompter.Log())
        all += entry.Text + "\n";
    return all;
}

const TpjHistory* LastCheckIn(const TProject* p)
{
    return p->HistoryCount() ? p->Histories(p->HistoryCount() - 1) : nullptr;
}

} // namespace

TEST(WorkingFileWrites, AFileSavedWhileACheckInRunsStaysCheckedOutWithItsContent)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    ASSERT_TRUE(p);
    // a.c is checked out and edited, n.c is new, b.c is checked out and edited.
    const auto ids = box.AddWorkFiles(p, {{"a.c", "a1\n"}, {"b.c", "b1\n"}});
    ASSERT_TRUE(p->CheckIn(ids, {"first"}, false));
    ASSERT_TRUE(p->CheckOut(ids));
    WriteTestFile(box.WorkFile("a.c"), "a2\n");
    WriteTestFile(box.WorkFile("b.c"), "b2\n");
    const int32_t n = box.AddWorkFiles(p, {{"n.c", "n1\n"}}).front();

    // The user saves a.c and n.c again after the check-in read them, just before they are
    // made read-only.
    const std::string a = box.WorkFile("a.c"), nc = box.WorkFile("n.c");
    std::set<std::string> saved;
    io::TIoHookGuard hook([&](io::TIoKind kind, const std::string& path) {
        if (kind == io::TIoKind::Chmod && (path == a || path == nc) && saved.insert(path).second)
            std::ofstream(path, std::ios::app) << "saved later\n";
        return 0;
    });
    ASSERT_TRUE(p->CheckIn({ids[0], ids[1], n}, {"second"}, false));

    for (const auto& [path, id, state, content] :
         {std::tuple{a, ids[0], fsOut, "a2\nsaved later\n"}, std::tuple{nc, n, fsNew, "n1\nsaved later\n"}}) {
        EXPECT_EQ(ReadTestFile(path), content) << path;
        EXPECT_FALSE(IsReadOnly(path)) << path;
        EXPECT_EQ(p->FindFile(id)->State, state) << path;
        EXPECT_EQ(LastCheckIn(p)->IndexOfFile(id), -1) << path;
        EXPECT_NE(AllMessages(box.Prompter).find(path), std::string::npos) << path;
    }
    // The other file checked in.
    EXPECT_EQ(p->FindFile(ids[1])->State, fsIn);
    EXPECT_TRUE(IsReadOnly(box.WorkFile("b.c")));
    EXPECT_GE(LastCheckIn(p)->IndexOfFile(ids[1]), 0);

    // Nothing is taken for an outside change, so nothing is repaired away; after a restart
    // the edits are still the user's.
    box.Prompter.ClearLog();
    box.Restart();
    ASSERT_TRUE(box.Root->OpenProject("Demo"));
    EXPECT_TRUE(box.Prompter.Log().empty());
    EXPECT_EQ(ReadTestFile(a), "a2\nsaved later\n");
    EXPECT_EQ(ReadTestFile(nc), "n1\nsaved later\n");
}

TEST(WorkingFileWrites, AFileWrittenWhileItIsReadIsLeftAsItIs)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    ASSERT_TRUE(p);
    const int32_t id = box.AddWorkFiles(p, {{"n.c", std::string(100000, 'x')}}).front();
    const std::string path = box.WorkFile("n.c");
    // Another program appends between the check-in's reads of the file.
    int reads = 0;
    io::TIoHookGuard hook([&](io::TIoKind kind, const std::string& at) {
        if (kind == io::TIoKind::Read && at == path && ++reads == 2)
            std::ofstream(path, std::ios::app) << "tail\n";
        return 0;
    });
    ASSERT_TRUE(p->CheckIn({id}, {}, false));
    EXPECT_EQ(p->FindFile(id)->State, fsNew);
    EXPECT_FALSE(IsReadOnly(path));
    EXPECT_EQ(LastCheckIn(p)->IndexOfFile(id), -1);
    EXPECT_EQ(ReadTestFile(path), std::string(100000, 'x') + "tail\n");
}

TEST(WorkingFileWrites, AWorkingPathThatBecameALinkIsNeverWrittenThrough)
{
    // Each operation that writes working files, on a file whose working path was replaced
    // by a link to a read-only file outside the project.
    struct Case {
        const char* name;
        TpjFileState state;    // the file's state before the link is planted
        bool victimLikeStored; // the file the link names holds the stored content
        mode_t victimMode;
        std::function<void(TRepoSandbox&, TProject*, int32_t)> act;
    };
    const Case cases[] = {
        {"undo check-out", fsOut, false, 0444, [](TRepoSandbox&, TProject* p, int32_t id) { p->UndoCheckOut({id}); }},
        {"repair", fsIn, false, 0444,
         [](TRepoSandbox& box, TProject* p, int32_t) {
             box.Prompter.Answer(true);
             EXPECT_FALSE(p->CheckOutsideChanges());
         }},
        {"check-in", fsOut, false, 0644, [](TRepoSandbox&, TProject* p, int32_t id) { p->CheckIn({id}, {}, false); }},
        {"check-out", fsIn, true, 0444, [](TRepoSandbox&, TProject* p, int32_t id) { p->CheckOut({id}); }},
    };
    for (const Case& c : cases) {
        TRepoSandbox box;
        TProject* p = box.OpenNewProject();
        ASSERT_TRUE(p);
        const std::vector<int32_t> ids = box.AddWorkFiles(p, {{"main.c", "stored\n"}});
        ASSERT_TRUE(p->CheckIn(ids, {}, false));
        if (c.state == fsOut)
            ASSERT_TRUE(p->CheckOut(ids));
        const std::string outside = box.Tmp / "outside/";
        CreateFolder(outside);
        WriteTestFile(outside + "victim", c.victimLikeStored ? "stored\n" : "precious\n", c.victimMode);
        const TFolderSnapshot before = TFolderSnapshot::Take(outside);
        const std::string working = box.WorkFile("main.c");
        ::chmod(working.c_str(), 0644);
        ::unlink(working.c_str());
        ASSERT_EQ(::symlink((outside + "victim").c_str(), working.c_str()), 0);
        box.Prompter.ClearLog();

        c.act(box, p, ids[0]);

        EXPECT_EQ(TFolderSnapshot::Take(outside).Differences(before), "") << c.name;
        EXPECT_TRUE(IsLink(working)) << c.name;
        EXPECT_EQ(p->FindFile(ids[0])->State, c.state) << c.name;
        EXPECT_NE(AllMessages(box.Prompter).find(working), std::string::npos) << c.name;
    }
}

TEST(WorkingFileWrites, AFileIsAddedOnceWhateverPathNamesIt)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    ASSERT_TRUE(p);
    const std::string real = box.WorkFile("real.c");
    box.AddWorkFiles(p, {{"real.c", "x\n"}});
    ASSERT_EQ(p->FileCount(), 1);
    // A link to it, a second hard link, and a path through a linked folder.
    ASSERT_EQ(::symlink(real.c_str(), box.WorkFile("soft.c").c_str()), 0);
    ASSERT_EQ(::link(real.c_str(), box.WorkFile("hard.c").c_str()), 0);
    ASSERT_EQ(::symlink(box.Work().c_str(), (box.Tmp / "alias").c_str()), 0);
    box.Root->AddProject("Other");
    TProject* other = box.Root->Projects(box.Root->IndexOf("Other"));
    for (const std::string& path : {box.WorkFile("soft.c"), box.WorkFile("hard.c"), box.Tmp / "alias/real.c"}) {
        box.Prompter.ClearLog();
        EXPECT_EQ(other->AddFiles({path}, "Other\\"), 0) << path;
        EXPECT_EQ(p->AddFiles({path}, "Demo\\"), 0) << path;
        EXPECT_FALSE(box.Prompter.Log().empty()) << path;
    }
    EXPECT_EQ(other->FileCount(), 0);
    EXPECT_EQ(p->FileCount(), 1);

    // A file added through a link or a relative path is kept under its own absolute path.
    WriteTestFile(box.WorkFile("second.c"), "2\n");
    ASSERT_EQ(::symlink(box.WorkFile("second.c").c_str(), box.WorkFile("link2.c").c_str()), 0);
    ASSERT_EQ(other->AddFiles({box.Tmp / "alias/link2.c"}, "Other\\"), 1);
    EXPECT_EQ(other->Files(0)->FileName, box.WorkFile("second.c"));
    WriteTestFile(box.WorkFile("third.c"), "3\n");
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(box.Work());
    const int32_t added = other->AddFiles({"third.c"}, "Other\\");
    std::filesystem::current_path(cwd);
    ASSERT_EQ(added, 1);
    EXPECT_EQ(other->Files(1)->FileName, box.WorkFile("third.c"));
}
