// The main window guiding a new user and working on many files at once: the first start,
// one message for everything an operation could not do, Add Folder... and dropped folders,
// renaming folders and projects, the keys of the everyday commands, sorting by a header
// click, and the focused row being a selected row.
#include "WorkflowTestSupport.h"

#include "app/TIniFile.h"
#include "repository/TFolderTreeText.h"
#include "ui/main/TExStatusBar.h"
#include "ui/main/TFileCommands.h"
#include "ui/main/TFirstWidths.h"
#include "ui/main/TFmNewName.h"
#include "ui/main/TFmRemark.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QUrl>
#include <QtTest/QTest>

#include <unistd.h>

namespace {

// Fixture for the tests below; its helpers script the dialogs a command opens, build a small
// source tree on disk and feed a drag-and-drop to a widget.
class GuidanceAndBulk : public WorkflowTestBase {
protected:
    // The answer reports the dialog's own result after OK is clicked, not a fixed Accepted, so a
    // name the dialog refuses on OK comes back as the dialog decided it.
    static TDialogAnswer Name(const QString& name)
    {
        return [name](QDialog& d) {
            auto* dialog = qobject_cast<TFmNewName*>(&d);
            EXPECT_NE(dialog, nullptr);
            // EXPECT_NE only records a failure, so this return keeps a different dialog from being
            // dereferenced through a null pointer.
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->edtName()->setText(name);
            dialog->btnOK()->click();
            return dialog->result();
        };
    }
    // Chooses a folder in the Add Folder... dialog.
    static TDialogAnswer Folder(const std::string& folder)
    {
        return [folder](QDialog& d) {
            // The object name shows this is the dialog TFileCommands opens for Add Folder...; the
            // file mode check below shows it picks directories, not files.
            EXPECT_EQ(d.objectName(), TFileCommands::AddFolderDialogName);
            auto* dialog = qobject_cast<QFileDialog*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
            // Both the directory and the selection are set to the folder, so the folder is what
            // the dialog holds when it is reported as accepted.
            dialog->setDirectory(QString::fromStdString(folder));
            dialog->selectFile(QString::fromStdString(folder));
            return int(QDialog::Accepted);
        };
    }
    // A folder of sources: fw/main.c, fw/drv/spi.c, fw/drv/uart/uart.c.
    std::string MakeSources()
    {
        const std::string fw = Work() + "fw/";
        // mkpath creates fw, fw/drv and fw/drv/uart in one call, so each of the three writes below
        // has its parent folder.
        QDir().mkpath(QString::fromStdString(fw + "drv/uart"));
        WriteFile(fw + "main.c", "m\n");
        WriteFile(fw + "drv/spi.c", "s\n");
        WriteFile(fw + "drv/uart/uart.c", "u\n");
        return fw;
    }
    // Sends a drag-enter and then a drop of the given local files, both at the widget's centre
    // with CopyAction, the order in which a real drag arrives.
    static void Drop(QWidget* on, const QStringList& paths)
    {
        // sendEvent is synchronous, so the stack-held mime data outlives both events;
        // processEvents then runs whatever the drop handlers posted.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        const QPoint at(on->width() / 2, on->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &drop);
        QApplication::processEvents();
    }
};

TEST_F(GuidanceAndBulk, FirstStartShowsHowToBeginAndCreatingAProjectShowsItsFileList)
{
    TFmMain& w = Start();
    // The page is set and the actions updated first, so the first-start panel is checked in the
    // state the window shows.
    w.SetActivePage(TFmMain::PageFiles);
    w.UpdateActions();
    auto* guide = w.findChild<QWidget*>("pnlFirstStart");
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(guide->isHidden());
    EXPECT_TRUE(w.splFiles()->isHidden());
    EXPECT_TRUE(w.findChild<QLabel*>("lblFirstStart")->text().startsWith("There is no project yet."));

    DialogAnswers = {Name("Demo")};
    w.SetActivePage(TFmMain::PageProj);
    w.findChild<QPushButton*>("btnFirstStartCreate")->click();
    QApplication::processEvents();
    // Exactly one dialog opened, the one that asks for the new project's name.
    EXPECT_EQ(DialogTitles, QStringList({"Create new project"}));
    ASSERT_NE(w.Projects().Current(), nullptr);
    EXPECT_EQ(w.Projects().Current()->Name, "Demo");
    w.UpdateActions();
    EXPECT_EQ(w.ActivePage(), TFmMain::PageFiles);
    EXPECT_TRUE(guide->isHidden());
    EXPECT_FALSE(w.splFiles()->isHidden());
    EXPECT_EQ(w.tvFiles()->topLevelItem(0)->text(0), "Demo");
}

TEST_F(GuidanceAndBulk, AddFolderMirrorsSubFoldersAndDroppingAFolderDoesTheSame)
{
    TProject* p = NewProject("Demo");
    // Folder depth is written as leading tabs: "Demo" is the root and "\tlib" a child of it.
    p->Folders = {"Demo", "\tlib"};
    Repo().SaveCatalogue();
    const std::string fw = MakeSources();
    // elsewhere.c is never written, so link.c is a link to a missing file; the add must report it
    // rather than follow it.
    ASSERT_EQ(symlink((Work() + "elsewhere.c").c_str(), (fw + "link.c").c_str()), 0);
    TFmMain& w = Start();
    // lib is selected, so the added folder is mirrored beneath it.
    SelectNode(w, "Demo\\lib\\");

    // For example ".../fw/" becomes ".../fw", the folder itself without its separator.
    DialogAnswers = {Folder(fw.substr(0, fw.size() - 1))};
    ASSERT_TRUE(Run(w, w.Actions().actFilesAddFolder));
    // Each level adds one tab: fw at depth 2 under lib, drv at 3, uart at 4.
    EXPECT_EQ(StoredTree("Demo"), std::vector<std::string>({"Demo", "\tlib", "\t\tfw", "\t\t\tdrv", "\t\t\t\tuart"}));
    EXPECT_EQ(StoredFolders("Demo"), QStringList({"main.c=Demo\\lib\\fw\\", "spi.c=Demo\\lib\\fw\\drv\\",
                                                  "uart.c=Demo\\lib\\fw\\drv\\uart\\"}));
    // The link is told, in the one message of the add.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Add file Failed");
    // Three files went in and only the link was refused, so the count reads 3 and the list holds
    // one entry.
    EXPECT_EQ(Boxes[0].Text, QString::fromStdString("This was not added (3 added):\r" + fw +
                                                    "link.c: a link, which is not followed"));
    EXPECT_EQ(w.ExStatMain()->PanelText(0), "3 files added");

    // Dropped on the window into the top folder: the same mirroring; what a project holds
    // already is passed over.
    Boxes.clear();
    // The top folder is selected, so the dropped docs folder lands at depth 1 as "\tdocs".
    SelectNode(w, "Demo\\");
    QDir().mkpath(QString::fromStdString(Work() + "docs"));
    WriteFile(Work() + "docs/readme.txt", "r\n");
    Drop(&w, {QString::fromStdString(Work() + "docs"), QString::fromStdString(fw + "main.c")});
    w.FlushRefill();
    EXPECT_EQ(StoredTree("Demo"),
              std::vector<std::string>({"Demo", "\tlib", "\t\tfw", "\t\t\tdrv", "\t\t\t\tuart", "\tdocs"}));
    EXPECT_TRUE(StoredFolders("Demo").contains("readme.txt=Demo\\docs\\"));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, QString::fromStdString("This was not added (1 added):\r" + fw +
                                                    "main.c: already in project Demo"));
    // The list shows the folders directly under Demo\, in the order they were added.
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"lib", "docs"}));
}

TEST_F(GuidanceAndBulk, DeleteTellsEverythingItLeftInOneMessage)
{
    TProject* p = NewProject("Demo");
    p->Folders = {"Demo", "\tfull", "\tbusy"};
    Repo().SaveCatalogue();
    // ids follow the order given: 0 out.c, 1 f.c, 2 b.c, 3 new.c, all starting in Demo\.
    const auto ids = AddFiles(p, {{"out.c", "o\n"}, {"f.c", "f\n"}, {"b.c", "b\n"}, {"new.c", "n\n"}}, "Demo\\");
    // Moving f.c and b.c into the two folders makes both folders non-empty, so neither can be
    // deleted.
    p->Files(1)->SetFolder("Demo\\full\\", true);
    p->Files(2)->SetFolder("Demo\\busy\\", true);
    // The first three files are checked in and out.c is checked out again; new.c is never checked
    // in.
    ASSERT_TRUE(p->CheckIn({ids[0], ids[1], ids[2]}, {"c"}, false));
    ASSERT_TRUE(p->CheckOut({ids[0]}));
    TFmMain& w = Start();
    SelectRows(w.lvFiles(), {"full", "busy", "out.c", "new.c"});
    // Yes goes to any question that offers it, OK to every plain message.
    Answer = [](const TMessageRequest& r) { return r.Buttons & mbYes ? int(mbYes) : int(mbOK); };
    ASSERT_TRUE(Run(w, w.Actions().actFilesDel));
    ASSERT_EQ(Boxes.size(), 2u); // the question, then one message
    EXPECT_EQ(Boxes[1].Icon, TMsgIcon::Error);
    EXPECT_EQ(Boxes[1].Text, QString::fromStdString("These 3 items were not deleted:\r" + WorkFile("out.c") +
                                                    ": checked out, so nothing was removed; check it in or undo the "
                                                    "check-out first\rDemo\\busy\\: the folder is not empty\r"
                                                    "Demo\\full\\: the folder is not empty"));
    EXPECT_EQ(StoredFolders("Demo"), QStringList({"out.c=Demo\\", "f.c=Demo\\full\\", "b.c=Demo\\busy\\"}));
}

TEST_F(GuidanceAndBulk, UndoCheckOutOfANewFileAsksBeforeItLeavesTheProject)
{
    TProject* p = NewProject("Demo");
    AddFiles(p, {{"new.c", "n\n"}}, "Demo\\");
    TFmMain& w = Start();
    SelectRows(w.lvFiles(), {"new.c"});

    // Yes to the undo, No to removing the new file: it stays in the project.
    Answer = [this](const TMessageRequest&) { return Boxes.size() == 1 ? int(mbYes) : int(mbNo); };
    ASSERT_TRUE(Run(w, w.Actions().actUnCheckOut));
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1].Text, QString::fromStdString("Undoing the check-out of a new file removes it from the project; "
                                                    "the file on disk stays as it is.\r\rRemove from the project:\r" +
                                                    WorkFile("new.c")));
    // No is the default, so pressing Enter keeps the new file in the project.
    EXPECT_EQ(Boxes[1].DefaultButton, mbNo);
    EXPECT_EQ(StoredFolders("Demo"), QStringList({"new.c=Demo\\"}));

    Boxes.clear();
    Answer = [](const TMessageRequest&) { return int(mbYes); };
    ASSERT_TRUE(Run(w, w.Actions().actUnCheckOut));
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_TRUE(StoredFolders("Demo").isEmpty());
    // The file leaves the project, but its content on disk is still "n\n".
    EXPECT_EQ(ReadFile(WorkFile("new.c")), "n\n");
}

TEST_F(GuidanceAndBulk, TheCommentDialogListsTheFilesBeingCheckedIn)
{
    TProject* p = NewProject("Demo");
    AddFiles(p, {{"a.c", "a\n"}, {"b.c", "b\n"}, {"c.c", "c\n"}}, "Demo\\");
    TFmMain& w = Start();
    w.SetActivePage(TFmMain::PageCheckIn);
    // b.c is left out, so the dialog must list only the two selected files.
    SelectRows(w.lvCheckIn(), {"a.c", "c.c"});
    QStringList listed;
    QString heading;
    // The answer records the heading and list, then rejects, so nothing is checked in.
    DialogAnswers = {[&](QDialog& d) {
        auto* dialog = qobject_cast<TFmRemark*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        for (int i = 0; i < dialog->lstFiles()->count(); ++i)
            listed << dialog->lstFiles()->item(i)->text();
        heading = dialog->findChild<QLabel*>("lblFiles")->text();
        return int(QDialog::Rejected);
    }};
    ASSERT_TRUE(Run(w, w.Actions().actCheckInSelected));
    EXPECT_EQ(heading, "Files to check in (2):");
    EXPECT_EQ(listed, QStringList({QString::fromStdString(WorkFile("a.c")), QString::fromStdString(WorkFile("c.c"))}));
}

TEST_F(GuidanceAndBulk, RenameAFolderAndTheProject)
{
    TProject* p = NewProject("Demo");
    p->Folders = {"Demo", "\tsrc", "\tdoc"};
    Repo().SaveCatalogue();
    AddFiles(p, {{"a.c", "a\n"}}, "Demo\\src\\");
    TFmMain& w = Start();
    SelectNode(w, "Demo\\src\\");

    // A sibling's name is refused and the dialog asked again.
    DialogAnswers = {Name("DOC"), Name("source")};
    ASSERT_TRUE(Run(w, w.Actions().actFilesRenameFolder));
    EXPECT_EQ(DialogTitles, QStringList({"Rename Folder", "Rename Folder"}));
    EXPECT_EQ(BoxTexts(), QStringList({"The folder already exists."}));
    EXPECT_EQ(StoredTree("Demo"), std::vector<std::string>({"Demo", "\tsource", "\tdoc"}));
    EXPECT_EQ(StoredFolders("Demo"), QStringList({"a.c=Demo\\source\\"}));
    // The tree's current node follows the rename to the new path.
    EXPECT_EQ(w.GetNodePath(w.tvFiles()->currentItem()), "Demo\\source\\");

    DialogTitles.clear();
    DialogAnswers = {Name("Firmware")};
    ASSERT_TRUE(Run(w, w.Actions().actProjRename));
    EXPECT_EQ(DialogTitles, QStringList({"Rename Project"}));
    EXPECT_EQ(Stored()->Projects(0)->Name, "Firmware");
    // The file's stored path now starts with the new project name.
    EXPECT_EQ(StoredFolders("Firmware"), QStringList({"a.c=Firmware\\source\\"}));
    // The lists are rebuilt before the project name is read from them.
    w.FlushRefill();
    EXPECT_EQ(Column(w.lvProj(), 1), QStringList({"Firmware"}));
    EXPECT_EQ(w.tvFiles()->topLevelItem(0)->text(0), "Firmware");
}

TEST_F(GuidanceAndBulk, EverydayCommandsShowTheirKeysInTheMenus)
{
    TFmMain& w = Start();
    const TMainActions& A = w.Actions();
    EXPECT_EQ(A.actRefresh->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(A.actCheckOutSel->shortcut(), QKeySequence("Ctrl+Shift+O"));
    EXPECT_EQ(A.actCheckInSelected->shortcut(), QKeySequence("Ctrl+Shift+I"));
    EXPECT_EQ(A.actUnCheckOut->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(w.findChild<QAction*>("mniC2")->text(), "&Manual\tF1");
    // Checking out and in by key works on the page whose list the files come from.
    EXPECT_TRUE(w.pgcMain()->widget(TFmMain::PageFiles)->actions().contains(A.actCheckOutSel));
    EXPECT_TRUE(w.pgcMain()->widget(TFmMain::PageCheckIn)->actions().contains(A.actCheckInSelected));
    EXPECT_EQ(A.actCheckOutSel->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    EXPECT_EQ(A.actRefresh->shortcutContext(), Qt::WindowShortcut);
}

TEST_F(GuidanceAndBulk, CtrlShiftOChecksOutTheSelectedFilesOfTheFileList)
{
    TProject* p = NewProject("Demo");
    const auto ids = AddFiles(p, {{"a.c", "a\n"}, {"b.c", "b\n"}}, "Demo\\");
    ASSERT_TRUE(p->CheckIn(ids, {"first"}, false));
    TFmMain& w = Start();
    // Qt delivers shortcuts only to the active window, so the window is shown and activated before
    // the key is sent.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    SelectRows(w.lvFiles(), {"b.c"});
    w.lvFiles()->setFocus();
    w.UpdateActions();
    QTest::keyClick(w.lvFiles(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    // b.c is Files(1) and becomes checked out; a.c, Files(0), stays checked in.
    EXPECT_EQ(Stored()->Projects(0)->Files(1)->State, fsOut);
    EXPECT_EQ(Stored()->Projects(0)->Files(0)->State, fsIn);

    // On the Check in List page the key does not reach the file list's selection.
    w.FlushRefill();
    SelectRows(w.lvFiles(), {"a.c"});
    w.SetActivePage(TFmMain::PageCheckIn);
    w.lvCheckIn()->setFocus();
    w.UpdateActions();
    // Focus is in the Check in List page, so the Files page's shortcut is not in reach and a.c
    // stays checked in.
    QTest::keyClick(w.lvCheckIn(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(Stored()->Projects(0)->Files(0)->State, fsIn);
}

TEST_F(GuidanceAndBulk, HeaderClicksSortWithAnIndicatorAndFoldersStayFirst)
{
    TProject* p = NewProject("Demo");
    p->Folders = {"Demo", "\tzeta", "\talpha"};
    Repo().SaveCatalogue();
    // The sizes are 3000, 2 and 20 bytes, so ascending by value gives a.c, c.c, b.c.
    AddFiles(p, {{"b.c", std::string(3000, 'b')}, {"a.c", "a\n"}, {"c.c", std::string(20, 'c')}}, "Demo\\");
    NewProject("Big");
    AddFiles(Repo().Current(), {{"x1", "1"}, {"x2", "2"}, {"x3", "3"}, {"x4", "4"}, {"x5", "5"}, {"x6", "6"},
                                {"x7", "7"}, {"x8", "8"}, {"x9", "9"}, {"x10", "10"}},
             "Big\\");
    NewProject("Demo2");
    // Demo is opened again after the other projects were created, so its files fill the file list.
    ASSERT_TRUE(Repo().OpenProject("Demo"));
    TFmMain& w = Start();

    // Sizes sort by their value, not their text; folder rows stay on top.
    QHeaderView* header = w.lvFiles()->header();
    EXPECT_FALSE(header->isSortIndicatorShown());
    // The signal is emitted directly, as a click on the size column's header would.
    emit header->sectionClicked(3);
    // The folders keep their stored order, zeta before alpha, above the sorted files.
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"zeta", "alpha", "a.c", "c.c", "b.c"}));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 3);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    emit header->sectionClicked(3);
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"zeta", "alpha", "b.c", "c.c", "a.c"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // The sort holds across a refill.
    w.FillFileList();
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"zeta", "alpha", "b.c", "c.c", "a.c"}));

    // File counts as numbers: 10 after 3.
    emit w.lvProj()->header()->sectionClicked(4);
    // Demo2 has 0 files, Demo 3 and Big 10; sorting the counts as text would put "10" before "3".
    EXPECT_EQ(Column(w.lvProj(), 1), QStringList({"Demo2", "Demo", "Big"}));
    // The check-in list shows its sort column.
    EXPECT_TRUE(w.lvCheckIn()->header()->isSortIndicatorShown());
    EXPECT_EQ(w.lvCheckIn()->header()->sortIndicatorSection(), w.SortColumn());
}

TEST_F(GuidanceAndBulk, TheFocusedRowIsASelectedRowAfterARefill)
{
    TProject* p = NewProject("Demo");
    AddFiles(p, {{"a.c", "a\n"}, {"b.c", "b\n"}}, "Demo\\");
    TFmMain& w = Start();
    QTreeWidget* list = w.lvFiles();
    // NoUpdate makes b.c the current row without selecting it; clearSelection makes sure nothing
    // else is selected.
    list->setCurrentItem(list->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
    list->clearSelection();
    w.FillFileList();
    // After the refill the current row b.c has also become selected.
    ASSERT_NE(TFmMain::FirstSelected(list), nullptr);
    EXPECT_EQ(TFmMain::FirstSelected(list)->text(0), "b.c");
    w.UpdateActions();
    // Check-out is enabled because a row is now selected.
    EXPECT_TRUE(w.Actions().actCheckOutSel->isEnabled());

    // Rows selected elsewhere: the focus goes to the first of them.
    list->setCurrentItem(list->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
    list->clearSelection();
    list->topLevelItem(0)->setSelected(true);
    w.FillFileList();
    // When another row is selected, the current row moves to that row, a.c.
    EXPECT_EQ(list->currentItem()->text(0), "a.c");
}

TEST_F(GuidanceAndBulk, FirstWidthsComeFromTheFontAndSavedWidthsWin)
{
    QFont big = QApplication::font();
    // Tripling the point size makes every width derived from the big font clearly larger than the
    // normal one.
    big.setPointSize(big.pointSize() * 3);
    const QFontMetrics bigMetrics(big), normal(QApplication::font());
    const QString caption = "Latest check in Time";
    const QStringList samples = TFirstWidths::Samples("lvFiles", 2);
    ASSERT_FALSE(samples.isEmpty());
    // The design width of 100 is a floor; the result must also fit the caption and the first
    // sample, each plus the padding.
    const int wide = TFirstWidths::Column(bigMetrics, bigMetrics, caption, samples, 100);
    EXPECT_GE(wide, bigMetrics.horizontalAdvance(caption) + TFirstWidths::ColumnPadding);
    EXPECT_GE(wide, bigMetrics.horizontalAdvance(samples.first()) + TFirstWidths::ColumnPadding);
    EXPECT_GT(wide, TFirstWidths::Column(normal, normal, caption, samples, 100));
    // "Id" with no samples is narrower than 100 in the normal font, so the design width is
    // returned.
    EXPECT_EQ(TFirstWidths::Column(normal, normal, "Id", {}, 100), 100); // never below the design
    // Panel widths follow the same rule: the larger of the design width and the text plus panel
    // padding.
    EXPECT_EQ(TFirstWidths::Panel(bigMetrics, "Checked out: 12345", 110),
              std::max(110, bigMetrics.horizontalAdvance("Checked out: 12345") + TFirstWidths::PanelPadding));

    // In the window: the panels fit their texts, the last column stretches; a saved width wins.
    TFmMain& w = Start();
    const QFontMetrics bar(w.ExStatMain()->font());
    EXPECT_GE(w.ExStatMain()->PanelWidth(2), bar.horizontalAdvance("Checked out: 12345"));
    EXPECT_TRUE(w.lvFiles()->header()->stretchLastSection());
    EXPECT_GE(w.lvHis()->header()->sectionSize(1), QFontMetrics(w.lvHis()->font()).horizontalAdvance(samples.first()));
    // The window is stopped before the ini is written, and the width is read back on the next
    // start.
    Stop();
    TIniFile(Ini()).WriteInteger("lvHis", "Width1", 77);
    TFmMain& again = Start();
    // The saved 77 wins over the width the font would give.
    EXPECT_EQ(again.lvHis()->header()->sectionSize(1), 77);
}

} // namespace
