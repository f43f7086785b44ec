/*
 * Runs the repository operations on real files in a sandbox. At project level it adds, opens and
 * deletes projects in the catalogue. Within a project it adds, checks out, checks in, undoes and
 * deletes files and moves them between virtual folders. Each test drives TProjects and TProject
 * directly, then checks file states, the read-only bits of working files and stored copies,
 * history entries and, after box.Restart, what the catalogue kept on disk. io::TIoHookGuard with
 * FailNth makes the nth system call of one kind fail, to show what a failed step leaves behind.
 */
#include "repository/RepoTestSupport.h"

#include "platform/IoLayer.h"
#include "repository/TCheckInJournal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace platform;

TEST(Projects, AddOpenDelete)
{
    TRepoSandbox box;
    box.Root->LoadCatalogue();
    ASSERT_TRUE(box.Root->AddProject("A"));
    ASSERT_TRUE(box.Root->AddProject("B"));
    EXPECT_EQ(box.Root->CurrentIndex, -1); // adding does not open
    TProject* a = box.Root->Projects(0);
    EXPECT_EQ(a->Id, 0);
    EXPECT_EQ(box.Root->Projects(1)->Id, 1);
    // A new project's folder list holds only its own name.
    EXPECT_EQ(a->Folders, std::vector<std::string>{"A"});
    // AddProject also makes the project's store folder under database/.
    EXPECT_TRUE(DirectoryExists(a->ProjectFolder()));
    EXPECT_FALSE(box.Root->OpenProject("missing"));
    // Opening by name ignores ASCII letter case, the same as the name lookup.
    ASSERT_TRUE(box.Root->OpenProject("b"));
    EXPECT_EQ(box.Root->CurrentIndex, 1);
    box.Restart(); // the current project is stored
    EXPECT_EQ(box.Root->CurrentIndex, 1);

    EXPECT_FALSE(box.Root->DeleteProject("missing"));
    ASSERT_TRUE(box.Root->DeleteProject("A"));
    EXPECT_EQ(box.Root->CurrentIndex, -1); // whichever was current
    // Deleting also removes the store folder named by the project's Id.
    EXPECT_FALSE(DirectoryExists(box.Program() + "database/0"));
    box.Restart();
    ASSERT_EQ(box.Root->Count(), 1);
    EXPECT_EQ(box.Root->Projects(0)->Name, "B");
}

TEST(Projects, OpeningTheCurrentProjectAgainWritesNothing)
{
    TRepoSandbox box;
    box.Root->LoadCatalogue();
    ASSERT_TRUE(box.Root->AddProject("A"));
    ASSERT_TRUE(box.Root->AddProject("B"));
    ASSERT_TRUE(box.Root->OpenProject("A"));
    // The generation text and the inode of projects.bin are taken before reopening. A write that
    // replaced the file would give a new inode.
    const std::string generation = ReadTestFile(box.Program() + "projects.gen");
    struct stat before {};
    ASSERT_EQ(stat((box.Program() + "projects.bin").c_str(), &before), 0);
    ASSERT_TRUE(box.Root->OpenProject("A"));
    struct stat after {};
    ASSERT_EQ(stat((box.Program() + "projects.bin").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino); // not replaced
    EXPECT_EQ(ReadTestFile(box.Program() + "projects.gen"), generation);
    // Another project does become current, and stays so.
    ASSERT_TRUE(box.Root->OpenProject("B"));
    EXPECT_NE(ReadTestFile(box.Program() + "projects.gen"), generation);
    box.Restart();
    EXPECT_EQ(box.Root->CurrentIndex, 1);
}

TEST(Projects, NewIdentifiersAreFreeInTheCatalogueAndOnDisk)
{
    TRepoSandbox box;
    box.Root->LoadCatalogue();
    ASSERT_TRUE(box.Root->AddProject("A")); // 0
    ASSERT_TRUE(box.Root->AddProject("B")); // 1
    ASSERT_TRUE(box.Root->DeleteProject("A"));
    // The count (1) is B's identifier: one more than the largest.
    ASSERT_TRUE(box.Root->AddProject("C"));
    EXPECT_EQ(box.Root->Projects(1)->Id, 2);
    // A leftover folder with a history is never adopted.
    ASSERT_TRUE(CreateFolder(box.Program() + "database/3"));
    WriteTestFile(box.Program() + "database/3/History.bin", "old");
    // Id 3 would come next, but its store folder already exists with a History.bin. AddProject
    // passes over it to 4 and leaves the old file untouched.
    ASSERT_TRUE(box.Root->AddProject("D"));
    EXPECT_EQ(box.Root->Projects(2)->Id, 4);
    EXPECT_EQ(ReadTestFile(box.Program() + "database/3/History.bin"), "old");
}

TEST(Projects, AFolderThatCannotBeCreatedOrRemovedChangesNothing)
{
    TRepoSandbox box;
    box.Root->LoadCatalogue();
    {
        // The first mkdir on database/0 fails with EACCES. The project must not be added, and a
        // later attempt succeeds.
        io::TIoHookGuard hook(io::FailNth(io::TIoKind::Mkdir, 1, EACCES, "database/0"));
        EXPECT_FALSE(box.Root->AddProject("A"));
    }
    EXPECT_EQ(box.Root->Count(), 0);
    ASSERT_TRUE(box.Root->AddProject("A"));
    {
        // The first rmdir fails with EBUSY, so DeleteProject reports failure and the project stays
        // in the catalogue.
        io::TIoHookGuard hook(io::FailNth(io::TIoKind::Rmdir, 1, EBUSY));
        EXPECT_FALSE(box.Root->DeleteProject("A"));
    }
    EXPECT_EQ(box.Root->Count(), 1);
}

TEST(Operations, AddFilesCopiesReadOnlyAndUsesUpIdentifiers)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    // The working file gets mode 0755, so the stored copy's 0555 shows the execute bits kept and
    // the write bits cleared.
    WriteTestFile(box.WorkFile("a.c"), "int a;\n", 0755);
    std::vector<std::pair<int, int>> progress;
    p->OnProgress = [&](int32_t a, int32_t b) { progress.emplace_back(a, b); };
    // There are three paths: a real file, a missing file and the work folder itself. Only the file
    // is added, but each path reports a progress step (n of 3) and uses up an Id, so NextFileId
    // ends at 3.
    EXPECT_EQ(p->AddFiles({box.WorkFile("a.c"), box.WorkFile("missing.c"), box.Work()}, "Demo\\src\\"), 1);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(p->NextFileId, 3);
    ASSERT_EQ(p->FileCount(), 1);
    TpjFile* f = p->Files(0);
    EXPECT_EQ(f->Id, 0);
    EXPECT_EQ(f->State, fsNew);
    // A New file's Size stays 0 until check-in. The check-in test below sees 3 for three bytes.
    EXPECT_EQ(f->Size, 0);
    EXPECT_EQ(f->Folder, "Demo\\src\\");
    // The stored name is the project Id, a backslash, then the file Id.
    EXPECT_EQ(f->StoredName, std::to_string(p->Id) + "\\0");
    EXPECT_EQ(ReadTestFile(f->StoredPath()), "int a;\n");
    EXPECT_EQ(ModeOf(f->StoredPath()), 0555u);
    EXPECT_FALSE(IsReadOnly(box.WorkFile("a.c"))); // the working file stays writable
    box.Restart();
    EXPECT_EQ(box.Root->Projects(0)->NextFileId, 3);

    // Nothing added: the catalogue is not written.
    const std::string before = ReadTestFile(box.Program() + "projects.bin");
    p = box.Root->Projects(0);
    // The missing path adds nothing but still uses up Id 3. NextFileId becomes 4 while
    // projects.bin stays byte for byte the same.
    EXPECT_EQ(p->AddFiles({box.WorkFile("nope")}, "Demo\\"), 0);
    EXPECT_EQ(p->NextFileId, 4);
    EXPECT_EQ(ReadTestFile(box.Program() + "projects.bin"), before);
}

TEST(Operations, CheckOutMakesInFilesWritable)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"a", "1"}, {"b", "2"}});
    ASSERT_TRUE(p->CheckIn({ids[0]}, {}, false));
    EXPECT_TRUE(IsReadOnly(box.WorkFile("a")));
    // Id 99 is unknown and the New file is not In. Neither stops the call from returning true.
    ASSERT_TRUE(p->CheckOut({ids[0], ids[1], 99}));
    EXPECT_EQ(p->FindFile(ids[0])->State, fsOut);
    EXPECT_FALSE(IsReadOnly(box.WorkFile("a")));
    EXPECT_EQ(p->FindFile(ids[1])->State, fsNew); // other states are skipped
    // A failed attribute write leaves the file In.
    ASSERT_TRUE(p->CheckIn({ids[0]}, {}, false));
    // The first chmod fails with EPERM. CheckOut still returns true, but the file is left In.
    io::TIoHookGuard hook(io::FailNth(io::TIoKind::Chmod, 1, EPERM));
    ASSERT_TRUE(p->CheckOut({ids[0]}));
    EXPECT_EQ(p->FindFile(ids[0])->State, fsIn);
}

TEST(Operations, CheckInCases)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"new.c", "n1\n"}, {"same.c", "s\n"}, {"text.c", "t1\n"}});
    // New: an "Add   " entry, stored copy refreshed from the current content.
    WriteTestFile(box.WorkFile("new.c"), "n2\n");
    ASSERT_TRUE(p->CheckIn(ids, {"first", "second line"}, false));
    EXPECT_EQ(ReadTestFile(p->StoredPath(ids[0])), "n2\n");
    // The Add action is stored padded with spaces to six characters.
    EXPECT_EQ(p->Histories(0)->Record(0).Action, "Add   ");
    EXPECT_EQ(p->Histories(0)->Remark, (std::vector<std::string>{"first", "second line"}));
    // Size is the byte count of the checked-in content: n2 and a line feed make 3.
    EXPECT_EQ(p->FindFile(ids[0])->Size, 3);
    EXPECT_GT(p->LastCheckIn, 0);
    for (int32_t id : ids) {
        EXPECT_EQ(p->FindFile(id)->State, fsIn);
        EXPECT_TRUE(IsReadOnly(p->FindFile(id)->FileName));
        EXPECT_TRUE(IsReadOnly(p->StoredPath(id)));
    }
    EXPECT_TRUE(p->AllCheckedIn());

    // Out and unchanged: no entry, but checked in; the check-in is still recorded.
    ASSERT_TRUE(p->CheckOut(ids));
    WriteTestFile(box.WorkFile("text.c"), "t2\n");
    // Only same.c is named. text.c is edited but stays Out until the next check-in names it.
    ASSERT_TRUE(p->CheckIn({ids[1]}, {}, false));
    EXPECT_EQ(p->HistoryCount(), 2);
    EXPECT_EQ(p->Histories(1)->Count(), 0);
    EXPECT_EQ(p->FindFile(ids[1])->State, fsIn);
    EXPECT_TRUE(IsReadOnly(box.WorkFile("same.c")));

    // Keep checked out: entries and stored copies written, files stay Out and writable.
    ASSERT_TRUE(p->CheckIn({ids[2], ids[2], ids[0]}, {}, true));
    EXPECT_EQ(p->Histories(2)->Count(), 1); // named twice, one entry; new.c unchanged
    EXPECT_EQ(p->FindFile(ids[2])->State, fsOut);
    EXPECT_EQ(p->FindFile(ids[0])->State, fsOut);
    EXPECT_FALSE(IsReadOnly(box.WorkFile("text.c")));
    EXPECT_EQ(ReadTestFile(p->StoredPath(ids[2])), "t2\n");
    // Keeping files out still writes the stored copy read-only. Only the working file stays
    // writable.
    EXPECT_TRUE(IsReadOnly(p->StoredPath(ids[2])));

    // Named twice without keeping out: the second occurrence finds it In.
    WriteTestFile(box.WorkFile("text.c"), "t3\n");
    ASSERT_TRUE(p->CheckIn({ids[2], ids[2]}, {}, false));
    EXPECT_EQ(p->Histories(3)->Count(), 1);
    box.Restart();
    // The In state written by this check-in is what the catalogue holds after a restart.
    EXPECT_EQ(box.Root->Projects(0)->FindFile(ids[2])->State, fsIn);
}

TEST(Operations, CheckInOfAnUnchangedNewFileKeepsItsStoredCopy)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"same", "same\n"}, {"mode", "mode\n"}});
    // An unchanged New file keeps the inode of its stored copy. A New file whose only change is
    // its mode bits is copied again, so its inode changes, and the new copy is still 0555.
    struct stat before{}, after{}, modeBefore{}, modeAfter{};
    ASSERT_EQ(stat(p->StoredPath(ids[0]).c_str(), &before), 0);
    ASSERT_EQ(stat(p->StoredPath(ids[1]).c_str(), &modeBefore), 0);
    ::chmod(box.WorkFile("mode").c_str(), 0755); // the bits changed: copied again
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    ASSERT_EQ(stat(p->StoredPath(ids[0]).c_str(), &after), 0);
    ASSERT_EQ(stat(p->StoredPath(ids[1]).c_str(), &modeAfter), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_NE(modeBefore.st_ino, modeAfter.st_ino);
    EXPECT_EQ(modeAfter.st_mode & 07777, 0555u);
    // Both files get an entry in the first history, even though only one was copied again.
    EXPECT_EQ(p->Histories(0)->Count(), 2);
    EXPECT_EQ(p->FindFile(ids[0])->Size, 5);
}

TEST(Operations, CheckInSkipsMissingWorkFilesAndUnknownIds)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"a", "1"}});
    box.Prompter.Answer(false); // the missing file is an outside change: decline the repair
    std::remove(box.WorkFile("a").c_str());
    // The missing working file makes CheckIn fail before any history is recorded.
    EXPECT_FALSE(p->CheckIn(ids, {}, false));
    EXPECT_EQ(p->HistoryCount(), 0);
    WriteTestFile(box.WorkFile("a"), "1");
    // A check-in naming only an unknown Id still records a history, with no entries.
    EXPECT_TRUE(p->CheckIn({42}, {}, false));
    EXPECT_EQ(p->Histories(0)->Count(), 0);
}

TEST(Operations, CheckInLoadsAHistoryThatIsNotLoaded)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"a", "1\n"}});
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    box.Restart(); // catalogue only: no history in memory
    p = box.Root->Projects(0);
    // After a restart the history is not in memory. CheckIn must load it first so that the earlier
    // check-in stays as Histories(0) and the new one is appended.
    ASSERT_FALSE(p->HistoryLoaded());
    ASSERT_TRUE(p->CheckOut(ids));
    WriteTestFile(box.WorkFile("a"), "2\n");
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    EXPECT_EQ(p->HistoryCount(), 2);
    bool isText;
    // Called with true on the second check-in, GetVersion returns 1 and a line feed, the content
    // stored by the first check-in.
    EXPECT_EQ(p->GetVersion(p->Histories(1), ids[0], true, isText), "1\n");
}

TEST(Operations, UndoCheckOutByState)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    // One file in each state: new stays New, out is checked out and edited, del is marked Delete,
    // and in stays In.
    auto ids = box.AddWorkFiles(p, {{"new", "n"}, {"out", "o1"}, {"del", "d"}, {"in", "i"}});
    ASSERT_TRUE(p->CheckIn({ids[1], ids[2], ids[3]}, {}, false));
    ASSERT_TRUE(p->CheckOut({ids[1]}));
    WriteTestFile(box.WorkFile("out"), "edited");
    ASSERT_TRUE(p->DeleteFile(ids[2]));
    const std::string newStored = p->StoredPath(ids[0]);
    std::vector<std::pair<int, int>> progress;
    p->OnProgress = [&](int32_t a, int32_t b) { progress.emplace_back(a, b); };
    // The New file leaves the project and its stored copy is removed, while its working file stays
    // and is writable. The Out file gets its stored content back, read-only, and the Delete mark
    // is dropped. Each named file reports one progress step, In included, and nothing is asked.
    p->UndoCheckOut(ids);
    EXPECT_EQ(progress.size(), 4u);
    EXPECT_EQ(p->FindFile(ids[0]), nullptr); // New leaves the project
    EXPECT_FALSE(PathExists(newStored));
    EXPECT_EQ(ReadTestFile(box.WorkFile("new")), "n");
    EXPECT_FALSE(IsReadOnly(box.WorkFile("new")));
    EXPECT_EQ(p->FindFile(ids[1])->State, fsIn);
    EXPECT_EQ(ReadTestFile(box.WorkFile("out")), "o1");
    EXPECT_TRUE(IsReadOnly(box.WorkFile("out")));
    EXPECT_EQ(p->FindFile(ids[2])->State, fsIn);
    EXPECT_EQ(p->FindFile(ids[3])->State, fsIn);
    EXPECT_TRUE(box.Prompter.Log().empty());
    box.Restart();
    // Three files remain after a restart, so the removal of the New file reached the catalogue.
    EXPECT_EQ(box.Root->Projects(0)->FileCount(), 3);
}

TEST(Operations, UndoOfANewFileWhoseStoredCopyIsGone)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"a", "1"}, {"b", "2"}});
    // Both stored copies are removed from outside the project. Undoing or deleting a New file must
    // still take it out of the project.
    std::remove(p->StoredPath(ids[0]).c_str());
    std::remove(p->StoredPath(ids[1]).c_str());
    p->UndoCheckOut({ids[0]});
    EXPECT_EQ(p->FindFile(ids[0]), nullptr);
    EXPECT_TRUE(p->DeleteFile(ids[1]));
    EXPECT_EQ(p->FindFile(ids[1]), nullptr);
}

TEST(Operations, DeleteFileByState)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"new", "n"}, {"out", "o"}, {"in", "i"}});
    ASSERT_TRUE(p->CheckIn({ids[1], ids[2]}, {}, false));
    ASSERT_TRUE(p->CheckOut({ids[1]}));
    const std::string newStored = p->StoredPath(ids[0]);
    // Deleting a New file removes it from the project and removes its stored copy at once.
    EXPECT_TRUE(p->DeleteFile(ids[0]));
    EXPECT_EQ(p->FindFile(ids[0]), nullptr);
    EXPECT_FALSE(PathExists(newStored));
    EXPECT_TRUE(FileExists(box.WorkFile("new"))); // working files are never deleted
    EXPECT_TRUE(p->DeleteFile(ids[1]));
    // For an Out file the call returns true but the state stays Out.
    EXPECT_EQ(p->FindFile(ids[1])->State, fsOut);
    EXPECT_TRUE(p->DeleteFile(ids[2]));
    EXPECT_EQ(p->FindFile(ids[2])->State, fsDelete);
    // A file already marked Delete and an unknown Id both give false.
    EXPECT_FALSE(p->DeleteFile(ids[2]));
    EXPECT_FALSE(p->DeleteFile(77));
    // A stored copy that cannot be deleted keeps the New file.
    auto more = box.AddWorkFiles(p, {{"keep", "k"}});
    // The first unlink fails. The call still returns true, but the New file stays in the project
    // with its read-only stored copy.
    io::TIoHookGuard hook(io::FailNth(io::TIoKind::Unlink, 1, EBUSY));
    EXPECT_TRUE(p->DeleteFile(more[0]));
    EXPECT_EQ(p->FindFile(more[0])->State, fsNew);
    EXPECT_TRUE(IsReadOnly(p->StoredPath(more[0])));
}

TEST(Operations, FoldersAreVirtual)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto top = box.AddWorkFiles(p, {{"t", "1"}}, "Demo\\");
    auto src = box.AddWorkFiles(p, {{"s1", "12"}, {"s2", "123"}}, "Demo\\src\\");
    auto lib = box.AddWorkFiles(p, {{"l", "1234"}}, "Demo\\src\\lib\\");
    auto other = box.AddWorkFiles(p, {{"o", "x"}}, "Demo\\source\\");
    ASSERT_TRUE(p->CheckIn({src[0], src[1], lib[0]}, {}, false));
    EXPECT_EQ(p->CountFilesInFolder("Demo\\src"), 3);   // sub-folders count too
    EXPECT_EQ(p->CountFilesInFolder("Demo\\src\\"), 3);
    EXPECT_EQ(p->CountFilesInFolder("Demo\\"), 5);
    EXPECT_EQ(p->CountFilesInFolder("src"), 3);         // a substring anywhere
    EXPECT_EQ(p->CountFilesInFolder(""), 0);
    TDateTime latest = -5;
    int32_t size = -5;
    // Only files whose folder is Demo\src itself count: size is 2 + 3 = 5, and latest is the newer
    // time of their two stored copies.
    p->GetFolderInfo("Demo\\src", latest, size);
    EXPECT_EQ(size, 5); // sub-folders do not count
    EXPECT_EQ(latest, FileTimeOf(p->StoredPath(src[0])) > FileTimeOf(p->StoredPath(src[1]))
                          ? FileTimeOf(p->StoredPath(src[0])) : FileTimeOf(p->StoredPath(src[1])));
    // A folder with no files sets both outputs to 0.
    p->GetFolderInfo("Nowhere\\", latest, size);
    EXPECT_EQ(latest, 0);
    EXPECT_EQ(size, 0);

    p->RenameFolder("Demo\\src\\", "Demo\\code\\");
    EXPECT_EQ(p->FindFile(src[0])->Folder, "Demo\\code\\");
    EXPECT_EQ(p->FindFile(lib[0])->Folder, "Demo\\code\\lib\\");
    EXPECT_EQ(p->FindFile(other[0])->Folder, "Demo\\source\\");
    EXPECT_EQ(p->FindFile(top[0])->Folder, "Demo\\");

    p->FindFile(top[0])->SetFolder("", true); // an empty path changes nothing
    EXPECT_EQ(p->FindFile(top[0])->Folder, "Demo\\");
    // The second argument decides whether the change is written to the catalogue. With false it
    // lives only in memory and is gone after a restart.
    p->FindFile(top[0])->SetFolder("Demo\\code\\", false);
    box.Restart();
    EXPECT_EQ(box.Root->Projects(0)->FindFile(top[0])->Folder, "Demo\\"); // not stored yet
    box.Root->Projects(0)->FindFile(top[0])->SetFolder("Demo\\code\\", true);
    box.Restart();
    EXPECT_EQ(box.Root->Projects(0)->FindFile(top[0])->Folder, "Demo\\code\\");
    // The sub-folder path set by RenameFolder was stored as well.
    EXPECT_EQ(box.Root->Projects(0)->FindFile(lib[0])->Folder, "Demo\\code\\lib\\");
}
