/*
 * Checks the in-memory model of projects, files and check-in histories: the starting values of new
 * objects and how names and working paths are looked up. It also checks that the path and Id
 * lookups keep up when the file list changes, either in this root or on disk through another root.
 * Finally it checks how store paths and state names are formed. Most tests run inside a
 * TRepoSandbox, whose Root holds the project catalogue.
 */
#include "repository/RepoTestSupport.h"

#include <gtest/gtest.h>

TEST(Model, NewObjectsStartAsDescribed)
{
    TRepoSandbox box;
    TProject project(box.Root.get());
    // LastCheckIn starts at -1 until a check-in. CreateTime and a history's Date are set when the
    // object is made, so they are well above zero.
    EXPECT_DOUBLE_EQ(project.LastCheckIn, -1.0);
    EXPECT_GT(project.CreateTime, 45000.0);
    EXPECT_EQ(project.NextFileId, 0);
    EXPECT_EQ(project.BackupCount, 0);
    EXPECT_EQ(project.FileCount(), 0);
    EXPECT_TRUE(project.AllCheckedIn()); // no files
    EXPECT_EQ(box.Root->CurrentIndex, -1);
    EXPECT_EQ(box.Root->Current(), nullptr);
    TpjHistory history;
    EXPECT_EQ(history.Count(), 0);
    EXPECT_GT(history.Date, 45000.0);
}

TEST(Model, ProjectNamesIgnoreTheCaseOfAsciiLettersWorkingPathsCompareExactly)
{
    TRepoSandbox box;
    box.Root->LoadCatalogue();
    ASSERT_TRUE(box.Root->AddProject("Demo"));
    ASSERT_TRUE(box.Root->AddProject("Caf\xc3\x89"));
    // Names match whole, with ASCII letters compared without regard to case.
    EXPECT_EQ(box.Root->IndexOf("demo"), 0);
    EXPECT_EQ(box.Root->IndexOf("DEMO"), 0);
    EXPECT_EQ(box.Root->IndexOf("CAF\xc3\x89"), 1);
    EXPECT_EQ(box.Root->IndexOf("caf\xc3\xa9"), -1); // other bytes compare exactly
    EXPECT_EQ(box.Root->IndexOf("Dem"), -1);
    EXPECT_FALSE(box.Root->AddProject("DEMO")); // names are unique

    TProject* p = box.Root->Projects(0);
    // A file appended by hand must still be reachable through both the path lookup and the Id
    // lookup.
    auto file = std::make_unique<TpjFile>(p);
    file->Id = 5;
    file->FileName = "C:\\SRC\\A.C";
    p->AppendFile(std::move(file));
    EXPECT_EQ(p->FindFileByPath("C:\\SRC\\A.C")->Id, 5);
    EXPECT_EQ(p->FindFileByPath("c:\\src\\a.c"), nullptr); // another file on this platform
    EXPECT_EQ(p->FindFileByPath("C:\\SRC\\B.C"), nullptr);
    EXPECT_EQ(p->FindFile(5)->FileName, "C:\\SRC\\A.C");
    EXPECT_EQ(p->FindFile(6), nullptr);
    EXPECT_FALSE(p->AllCheckedIn()); // a New file
}

// The lookups answer from maps of the file list: every change of the list or of a working
// path, by this root or read from another process's write, must show in them.
TEST(Model, LookupsFollowEveryChangeOfTheFiles)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    ASSERT_NE(p, nullptr);
    platform::CreateFolder(box.WorkFile("proj"));
    const std::string lower = box.WorkFile("proj/xt_connmark.h"), upper = box.WorkFile("proj/xt_CONNMARK.h");
    EXPECT_EQ(p->FindFileByPath(lower), nullptr); // looked up before the files are added
    const std::vector<int32_t> ids = box.AddWorkFiles(p, {{"proj/xt_connmark.h", "a\n"}, {"proj/xt_CONNMARK.h", "A\n"}});
    ASSERT_EQ(p->FileCount(), 2); // letter case alone makes two files
    EXPECT_EQ(p->FindFileByPath(lower)->Id, ids[0]);
    EXPECT_EQ(p->FindFileByPath(upper)->Id, ids[1]);
    EXPECT_EQ(box.Root->FindFileOfPath(upper), p->FindFile(ids[1]));

    // Another root drops the first (never checked in) and adds a third file.
    TProjects other(box.Program(), &box.Prompter);
    other.LoadCatalogue();
    other.Projects(0)->UndoCheckOut({ids[0]});
    const std::vector<int32_t> third = box.AddWorkFiles(other.Projects(0), {{"proj/third.c", "3\n"}});
    // Refresh re-reads what the other root wrote. The lookups must then drop the undone file, keep
    // the upper-case one and show the third.
    box.Root->Refresh();
    EXPECT_EQ(p->FindFile(ids[0]), nullptr);
    EXPECT_EQ(p->FindFileByPath(lower), nullptr);
    EXPECT_EQ(p->FindFileByPath(upper)->Id, ids[1]);
    ASSERT_NE(p->FindFile(third[0]), nullptr);
    EXPECT_EQ(p->FindFileByPath(box.WorkFile("proj/third.c"))->Id, third[0]);

    // Moved to another folder: found by the new paths only.
    platform::CreateFolder(box.WorkFile("moved"));
    // Relocate rewrites every working path under proj to the same place under moved, including the
    // path of the file added by the other root.
    ASSERT_TRUE(p->Relocate(box.WorkFile("proj"), box.WorkFile("moved")));
    EXPECT_EQ(p->FindFileByPath(upper), nullptr);
    EXPECT_EQ(p->FindFileByPath(box.WorkFile("moved/xt_CONNMARK.h"))->Id, ids[1]);
    EXPECT_EQ(box.Root->FindFileOfPath(box.WorkFile("moved/third.c"))->Id, third[0]);
}

TEST(Model, HistoryRecordsAreCopiesAndFoundByFile)
{
    // The history keeps its own copy of each record it is given. IndexOfFile gives the first
    // record of a file, so file 3 answers 0 and not 2.
    TpjHistory h;
    h.AddRecord({3, "/a", ActionAdd});
    h.AddRecord({7, "/b", "Delete"});
    h.AddRecord({3, "/a", "Change"});
    EXPECT_EQ(h.IndexOfFile(3), 0);
    EXPECT_EQ(h.IndexOfFile(7), 1);
    EXPECT_EQ(h.IndexOfFile(9), -1);
    TpjHisRec copy = h.GetRecord(1);
    copy.FileName = "changed";
    EXPECT_EQ(h.Record(1).FileName, "/b");
}

TEST(Model, PathsOfTheStore)
{
    TRepoSandbox box;
    TProject p(box.Root.get());
    p.Id = 3;
    EXPECT_EQ(p.ProjectFolder(), box.Program() + "database/3/");
    EXPECT_EQ(p.StoredPath(17), box.Program() + "database/3/17");
    EXPECT_EQ(p.HistoryPath(), box.Program() + "database/3/History.bin");
    TpjFile f(&p);
    // A stored name written with a backslash still gives a forward-slash path under the repository
    // folder.
    f.StoredName = "3\\17";
    EXPECT_EQ(f.StoredPath(), box.Program() + "database/3/17");
    EXPECT_EQ(FileStateName(fsNew), "New");
    EXPECT_EQ(FileStateName(fsOut), "Out");
    EXPECT_EQ(FileStateName(fsDelete), "Delete");
    EXPECT_EQ(FileStateName(fsIn), "In");
}

TEST(Model, TheRootTakesAProgramFolderWithOrWithoutSlash)
{
    TTempFolder tmp;
    // The program folder is given without its final slash, yet every derived path has it.
    TProjects a(tmp.Path().substr(0, tmp.Path().size() - 1));
    EXPECT_EQ(a.ProgramFolder(), tmp.Path());
    EXPECT_EQ(a.CatalogueFile(), tmp.Path() + "projects.bin");
    EXPECT_EQ(a.RepositoryFolder(), tmp.Path() + "database/");
}
