// Adding a folder from disk: sub-folders mirrored as virtual folders, files a project holds
// already passed over, and everything that cannot be added reported, in one write.
#include "repository/RepoTestSupport.h"

#include "repository/TAddReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Folder path of every file of the project, by working path.
std::map<std::string, std::string> FoldersOfFiles(const TProject& project)
{
    // Keyed by working path, so two files with the same path would keep only the last folder.
    std::map<std::string, std::string> folders;
    for (int i = 0; i < project.FileCount(); ++i)
        folders[project.Files(i)->FileName] = project.Files(i)->Folder;
    return folders;
}

bool HasLineContaining(const TFailureList& list, const std::string& part)
{
    // True when any failure line holds part as a substring.
    return std::any_of(list.Lines().begin(), list.Lines().end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

} // namespace

TEST(AddFolderTree, MirrorsSubFoldersAsVirtualFoldersAndSurvivesARestart)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject("Demo");
    ASSERT_NE(p, nullptr);
    const std::string src = box.Work() + "fw/";
    CreateFolder(src);
    CreateFolder(src + "drivers");
    CreateFolder(src + "drivers/uart");
    CreateFolder(src + "empty");
    WriteTestFile(src + "main.c", "int main;\n");
    WriteTestFile(src + "drivers/spi.c", "spi\n");
    WriteTestFile(src + "drivers/uart/uart.c", "uart\n");

    TAddReport report;
    // The target is the virtual path Demo\; the source folder's own name becomes a folder under
    // it, so fw's files land in Demo\fw\.
    ASSERT_TRUE(p->AddFolderTree(src, "Demo\\", report));
    // Three regular files are added; the empty folder adds no file but is still mirrored.
    EXPECT_EQ(report.Added, 3);
    EXPECT_TRUE(report.Failed.Empty()) << report.Failed.Text("");

    // Folders holds one line per virtual folder, its depth given by the count of leading tabs:
    // uart under drivers under fw under Demo.
    const std::vector<std::string> tree = {"Demo", "\tfw", "\t\tdrivers", "\t\t\tuart", "\t\tempty"};
    EXPECT_EQ(p->Folders, tree);
    const std::map<std::string, std::string> expected = {
        {src + "main.c", "Demo\\fw\\"},
        {src + "drivers/spi.c", "Demo\\fw\\drivers\\"},
        {src + "drivers/uart/uart.c", "Demo\\fw\\drivers\\uart\\"},
    };
    EXPECT_EQ(FoldersOfFiles(*p), expected);

    // Restart reloads the catalogue from disk, which shows that the folders and file placements
    // were written.
    box.Restart();
    ASSERT_EQ(box.Root->Count(), 1);
    EXPECT_EQ(box.Root->Projects(0)->Folders, tree);
    EXPECT_EQ(FoldersOfFiles(*box.Root->Projects(0)), expected);
}

TEST(AddFolderTree, FilesOfProjectsArePassedOverAndAnExistingFolderIsJoined)
{
    TRepoSandbox box;
    box.Root->LoadCatalogue();
    ASSERT_TRUE(box.Root->AddProject("Other"));
    ASSERT_TRUE(box.Root->OpenProject("Other"));
    const std::string src = box.Work() + "lib/";
    CreateFolder(src);
    WriteTestFile(src + "a.c", "a\n");
    WriteTestFile(src + "b.c", "b\n");
    WriteTestFile(src + "c.c", "c\n");
    // a.c now belongs to project Other, so Demo must pass over it too.
    ASSERT_EQ(box.Root->Current()->AddFiles({src + "a.c"}, "Other\\"), 1);

    ASSERT_TRUE(box.Root->AddProject("Demo"));
    ASSERT_TRUE(box.Root->OpenProject("Demo"));
    TProject* p = box.Root->Current();
    ASSERT_TRUE(p->AddFolder("Demo\\", "LIB")); // joined, letter case of A-Z ignored
    TAddReport first;
    // The source folder lib matches the existing LIB, so b.c and c.c go into it and no second
    // folder line appears.
    ASSERT_TRUE(p->AddFolderTree(src, "Demo\\", first));
    EXPECT_EQ(first.Added, 2);
    EXPECT_EQ(first.AlreadyHeld, 1);
    EXPECT_TRUE(first.Failed.Empty()) << first.Failed.Text("");
    EXPECT_EQ(p->Folders, (std::vector<std::string>{"Demo", "\tLIB"}));

    // Adding it again adds nothing and fails nothing.
    TAddReport again;
    ASSERT_TRUE(p->AddFolderTree(src, "Demo\\", again));
    EXPECT_EQ(again.Added, 0);
    // All three are held now, b.c and c.c by Demo and a.c by Other; they are counted, not reported
    // as failures.
    EXPECT_EQ(again.AlreadyHeld, 3);
    EXPECT_TRUE(again.Failed.Empty());
    EXPECT_EQ(p->FileCount(), 2);
    EXPECT_TRUE(box.Prompter.Log().empty()); // the caller tells the user, once
}

TEST(AddFolderTree, LinksUnusableNamesAndTheProgramFolderAreReportedNotFollowed)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject("Demo");
    ASSERT_NE(p, nullptr);
    const std::string src = box.Work() + "src/";
    CreateFolder(src);
    WriteTestFile(src + "ok.c", "ok\n");
    WriteTestFile(box.Work() + "outside.c", "outside\n");
    // link.c is a symbolic link to a file outside src, and loop is one to the folder above it,
    // which would recurse if followed.
    ASSERT_EQ(symlink((box.Work() + "outside.c").c_str(), (src + "link.c").c_str()), 0);
    ASSERT_EQ(symlink(box.Work().c_str(), (src + "loop").c_str()), 0);
    // Backslash separates the levels of a virtual folder path, so a disk folder named with one
    // cannot be mirrored; its x.c is not added either.
    CreateFolder(src + "back\\slash");
    WriteTestFile(src + "back\\slash/x.c", "x\n");
    ASSERT_EQ(mkfifo((src + "pipe").c_str(), 0644), 0);

    TAddReport report;
    ASSERT_TRUE(p->AddFolderTree(src, "Demo\\", report));
    EXPECT_EQ(report.Added, 1);
    // Four failures: the two links, the folder name and the pipe; only ok.c is added.
    EXPECT_EQ(report.Failed.Lines().size(), 4u) << report.Failed.Text("");
    EXPECT_TRUE(HasLineContaining(report.Failed, src + "link.c: a link"));
    EXPECT_TRUE(HasLineContaining(report.Failed, src + "loop: a link"));
    EXPECT_TRUE(HasLineContaining(report.Failed, "back\\slash: a folder name cannot contain"));
    EXPECT_TRUE(HasLineContaining(report.Failed, src + "pipe: not a regular file"));
    ASSERT_EQ(p->FileCount(), 1);
    EXPECT_EQ(p->Files(0)->FileName, src + "ok.c");

    // A folder that holds the program folder is refused whole.
    TAddReport program;
    // box.Tmp / "" is the whole sandbox, which contains the program folder; the call returns false
    // and adds nothing.
    EXPECT_FALSE(p->AddFolderTree(box.Tmp / "", "Demo\\", program));
    EXPECT_EQ(program.Added, 0);
    EXPECT_TRUE(HasLineContaining(program.Failed, "program's own folder"));
    EXPECT_EQ(p->FileCount(), 1);
}

TEST(AddFiles, EveryFileNotAddedIsToldInOneMessage)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject("Demo");
    ASSERT_NE(p, nullptr);
    WriteTestFile(box.WorkFile("a.c"), "a\n");
    // a.c is held before the second call, so there it is reported as already in the project.
    ASSERT_EQ(p->AddFiles({box.WorkFile("a.c")}, "Demo\\"), 1);
    CreateFolder(box.WorkFile("dir"));
    WriteTestFile(box.WorkFile("b.c"), "b\n");

    // Four paths are given: a held file, a missing one, a folder and a new file. Only b.c is
    // added, so the return is 1.
    EXPECT_EQ(p->AddFiles({box.WorkFile("a.c"), box.WorkFile("gone.c"), box.WorkFile("dir"), box.WorkFile("b.c")},
                          "Demo\\"),
              1);
    // Exactly one message collects all three failures; the added b.c is not named in it.
    ASSERT_EQ(box.Prompter.Log().size(), 1u);
    const std::string& text = box.Prompter.Log()[0].Text;
    EXPECT_EQ(box.Prompter.Log()[0].Caption, "Add file Failed");
    EXPECT_NE(text.find(box.WorkFile("a.c") + ": already in project Demo"), std::string::npos) << text;
    EXPECT_NE(text.find(box.WorkFile("gone.c") + ": "), std::string::npos) << text;
    EXPECT_NE(text.find(box.WorkFile("dir") + ": not a regular file"), std::string::npos) << text;
    EXPECT_EQ(text.find(box.WorkFile("b.c")), std::string::npos) << text;
}

TEST(UndoCheckOut, EveryFileNotRestoredIsToldInOneMessage)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject("Demo");
    ASSERT_NE(p, nullptr);
    const std::vector<int32_t> ids = box.AddWorkFiles(p, {{"a.c", "a\n"}, {"b.c", "b\n"}, {"c.c", "c\n"}});
    ASSERT_TRUE(p->CheckIn(ids, {"first"}, false));
    ASSERT_TRUE(p->CheckOut(ids));
    // The stored copies of two of them are gone: those two cannot be restored.
    for (int32_t id : {ids[0], ids[2]}) {
        // The stored copy is made writable first so that RemoveFile can delete it.
        SetReadOnly(p->StoredPath(id), false);
        ASSERT_TRUE(RemoveFile(p->StoredPath(id)));
    }
    // The log is cleared so that only messages from UndoCheckOut are counted.
    box.Prompter.ClearLog();

    p->UndoCheckOut(ids);
    ASSERT_EQ(box.Prompter.Log().size(), 1u);
    const std::string& text = box.Prompter.Log()[0].Text;
    EXPECT_NE(text.find(box.WorkFile("a.c") + ": "), std::string::npos) << text;
    EXPECT_NE(text.find(box.WorkFile("c.c") + ": "), std::string::npos) << text;
    EXPECT_EQ(text.find(box.WorkFile("b.c")), std::string::npos) << text;
    // b.c is restored to fsIn, while a.c, whose stored copy is gone, stays checked out.
    EXPECT_EQ(p->FindFile(ids[1])->State, fsIn);
    EXPECT_EQ(p->FindFile(ids[0])->State, fsOut);
}
