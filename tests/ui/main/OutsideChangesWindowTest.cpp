// Files changed or gone behind the program's back, seen from the main window: the repair
// question's default, the summary of a project whose folder moved and relocating its files,
// and checking out a file edited by hand.
#include "WorkflowTestSupport.h"

#include "ui/main/TGuiPrompter.h"

#include <QFileDialog>
#include <QMenu>

#include <cstdio>

namespace {

// Indices of the three choices in the missing-files summary, in the order checked later
// ("&Restore", "&Skip", "Re&locate..."), so Answer can return them directly.
enum { Restore = 0, Skip = 1, Relocate = 2 };

// Each Folder answer records where the folder dialog opened in StartFolders, and the tests compare
// that list after Start or Run.
class OutsideChangesWindow : public WorkflowTestBase {
protected:
    // "Demo": proj/a.c and proj/src/b.c in its top folder, checked in; the current project.
    void MakeDemo()
    {
        // Makes proj/src first, since b.c lies inside it.
        QDir().mkpath(QString::fromStdString(WorkFile("proj/src")));
        TProject* p = NewProject("Demo");
        const auto ids = AddFiles(p, {{"proj/a.c", "a\n"}, {"proj/src/b.c", "b\n"}}, "Demo\\");
        // Both files are checked in, so each has a stored entry for the summary, the relocation
        // and check-out to work on.
        ASSERT_TRUE(p->CheckIn(ids, {"first"}, false));
    }
    void MoveProjectFolder()
    {
        // std::rename returns 0 on success; after it every stored path under proj points at
        // nothing, which is the case the summary tests need.
        ASSERT_EQ(std::rename(WorkFile("proj").c_str(), WorkFile("moved").c_str()), 0);
    }
    // Answers the folder dialog: notes where it starts, then chooses the folder (none: cancel).
    TDialogAnswer Folder(const std::string& folder)
    {
        // folder is captured by value because the answer runs later, when the dialog shows, after
        // Folder has returned.
        return [this, folder](QDialog& d) {
            auto* dialog = qobject_cast<QFileDialog*>(&d);
            EXPECT_NE(dialog, nullptr);
            // A dialog of the wrong type is rejected rather than dereferenced, so the test fails
            // on an expectation instead of crashing.
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog->objectName(), QString::fromLatin1(TGuiPrompter::FolderDialogName));
            EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
            // Recorded before any folder is chosen, so StartFolders holds where the search began
            // and not the answer.
            StartFolders << dialog->directory().absolutePath();
            // An empty folder means Cancel, as in Folder("").
            if (folder.empty())
                return int(QDialog::Rejected);
            dialog->setDirectory(QString::fromStdString(folder));
            return int(QDialog::Accepted);
        };
    }
    QStringList StoredPaths() const
    {
        QStringList paths;
        auto root = Stored();
        // Reads Demo by name from the root returned by Stored(), so the paths are the stored ones
        // rather than what the window shows.
        const TProject* p = root->Projects(root->IndexOf("Demo"));
        for (int f = 0; f < p->FileCount(); ++f)
            paths << QString::fromStdString(p->Files(f)->FileName);
        return paths;
    }
    QStringList Paths(const std::string& folder) const
    {
        // Expected paths in the order they were added, e.g. Paths("moved") gives moved/a.c then
        // moved/src/b.c under the work folder.
        return {QString::fromStdString(WorkFile(folder + "/a.c")), QString::fromStdString(WorkFile(folder + "/src/b.c"))};
    }
    QStringList StartFolders;
};

} // namespace

TEST_F(OutsideChangesWindow, RepairQuestionDefaultsToNo)
{
    MakeDemo();
    WriteFile(WorkFile("proj/a.c"), "edited by hand\n");
    TFmMain& w = Start(); // re-opens Demo: the question, answered by its default
    // Only the repair question appears, because a.c is edited but not missing.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Buttons, mbYes | mbNo);
    // No is the default, so answering by default keeps the hand edit and opens no project, as the
    // last two checks confirm.
    EXPECT_EQ(Boxes[0].DefaultButton, mbNo);
    EXPECT_TRUE(Boxes[0].Text.contains("\rRepairing replaces each file below with its stored copy; "
                                       "changes made to them are lost.\rDo you want to repair them now?"))
        << Boxes[0].Text.toStdString();
    EXPECT_EQ(ReadFile(WorkFile("proj/a.c")), "edited by hand\n");
    EXPECT_EQ(w.Projects().Current(), nullptr);
}

TEST_F(OutsideChangesWindow, MovedProjectFolderGetsOneSummaryAndIsRelocated)
{
    MakeDemo();
    MoveProjectFolder();
    // Picks Relocate for the summary, which is the box with Choices, and the default button for
    // any plain box.
    Answer = [](const TMessageRequest& r) { return r.Choices.isEmpty() ? r.DefaultButton : int(Relocate); };
    DialogAnswers = {Folder(WorkFile("moved"))};
    TFmMain& w = Start(); // re-opens Demo

    ASSERT_EQ(Boxes.size(), 1u);
    const TMessageRequest& box = Boxes[0];
    EXPECT_EQ(box.Choices, QStringList({"&Restore", "&Skip", "Re&locate..."}));
    // Skip, index 1, is the default, so a summary answered by default opens nothing.
    EXPECT_EQ(box.DefaultButton, int(Skip));
    EXPECT_EQ(box.Icon, TMsgIcon::Warning);
    // The count comes first, then the missing paths joined by \r, the first after "first: ".
    EXPECT_TRUE(box.Text.startsWith(QString::fromStdString("2 files of project Demo are missing, first: "
                                                           + WorkFile("proj/a.c") + "\r" + WorkFile("proj/src/b.c"))))
        << box.Text.toStdString();
    // The search starts at the nearest folder that still exists.
    EXPECT_EQ(StartFolders, QStringList({QDir(QString::fromStdString(Work())).absolutePath()}));
    // Relocation lets the project open, and its stored paths now point under moved.
    ASSERT_NE(w.Projects().Current(), nullptr);
    EXPECT_EQ(StoredPaths(), Paths("moved"));
    // FillAll rebuilds the lists, so the files view's column 1 shows the new paths.
    w.FillAll();
    EXPECT_EQ(Column(w.lvFiles(), 1), Paths("moved"));
}

TEST_F(OutsideChangesWindow, SummaryAnsweredSkipOpensNothing)
{
    MakeDemo();
    MoveProjectFolder();
    // Skip never reaches the folder dialog, so DialogTitles stays empty and the stored paths keep
    // the old folder.
    Answer = [](const TMessageRequest&) { return int(Skip); };
    TFmMain& w = Start();
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(DialogTitles.isEmpty());
    EXPECT_EQ(w.Projects().Current(), nullptr);
    EXPECT_EQ(StoredPaths(), Paths("proj"));
    EXPECT_FALSE(QDir(QString::fromStdString(WorkFile("proj"))).exists());
}

TEST_F(OutsideChangesWindow, CancelledFolderDialogShowsTheSummaryAgain)
{
    MakeDemo();
    MoveProjectFolder();
    int asked = 0;
    // asked is captured by reference and counts the boxes: the first gets Relocate and every later
    // one gets Skip.
    Answer = [&](const TMessageRequest&) { return asked++ == 0 ? int(Relocate) : int(Skip); };
    DialogAnswers = {Folder("")};
    TFmMain& w = Start();
    // Cancelling the folder dialog brings back the same summary, which the second answer then
    // skips.
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes.back().Text, Boxes.front().Text);
    // An empty DialogAnswers shows the single folder answer was used.
    EXPECT_TRUE(DialogAnswers.empty());
    EXPECT_EQ(w.Projects().Current(), nullptr);
    EXPECT_EQ(StoredPaths(), Paths("proj"));
}

TEST_F(OutsideChangesWindow, RelocateFilesCommand)
{
    MakeDemo();
    TFmMain& w = Start();
    ASSERT_TRUE(Boxes.empty());
    QAction* relocate = w.Actions().actProjRelocate;
    EXPECT_EQ(relocate->objectName(), "actProjRelocate");
    // The command is reachable both from the project page's submenu and from the pmProj popup.
    EXPECT_TRUE(w.OperateSubMenu(TFmMain::PageProj)->actions().contains(relocate));
    auto* popup = w.findChild<QMenu*>("pmProj");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->actions().contains(relocate));

    w.SetActivePage(TFmMain::PageProj);
    w.lvProj()->clearSelection();
    // With no project selected, Run returns false.
    EXPECT_FALSE(Run(w, relocate)); // needs a selected project
    w.lvProj()->topLevelItem(0)->setSelected(true);

    // The folder dialog cancelled: nothing changes, nothing is asked.
    DialogAnswers = {Folder("")};
    ASSERT_TRUE(Run(w, relocate));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(StoredPaths(), Paths("proj"));

    // Moved while the project stays open, so this run of the command finds the files gone.
    MoveProjectFolder();
    DialogAnswers = {Folder(WorkFile("moved"))};
    Answer = [](const TMessageRequest&) { return int(mbYes); };
    w.lvProj()->topLevelItem(0)->setSelected(true);
    ASSERT_TRUE(Run(w, relocate));
    // The proposed folder is the one that holds all the project's files; the search starts
    // beside it.
    EXPECT_EQ(StartFolders, QStringList(2, QDir(QString::fromStdString(Work())).absolutePath()));
    // value(1) is the second dialog's title; it yields an empty string when absent, so a missing
    // dialog fails the check instead of crashing.
    EXPECT_TRUE(DialogTitles.value(1).contains(QString::fromStdString(WorkFile("proj"))))
        << DialogTitles.value(1).toStdString();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Warning");
    EXPECT_EQ(Boxes[0].DefaultButton, mbYes);
    EXPECT_EQ(Boxes[0].Text, QString::fromStdString("Relocate the files of project [Demo] ?\r\rFrom: " + WorkFile("proj")
                                                    + "\rTo: " + WorkFile("moved")
                                                    + "\r\r2 files get new working paths; no file on disk is "
                                                      "moved or changed."));
    EXPECT_EQ(StoredPaths(), Paths("moved"));

    // Opening it again finds nothing missing.
    Boxes.clear();
    w.lvProj()->topLevelItem(0)->setSelected(true);
    ASSERT_TRUE(Run(w, w.Actions().actProjOpen));
    EXPECT_TRUE(Boxes.empty());
    ASSERT_NE(w.Projects().Current(), nullptr);
}

TEST_F(OutsideChangesWindow, CheckOutOfFilesEditedByHandKeepsOrRestoresThem)
{
    MakeDemo();
    TFmMain& w = Start();
    WriteFile(WorkFile("proj/a.c"), "mine a\n");
    // Row is the files-list row, Choice an index into Keep/Restore/Cancel, Content the expected
    // file text and State the expected stored state.
    struct Case {
        const char* Row;
        int Choice;
        std::string Content;
        const char* State;
    };
    // The order matters: Cancel leaves a.c checked in, so the Keep case can check it out; b.c is
    // edited only for its own case.
    const Case cases[] = {
        {"a.c", 2, "mine a\n", "In"}, // Cancel
        {"a.c", 0, "mine a\n", "Out"},  // Keep
        {"b.c", 1, "b\n", "Out"},       // Restore
    };
    for (const Case& c : cases) {
        // One edited file at a time: any other would get the repair question as well.
        if (c.Row == std::string("b.c"))
            WriteFile(WorkFile("proj/src/b.c"), "mine b\n");
        // Cleared on each pass so the size check counts only this run's box.
        Boxes.clear();
        const int choice = c.Choice;
        // choice is copied into the answer because c changes with each pass.
        Answer = [choice](const TMessageRequest&) { return choice; };
        // Refilled before selecting so the rows reflect the states left by the previous pass.
        w.FillAll();
        w.SetActivePage(TFmMain::PageFiles);
        SelectRows(w.lvFiles(), {c.Row});
        ASSERT_TRUE(Run(w, w.Actions().actCheckOutSel)) << c.Row;
        ASSERT_EQ(Boxes.size(), 1u) << c.Row << BoxTexts().join("\n").toStdString();
        EXPECT_EQ(Boxes[0].Caption, "Check out");
        EXPECT_EQ(Boxes[0].Choices, QStringList({"&Keep", "&Restore", "&Cancel"}));
        EXPECT_EQ(Boxes[0].DefaultButton, 0);
        const std::string path = c.Row == std::string("a.c") ? WorkFile("proj/a.c") : WorkFile("proj/src/b.c");
        EXPECT_EQ(ReadFile(path), c.Content) << c.Row << " " << c.Choice;
        auto root = Stored();
        // Projects(0) is Demo, the only project.
        const TpjFile* f = root->Projects(0)->FindFileByPath(path);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->State == fsOut ? "Out" : "In", std::string(c.State)) << c.Row << " " << c.Choice;
    }
}
