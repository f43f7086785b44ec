// Renaming a virtual folder and a project: the tree text and every file's folder path follow,
// written to the catalogue; names that would break the tree are refused with nothing written.
#include "repository/RepoTestSupport.h"

#include <gtest/gtest.h>

// Demo gets src, src/lib and doc, with one file in each, so that the rename must carry a deeper
// folder's file along.
TEST(Rename, AVirtualFolderTakesItsFilesAndSubFoldersAlong)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject("Demo");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->AddFolder("Demo\\", "src"));
    ASSERT_TRUE(p->AddFolder("Demo\\src\\", "lib"));
    ASSERT_TRUE(p->AddFolder("Demo\\", "doc"));
    box.AddWorkFiles(p, {{"a.c", "a\n"}}, "Demo\\src\\");
    box.AddWorkFiles(p, {{"b.c", "b\n"}}, "Demo\\src\\lib\\");
    box.AddWorkFiles(p, {{"c.txt", "c\n"}}, "Demo\\doc\\");

    ASSERT_TRUE(p->RenameVirtualFolder("Demo\\src\\", "Source"));
    // The check is made after a restart, so what is tested is what the catalogue holds.
    box.Restart();
    TProject* q = box.Root->Projects(0);
    // Each tree line is indented one tab per level. Only src's line changes, and lib stays its
    // child through its two tabs.
    EXPECT_EQ(q->Folders, (std::vector<std::string>{"Demo", "\tSource", "\t\tlib", "\tdoc"}));
    // Folder paths are joined by backslashes and end in one. The rename reaches b.c two levels
    // down and leaves doc's file alone.
    EXPECT_EQ(q->FindFileByPath(box.WorkFile("a.c"))->Folder, "Demo\\Source\\");
    EXPECT_EQ(q->FindFileByPath(box.WorkFile("b.c"))->Folder, "Demo\\Source\\lib\\");
    EXPECT_EQ(q->FindFileByPath(box.WorkFile("c.txt"))->Folder, "Demo\\doc\\");

    // Only its letter case: allowed.
    EXPECT_TRUE(q->RenameVirtualFolder("Demo\\Source\\", "SOURCE"));
    EXPECT_EQ(q->Folders[1], "\tSOURCE");
}

TEST(Rename, AFolderNameThatWouldBreakTheTreeIsRefused)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject("Demo");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->AddFolder("Demo\\", "src"));
    ASSERT_TRUE(p->AddFolder("Demo\\", "doc"));
    const std::vector<std::string> before = p->Folders;
    // These names are refused: one that matches the sibling doc apart from letter case, the empty
    // name, and names holding the backslash separator, the tab indent or a line break.
    for (const std::string& name : {std::string("DOC"), std::string(""), std::string("a\\b"), std::string("a\tb"),
                                    std::string("a\nb")})
        EXPECT_FALSE(p->RenameVirtualFolder("Demo\\src\\", name)) << name;
    EXPECT_FALSE(p->RenameVirtualFolder("Demo\\", "Top"));       // the top folder is the project's name
    EXPECT_FALSE(p->RenameVirtualFolder("Demo\\gone\\", "new")); // not there
    // The tree read back after the restart must be the one saved before the refused renames.
    box.Restart();
    EXPECT_EQ(box.Root->Projects(0)->Folders, before);
}

TEST(Rename, AProjectRenamesItsTopFolderAndItsFilesFolderPaths)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject("Demo");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->AddFolder("Demo\\", "src"));
    box.AddWorkFiles(p, {{"a.c", "a\n"}}, "Demo\\src\\");
    box.AddWorkFiles(p, {{"b.c", "b\n"}}, "Demo\\");
    // A second project is added so that its name can clash with the new one.
    ASSERT_TRUE(box.Root->AddProject("Other"));

    EXPECT_FALSE(box.Root->RenameProject("Demo", "other")); // taken, letter case ignored
    EXPECT_FALSE(box.Root->RenameProject("Demo", "a\\b"));
    EXPECT_FALSE(box.Root->RenameProject("Demo", ""));
    EXPECT_FALSE(box.Root->RenameProject("Missing", "New"));
    // "demo" finds Demo, so the lookup of the old name also ignores letter case.
    ASSERT_TRUE(box.Root->RenameProject("demo", "Firmware"));

    box.Restart();
    ASSERT_EQ(box.Root->IndexOf("Demo"), -1);
    TProject* q = box.Root->Projects(box.Root->IndexOf("Firmware"));
    EXPECT_EQ(q->Name, "Firmware");
    // The top line of the tree takes the new name, and lower lines are left as they were.
    EXPECT_EQ(q->Folders, (std::vector<std::string>{"Firmware", "\tsrc"}));
    EXPECT_EQ(q->FindFileByPath(box.WorkFile("a.c"))->Folder, "Firmware\\src\\");
    EXPECT_EQ(q->FindFileByPath(box.WorkFile("b.c"))->Folder, "Firmware\\");
    EXPECT_EQ(box.Root->Current(), q); // still the current project
}
