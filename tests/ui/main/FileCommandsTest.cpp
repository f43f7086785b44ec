// Folders and files of the current project from the main window: creating folders, adding
// files through the open dialog and by dropping them, deleting, and moving folders and
// files in the folder tree.
#include "WorkflowTestSupport.h"

#include "app/TDesktop.h"
#include "app/TIniFile.h"
#include "repository/TFolderTreeText.h"
#include "ui/main/TDragDropHandler.h"
#include "ui/main/TFileCommands.h"
#include "ui/main/TFmNewName.h"
#include "ui/main/TFolderTree.h"
#include "ui/main/TVelOpenDialog.h"

#include <QDragEnterEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

class FileCommands : public WorkflowTestBase {
protected:
    static TDialogAnswer FolderName(const QString& name)
    {
        return [name](QDialog& d) {
            auto* dialog = qobject_cast<TFmNewName*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog->findChild<QLabel*>("lbl1")->text(), "Please enter an unique folder name:");
            dialog->edtName()->setText(name);
            dialog->btnOK()->click();
            return dialog->result();
        };
    }
    // Chooses files of the working folder in the open dialog, noting what it was given.
    TDialogAnswer ChooseFiles(const QStringList& names)
    {
        return [this, names](QDialog& d) {
            auto* dialog = qobject_cast<TVelOpenDialog*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            OpenedIn = dialog->directory().absolutePath();
            Excluded = dialog->ExcludeList();
            MultiSelect = dialog->fileMode() == QFileDialog::ExistingFiles;
            dialog->setDirectory(QString::fromStdString(Work()));
            QString typed;
            for (const QString& n : names)
                typed += "\"" + n + "\" ";
            dialog->selectFile(typed.trimmed());
            return int(QDialog::Accepted);
        };
    }
    // Drops file URLs on a widget of the window; true when the drag was accepted on entry.
    static bool DropFiles(QWidget* on, const std::vector<std::string>& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& p : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(p));
        data.setUrls(urls);
        const QPoint at(on->width() / 2, on->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &drop);
        QApplication::processEvents();
        return drop.isAccepted();
    }
    static TDragDropHandler& DragDrop(TFmMain& w) { return *w.findChild<TDragDropHandler*>(); }

    QString OpenedIn;
    QStringList Excluded;
    bool MultiSelect = false;
};

TEST_F(FileCommands, CreateFolderRefusesATakenNameInAnyLetterCase)
{
    TProject* p = NewProject("Demo");
    p->Folders = {"Demo", "\tsrc"};
    Repo().SaveCatalogue();
    TFmMain& w = Start();
    w.tvFiles()->setCurrentItem(nullptr);
    // " lib " keeps its blanks.
    DialogAnswers = {FolderName("Src"), FolderName(" lib ")};
    ASSERT_TRUE(Run(w, w.Actions().actFilesNewFolder));

    EXPECT_EQ(DialogTitles, QStringList({"Create Folder", "Create Folder"}));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "The folder already exists.");
    EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(Boxes[0].Caption, TMessageBox::DefaultCaption());
    // Made under the top node (selected first, as none was), as its last child.
    QTreeWidgetItem* top = w.tvFiles()->topLevelItem(0);
    EXPECT_EQ(w.tvFiles()->currentItem(), top);
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(1)->text(0), " lib ");
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"src", " lib "}));
    EXPECT_EQ(StoredTree("Demo"), std::vector<std::string>({"Demo", "\tsrc", "\t lib "}));

    // Below a sub-folder, the same name is free.
    SelectNode(w, "Demo\\src\\");
    DialogAnswers = {FolderName("lib")};
    ASSERT_TRUE(Run(w, w.Actions().actFilesNewFolder));
    EXPECT_EQ(StoredTree("Demo"), std::vector<std::string>({"Demo", "\tsrc", "\t\tlib", "\t lib "}));
    EXPECT_EQ(Column(w.lvFiles(), 1), QStringList({"Demo\\src\\lib\\"}));
}

TEST_F(FileCommands, CreateFolderRefusesTabsAndLineBreaks)
{
    NewProject("Demo");
    TFmMain& w = Start();
    w.tvFiles()->setCurrentItem(nullptr);
    // A leading tab would put the folder a level deeper in the stored tree.
    DialogAnswers = {FolderName("\tdeep"), FolderName("two\nlines"), FolderName("cr\r"), FolderName("lib")};
    ASSERT_TRUE(Run(w, w.Actions().actFilesNewFolder));
    ASSERT_EQ(Boxes.size(), 3u);
    for (const auto& box : Boxes)
        EXPECT_EQ(box.Text, "A folder name cannot contain a backslash, a tab or a line break.");
    EXPECT_EQ(StoredTree("Demo"), std::vector<std::string>({"Demo", "\tlib"}));
    // The repository refuses them too, whoever asks.
    TProject* p = w.Projects().Current();
    ASSERT_NE(p, nullptr);
    for (const char* name : {"\tdeep", "a\nb", "c\r", "d\\e"})
        EXPECT_FALSE(p->AddFolder("Demo\\", name)) << name;
    EXPECT_EQ(StoredTree("Demo"), std::vector<std::string>({"Demo", "\tlib"}));
}

TEST_F(FileCommands, AddFilesThroughTheDialogSkipsFilesOfOtherProjects)
{
    TProject* other = NewProject("Other");
    AddFiles(other, {{"held.c", "h\n"}}, "Other\\");
    TProject* demo = NewProject("Demo");
    demo->Folders = {"Demo", "\tsrc"};
    Repo().SaveCatalogue();
    WriteFile(WorkFile("a.c"), "a\n");
    WriteFile(WorkFile("b.c"), "b\n");
    TIniFile(Ini()).WriteString("LastDir", "AddFile", Dir.path().toStdString());
    TFmMain& w = Start();
    SelectNode(w, "Demo\\src\\");

    DialogAnswers = {ChooseFiles({"a.c", "held.c", "b.c"})};
    ASSERT_TRUE(Run(w, w.Actions().actFilesAddFile));
    EXPECT_EQ(OpenedIn, Dir.path());
    EXPECT_TRUE(MultiSelect);
    EXPECT_EQ(Excluded, QStringList({QString::fromStdString(WorkFile("held.c"))}));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Add file Failed");
    EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(Boxes[0].Text, QString::fromStdString("File: " + WorkFile("held.c") + "\r\rAlready in project: Other."));
    EXPECT_EQ(StoredFolders("Demo"), QStringList({"a.c=Demo\\src\\", "b.c=Demo\\src\\"}));
    EXPECT_EQ(StoredFolders("Other"), QStringList({"held.c=Other\\"}));
    EXPECT_EQ(TIniFile(Ini()).ReadString("LastDir", "AddFile", ""), Work());
    // The lists show them: the selected folder, the check-in list and the file count.
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"a.c", "b.c"}));
    EXPECT_EQ(Column(w.lvCheckIn(), 1), QStringList({"New", "New"}));
    EXPECT_EQ(Column(w.lvProj(), 4), QStringList({"1", "2"}));

    // Cancelled: nothing changes, the folder setting neither.
    DialogAnswers = {[](QDialog&) { return int(QDialog::Rejected); }};
    ASSERT_TRUE(Run(w, w.Actions().actFilesAddFile));
    EXPECT_EQ(StoredFolders("Demo").size(), 2);
}

TEST_F(FileCommands, DroppedFilesGoToTheSelectedFolder)
{
    TProject* other = NewProject("Other");
    AddFiles(other, {{"held.c", "h\n"}, {"held.h", "h\n"}}, "Other\\");
    Repo().CurrentIndex = -1;
    Repo().SaveCatalogue();
    for (const char* name : {"x.c", "y.c"})
        WriteFile(WorkFile(name), "x\n");
    TFmMain& w = Start();

    // No project open: refused with a box.
    EXPECT_TRUE(DropFiles(&w, {WorkFile("x.c")}));
    EXPECT_EQ(BoxTexts(), QStringList({"There is no active project, please open one first."}));
    EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(Boxes[0].Caption, TMessageBox::DefaultCaption());

    DialogAnswers = {[](QDialog& d) {
        static_cast<TFmNewName&>(d).edtName()->setText("Demo");
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(w.NewProject("Demo", true));
    Boxes.clear();
    // Onto the window and onto the folder tree: files held by another project are reported
    // together, in one box.
    EXPECT_FALSE(w.lvFiles()->viewport()->acceptDrops()); // its drops go to the window
    EXPECT_TRUE(DropFiles(&w, {WorkFile("held.c"), WorkFile("x.c"), WorkFile("held.h")}));
    EXPECT_EQ(BoxTexts(), QStringList({QString::fromStdString("These 2 were not added (1 added):\r" + WorkFile("held.c")
                                                              + ": already in project Other\r" + WorkFile("held.h")
                                                              + ": already in project Other")}));
    EXPECT_EQ(Boxes[0].Caption, "Add file Failed");
    // A dropped path that is no file is told, not passed over in silence.
    Boxes.clear();
    EXPECT_TRUE(DropFiles(w.tvFiles()->viewport(), {WorkFile("y.c"), Work() + "missing.c"}));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(Boxes[0].Text.startsWith(QString::fromStdString("This was not added (1 added):\r" + Work() + "missing.c: ")))
        << Boxes[0].Text.toStdString();
    EXPECT_EQ(StoredFolders("Demo"), QStringList({"x.c=Demo\\", "y.c=Demo\\"}));
    // The lists follow the repository's notification once the event loop runs.
    w.FlushRefill();
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"x.c", "y.c"}));

    // Something that holds no file is not taken.
    QMimeData text;
    text.setText("x.c");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(FileCommands, DeleteFilesAndEmptyFolders)
{
    TProject* p = NewProject("Demo");
    // "full" holds a file only in its sub-folder; "empty" has an empty sub-folder.
    p->Folders = {"Demo", "\tempty", "\t\tdeeper", "\tfull", "\t\tsub", "\tspare"};
    Repo().SaveCatalogue();
    const auto ids = AddFiles(p, {{"in.c", "i\n"}, {"new.c", "n\n"}, {"deep.c", "d\n"}}, "Demo\\");
    p->Files(2)->SetFolder("Demo\\full\\sub\\", true);
    ASSERT_TRUE(p->CheckIn({ids[0]}, {"c"}, false));
    TFmMain& w = Start();
    ASSERT_EQ(Column(w.lvFiles(), 0), QStringList({"empty", "full", "spare", "in.c", "new.c"}));

    // No: nothing happens.
    SelectRows(w.lvFiles(), {"empty", "new.c"});
    Answer = [](const TMessageRequest&) { return int(mbNo); };
    ASSERT_TRUE(Run(w, w.Actions().actFilesDel));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Are you sure to delete the selected item?\rIf you want to delete a file, make sure the "
                             "file is checked-in state.");
    EXPECT_EQ(Boxes[0].Caption, "Warning");
    EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Question);
    EXPECT_EQ(Boxes[0].Buttons, mbYes | mbNo);
    EXPECT_EQ(StoredTree("Demo").size(), 6u);
    EXPECT_EQ(StoredFolders("Demo").size(), 3);

    // Yes: the files are deleted (a new one leaves, a checked-in one waits for check-in),
    // the empty folders go with their sub-folders, the folder with a file below it stays.
    Boxes.clear();
    Answer = nullptr;
    SelectRows(w.lvFiles(), {"empty", "full", "spare", "in.c", "new.c"});
    Answer = [](const TMessageRequest& r) { return r.Buttons & mbYes ? int(mbYes) : int(mbOK); };
    ASSERT_TRUE(Run(w, w.Actions().actFilesDel));
    EXPECT_EQ(BoxTexts(), QStringList({Boxes[0].Text, "You can't delete a folder which is not empty."}));
    EXPECT_EQ(Boxes[1].Icon, TMsgIcon::Error);
    EXPECT_EQ(StoredTree("Demo"), std::vector<std::string>({"Demo", "\tfull", "\t\tsub"}));
    EXPECT_EQ(StoredFolders("Demo"), QStringList({"in.c=Demo\\", "deep.c=Demo\\full\\sub\\"}));
    EXPECT_EQ(Stored()->Projects(0)->Files(0)->State, fsDelete);
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"full", "in.c"}));
    EXPECT_EQ(Column(w.lvCheckIn(), 0), QStringList({"in.c", "deep.c"}));
    EXPECT_TRUE(platform::FileExists(WorkFile("new.c")));
}

TEST_F(FileCommands, FolderDragAcceptanceRules)
{
    TProject* p = NewProject("Demo");
    p->Folders = {"Demo", "\tA", "\t\tB", "\tC", "\t\tb"};
    Repo().SaveCatalogue();
    AddFiles(p, {{"f.c", "f\n"}}, "Demo\\");
    TFmMain& w = Start();
    TDragDropHandler& dd = DragDrop(w);
    const QObject* tree = w.tvFiles();
    const QObject* list = w.lvFiles();

    struct Case {
        const char* selected; // tree node selected (the dragged folder)
        const QObject* source;
        const char* target; // node under the mouse; null: none
        bool rowSelected;   // a row of lvFiles is selected
        bool accepted;
    };
    const Case cases[] = {
        {"Demo\\A\\B\\", tree, "Demo\\", true, true},
        {"Demo\\A\\B\\", tree, "Demo\\C\\", true, false},   // C has "b" already
        {"Demo\\A\\B\\", tree, "Demo\\A\\B\\", true, false}, // onto itself
        {"Demo\\A\\B\\", tree, nullptr, true, false},        // no node under the mouse
        {"Demo\\", tree, "Demo\\C\\", true, false},          // the top node cannot be dragged
        {"Demo\\A\\", tree, "Demo\\A\\B\\", true, true},     // accepted, but stays (below)
        {"Demo\\", list, "Demo\\C\\", true, true},
        {"Demo\\", list, "Demo\\", true, false},             // onto the folder shown
        {"Demo\\", list, "Demo\\C\\", false, false},         // no row selected
        {"Demo\\", nullptr, "Demo\\C\\", true, false},       // from elsewhere
    };
    for (const Case& c : cases) {
        SelectNode(w, c.selected);
        if (c.rowSelected && w.lvFiles()->topLevelItemCount() > 0)
            w.lvFiles()->topLevelItem(0)->setSelected(true);
        else
            w.lvFiles()->clearSelection();
        QTreeWidgetItem* target = c.target ? Node(w, c.target) : nullptr;
        EXPECT_EQ(dd.Accepts(c.source, target), c.accepted)
            << c.selected << " onto " << (c.target ? c.target : "(none)");
    }
}

TEST_F(FileCommands, MovingAFolderGivesItsFilesTheNewPaths)
{
    TProject* p = NewProject("Demo");
    p->Folders = {"Demo", "\tA", "\t\tB", "\tC"};
    Repo().SaveCatalogue();
    AddFiles(p, {{"b1.c", "1\n"}, {"b2.c", "2\n"}, {"top.c", "t\n"}}, "Demo\\A\\B\\");
    p->Files(2)->SetFolder("Demo\\", true);
    TFmMain& w = Start();
    TDragDropHandler& dd = DragDrop(w);

    // No: nothing moves.
    SelectNode(w, "Demo\\A\\");
    Answer = [](const TMessageRequest&) { return int(mbNo); };
    dd.Drop(w.tvFiles(), Node(w, "Demo\\C\\"));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Are you sure to move the selected folder?");
    EXPECT_EQ(Boxes[0].Caption, "Warning");
    EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Question);
    EXPECT_EQ(Boxes[0].Buttons, mbYes | mbNo);
    EXPECT_EQ(StoredTree("Demo"), std::vector<std::string>({"Demo", "\tA", "\t\tB", "\tC"}));

    // Yes: A with B under it becomes C's last child; B's files follow.
    Answer = [](const TMessageRequest&) { return int(mbYes); };
    dd.Drop(w.tvFiles(), Node(w, "Demo\\C\\"));
    EXPECT_EQ(StoredTree("Demo"), std::vector<std::string>({"Demo", "\tC", "\t\tA", "\t\t\tB"}));
    EXPECT_EQ(StoredFolders("Demo"),
              QStringList({"b1.c=Demo\\C\\A\\B\\", "b2.c=Demo\\C\\A\\B\\", "top.c=Demo\\"}));
    EXPECT_EQ(w.GetNodePath(w.tvFiles()->currentItem()), "Demo\\C\\A\\");
    SelectNode(w, "Demo\\C\\A\\B\\");
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"b1.c", "b2.c"}));

    // Onto its own sub-folder: asked, but it stays where it is and no file changes.
    SelectNode(w, "Demo\\C\\");
    Boxes.clear();
    dd.Drop(w.tvFiles(), Node(w, "Demo\\C\\A\\B\\"));
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(StoredTree("Demo"), std::vector<std::string>({"Demo", "\tC", "\t\tA", "\t\t\tB"}));
    EXPECT_EQ(StoredFolders("Demo")[0], "b1.c=Demo\\C\\A\\B\\");
    EXPECT_NE(Node(w, "Demo\\C\\A\\B\\"), nullptr);
}

TEST_F(FileCommands, MovingFileRowsSkipsFolderRows)
{
    TProject* p = NewProject("Demo");
    p->Folders = {"Demo", "\tsub", "\tdest"};
    Repo().SaveCatalogue();
    AddFiles(p, {{"a.c", "a\n"}, {"b.c", "b\n"}, {"c.c", "c\n"}}, "Demo\\");
    TFmMain& w = Start();
    TDragDropHandler& dd = DragDrop(w);
    SelectRows(w.lvFiles(), {"sub", "a.c", "c.c"});

    Answer = [](const TMessageRequest&) { return int(mbYes); };
    dd.Drop(w.lvFiles(), Node(w, "Demo\\dest\\"));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Are you sure to move the selected files(except folders)?");
    EXPECT_EQ(Boxes[0].Caption, "Warning");
    EXPECT_EQ(StoredFolders("Demo"), QStringList({"a.c=Demo\\dest\\", "b.c=Demo\\", "c.c=Demo\\dest\\"}));
    EXPECT_EQ(StoredTree("Demo"), std::vector<std::string>({"Demo", "\tsub", "\tdest"}));
    // The moved files leave the list of the folder shown once it is refilled.
    w.FlushRefill();
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"sub", "dest", "b.c"}));
}

TEST_F(FileCommands, ShellOpenAndHistoryOfTheSelectedFiles)
{
    TProject* p = NewProject("Demo");
    p->Folders = {"Demo", "\tsub"};
    Repo().SaveCatalogue();
    const auto ids = AddFiles(p, {{"a.c", "a\n"}, {"b.c", "b\n"}}, "Demo\\");
    ASSERT_TRUE(p->CheckIn({ids[0]}, {"a only"}, false));
    ASSERT_TRUE(p->CheckIn({ids[1]}, {"b only"}, false));
    TFmMain& w = Start();
    QList<QUrl> opened;
    TDesktop::SetOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    struct TRestore {
        ~TRestore() { TDesktop::SetOpener(nullptr); }
    } restore;

    // History of a folder row and a.c: only the check-ins with a.c, on the History List page.
    SelectRows(w.lvFiles(), {"sub", "a.c"});
    ASSERT_TRUE(Run(w, w.Actions().actFilesViewHis));
    EXPECT_EQ(w.ActivePage(), TFmMain::PageHis);
    EXPECT_EQ(Column(w.lvHis(), 2), QStringList({"a only"}));
    EXPECT_EQ(w.cbbHisFilter()->currentText(), QString::fromStdString("\"" + WorkFile("a.c") + "\""));

    // Open with the shell: the working file.
    w.SetActivePage(TFmMain::PageFiles);
    SelectRows(w.lvFiles(), {"b.c"});
    ASSERT_TRUE(Run(w, w.Actions().actExecute));
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(WorkFile("b.c")))}));
    EXPECT_TRUE(Boxes.empty());

    // No program for it: said so.
    TDesktop::SetOpener([](const QUrl&) { return false; });
    ASSERT_TRUE(Run(w, w.Actions().actExecute));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(Boxes[0].Text.startsWith(QString::fromStdString("No program could open the file:\r" + WorkFile("b.c"))))
        << Boxes[0].Text.toStdString();
}

TEST_F(FileCommands, TreeLoadsTheStoredTreeTextAndFindsNodesByPath)
{
    TFmMain& w = Start();
    QTreeWidget* tree = w.tvFiles();
    const std::vector<std::string> lines = {"Demo", "\ta", "\t\taa", "\t\t\taaa", "\tb", "\t\tba"};
    TFolderTree::Load(tree, lines);
    // Depth first, each node has the folder path that the repository gives its line.
    QStringList shown;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
        shown << w.GetNodePath(node);
        for (int c = 0; c < node->childCount(); ++c)
            walk(node->child(c));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    QStringList stored;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        stored << QString::fromStdString(TFolderTreeText::PathOf(lines, i));
    EXPECT_EQ(shown, stored);

    // Nodes by path; a path that is gone finds the nearest folder above it.
    for (const QString& path : stored)
        EXPECT_EQ(w.GetNodePath(TFolderTree::FindNode(tree, path)), path);
    const struct { const char* Path; const char* Nearest; } cases[] = {
        {"Demo\\a\\aa\\", "Demo\\a\\aa\\"},
        {"Demo\\a\\gone\\deeper\\", "Demo\\a\\"},
        {"Demo\\A\\", "Demo\\"}, // paths compare exactly
        {"Other\\a\\", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(w.GetNodePath(TFolderTree::NearestNode(tree, c.Path)), c.Nearest) << c.Path;

    // Expanded nodes by path, and expanding them again in a tree loaded anew.
    Node(w, "Demo\\a\\aa\\")->setExpanded(true);
    Node(w, "Demo\\b\\")->setExpanded(true);
    const QStringList expanded = TFolderTree::ExpandedPaths(tree);
    EXPECT_EQ(expanded, QStringList({"Demo\\b\\", "Demo\\a\\aa\\"}));
    TFolderTree::Load(tree, lines);
    EXPECT_TRUE(TFolderTree::ExpandedPaths(tree).isEmpty());
    TFolderTree::Expand(tree, expanded);
    EXPECT_EQ(TFolderTree::ExpandedPaths(tree), expanded);
    tree->clear();
    EXPECT_EQ(TFolderTree::FindNode(tree, "Demo\\"), nullptr);
}

} // namespace
