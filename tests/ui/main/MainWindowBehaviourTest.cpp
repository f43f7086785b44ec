// The main window's start-up and shut-down, its enabling table, status bar and progress
// bar, keys and menus.
#include "MainTestSupport.h"

#include "app/AppTexts.h"
#include "app/AppTitle.h"
#include "app/TDesktop.h"
#include "app/THelpHandler.h"
#include "app/TIniFile.h"
#include "app/TKeilAssociation.h"
#include "platform/TKeyStore.h"
#include "ui/main/TExStatusBar.h"
#include "ui/main/TFmAbout.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <cstdlib>

namespace {

// Each test builds its repository through the base helpers, starts a TFmMain, checks widgets,
// actions or the status bar, and in several tests reads back the ini file that Stop leaves behind.
class MainBehaviour : public MainTestBase {
protected:
    void SetUp() override
    {
        MainTestBase::SetUp();
        // Set before any window exists, so a box raised during start-up carries the short title
        // (the refused-open test checks this), and a test can see the window change it to the main
        // title.
        SetApplicationTitle(apptext::ShortTitle);
    }
    // Which of the actions of actlstMain are enabled, by name.
    static QStringList EnabledActions(TFmMain& w)
    {
        QStringList names;
        // Only direct and indirect QAction children of the action list are counted, so View menu
        // items and other menu actions never show up here.
        for (QAction* a : w.Actions().findChildren<QAction*>())
            if (a->isEnabled())
                names << a->objectName();
        // Sorted so the result does not depend on creation order; each expected list in the tests
        // is written in alphabetical order to match.
        names.sort();
        return names;
    }
    // A project "Demo" with a folder and two files, one checked in and one new.
    void MakeDemo()
    {
        TProject* p = NewProject("Demo");
        // The tab-prefixed entry appears as the folder "src" inside "Demo": the enabling test
        // finds "src" as the first row of lvFiles for the Demo folder.
        p->Folders = {"Demo", "\tsrc"};
        // Saved so the folder list is in the catalogue that the window loads after Start frees
        // this repository root.
        Repo().SaveCatalogue();
        // Both files go into the "Demo" folder, so lvFiles shows three rows: the folder "src"
        // first, then a.c and b.c (the tests expect 3).
        const auto ids = AddFiles(p, {{"a.c", "a\n"}, {"b.c", "b\n"}}, "Demo\\");
        // Only a.c is checked in, with the comment "one"; the tests rely on this for one history
        // row and the panels "History: 1" and "Checked out: 1".
        ASSERT_TRUE(p->CheckIn({ids[0]}, {"one"}, false));
    }
};

TEST_F(MainBehaviour, NoProjectLeavesOnlyProjectCommands)
{
    // TabIndex 2 is the History page, the same value written back when that page is active at
    // shut-down.
    TIniFile(Ini()).WriteInteger("General", "TabIndex", 2);
    NewProject("Other");
    // The project stays in the catalogue but none is current, so the saved tab index alone picks
    // the page.
    Repo().CurrentIndex = -1;
    Repo().SaveCatalogue();

    TFmMain& w = Start();
    EXPECT_EQ(w.windowTitle(), apptext::MainTitle);
    // The application title has moved from the short title set in SetUp to the main title once
    // start-up is over.
    EXPECT_EQ(ApplicationTitle(), apptext::MainTitle);
    EXPECT_EQ(w.ActivePage(), TFmMain::PageHis); // TabIndex decides without a current project
    EXPECT_EQ(w.tvFiles()->topLevelItemCount(), 0);
    EXPECT_EQ(w.lvFiles()->topLevelItemCount(), 0);
    EXPECT_EQ(w.lvCheckIn()->topLevelItemCount(), 0);
    EXPECT_EQ(w.lvHis()->topLevelItemCount(), 0);
    // The single row is the project "Other", kept in the catalogue though not open.
    EXPECT_EQ(w.lvProj()->topLevelItemCount(), 1);
    w.UpdateActions();
    EXPECT_EQ(EnabledActions(w), QStringList({"actProjAdd", "actRefresh"}));
    // Panels 1 to 3 hold the history count, the checked-out count and the project name (see the
    // next test); without a project all three are empty.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(w.ExStatMain()->PanelText(i), "");
    EXPECT_EQ(w.ExStatMain()->PanelText(0), "Ready");

    // A selected project row adds every command that works on the selected project.
    w.lvProj()->topLevelItem(0)->setSelected(true);
    w.UpdateActions();
    EXPECT_EQ(EnabledActions(w), QStringList({"actProjAdd", "actProjDel", "actProjExport", "actProjOpen", "actProjRelocate",
                                              "actRefresh"}));
}

TEST_F(MainBehaviour, EnablingTableWithAProjectAndSelections)
{
    MakeDemo();
    // TabIndex 3 is the Project page, yet it loses to the rule below because Demo was current when
    // the catalogue was saved.
    TIniFile(Ini()).WriteInteger("General", "TabIndex", 3);
    TFmMain& w = Start();
    // A re-opened current project always brings the File List page forward.
    EXPECT_EQ(w.ActivePage(), TFmMain::PageFiles);
    // The enabling table is evaluated only in UpdateActions, so each test calls it after changing
    // a page or selection.
    w.UpdateActions();
    // Rows but no selection: the "all" commands and the project's own.
    EXPECT_EQ(EnabledActions(w), QStringList({"actCheckInAll", "actCheckOutAll", "actFilesAddFile", "actFilesAddFolder",
                                              "actFilesNewFolder", "actFilesRenameFolder", "actProjAdd",
                                              "actProjRename", "actRefresh"}));
    EXPECT_EQ(w.ExStatMain()->PanelText(3), "Project Name: Demo");
    EXPECT_EQ(w.ExStatMain()->PanelText(2), "Checked out: 1");
    EXPECT_EQ(w.ExStatMain()->PanelText(1), "History: 1");

    // A folder row: the file commands, but not "open with shell".
    QTreeWidget* lv = w.lvFiles();
    // Row 0 is the folder, rows 1 and 2 are a.c and b.c.
    ASSERT_EQ(lv->topLevelItem(0)->text(0), "src");
    lv->topLevelItem(0)->setSelected(true);
    w.UpdateActions();
    TMainActions& A = w.Actions();
    EXPECT_TRUE(A.actFilesOpen->isEnabled());
    EXPECT_TRUE(A.actCheckOutSel->isEnabled());
    EXPECT_TRUE(A.actFilesDel->isEnabled());
    EXPECT_TRUE(A.actFilesViewHis->isEnabled());
    // On the File List page "Uncheck out" is enabled by the lvFiles selection, even when that
    // selection is a folder.
    EXPECT_TRUE(A.actUnCheckOut->isEnabled()); // File List page: by lvFiles
    EXPECT_FALSE(A.actExecute->isEnabled());
    // The first selected row decides: a file row first makes it enabled.
    lv->topLevelItem(1)->setSelected(true);
    w.UpdateActions();
    EXPECT_FALSE(A.actExecute->isEnabled());
    lv->topLevelItem(0)->setSelected(false);
    w.UpdateActions();
    EXPECT_TRUE(A.actExecute->isEnabled());

    // On another page "Uncheck out" follows the check-in list.
    w.SetActivePage(TFmMain::PageCheckIn);
    w.UpdateActions();
    EXPECT_FALSE(A.actUnCheckOut->isEnabled());
    EXPECT_FALSE(A.actCheckInSelected->isEnabled());
    // lvCheckIn has at least one row, the file counted in "Checked out: 1".
    w.lvCheckIn()->topLevelItem(0)->setSelected(true);
    w.UpdateActions();
    EXPECT_TRUE(A.actUnCheckOut->isEnabled());
    EXPECT_TRUE(A.actCheckInSelected->isEnabled());
    EXPECT_TRUE(A.actCheckInDiff->isEnabled());

    // lvHis has the single check-in of a.c, but nothing is selected yet.
    EXPECT_FALSE(A.actHisView->isEnabled());
    w.lvHis()->topLevelItem(0)->setSelected(true);
    w.UpdateActions();
    EXPECT_TRUE(A.actHisView->isEnabled());
}

TEST_F(MainBehaviour, OnlyTheActivePagesOperateMenuIsEnabled)
{
    TFmMain& w = Start();
    QMenu* view = w.menuBar()->findChild<QMenu*>("mniView");
    ASSERT_NE(view, nullptr);
    // Pages and operate sub-menus share the indices 0 to 3: for each active page exactly the
    // sub-menu with the same index must be enabled.
    for (int page = 0; page < 4; ++page) {
        w.SetActivePage(page);
        w.UpdateActions();
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(w.OperateSubMenu(m)->menuAction()->isEnabled(), m == page) << page << m;
        // Each checkable View item stores its page index in data(); the checked one must match the
        // active page.
        int checked = -1;
        for (QAction* a : view->actions())
            if (a->isCheckable() && a->isChecked())
                checked = a->data().toInt();
        EXPECT_EQ(checked, page);
    }
    // Choosing a View item makes its page active.
    w.findChild<QAction*>("mniViewCheckInList")->trigger();
    EXPECT_EQ(w.ActivePage(), TFmMain::PageCheckIn);
    EXPECT_EQ(w.findChild<QAction*>("mniViewHisList")->statusTip(), "Active history list");
}

TEST_F(MainBehaviour, ActionsCarryCaptionsHintsAndImages)
{
    TFmMain& w = Start();
    // Image is the number kept in the action's data(); -1 marks an action without an icon, which
    // the loop checks through icon().isNull().
    const struct { const char* Name; const char* Caption; const char* Hint; int Image; } table[] = {
        {"actProjAdd", "&Create", "Create a new project", 1},
        {"actProjDel", "&Delete", "Delete the selected project", 0},
        {"actProjOpen", "&Open", "Open the selected project", 2},
        {"actFilesNewFolder", "Create Folder", "Create a new virtual folder(not on disk, by in file list)", 3},
        {"actFilesAddFile", "&Add Files", "Add files to current project\r\nYou can also drag files to here", 5},
        {"actCheckInAll", "Check in &All", "Check in all checked-out files", 7},
        {"actCheckInSelected", "Check in &Selected", "Check in all selected files", 6},
        {"actCheckOutSel", "Check out &Selected", "Check out all selected files", 10},
        {"actCheckOutAll", "Check out &All", "Check out all files in file list", 9},
        {"actRefresh", "&Refresh", "Refresh current view", 11},
        {"actHisView", "View &History", "View change history", 2},
        {"actUnCheckOut", "&Uncheck out", "Restore changed files to their previous state", 8},
        {"actFilesDel", "&Delete Selected", "Delete selected file both in disk and project", 4},
        {"actFilesOpen", "&Open               Enter", "View the selected files", 2},
        {"actCheckInDiff", "View &Diff.", "View the difference of selected files", 2},
        {"actFilesViewHis", "View &History", "View the change history of selected files", 12},
        {"actExecute", "Open with shell    Ctrl + Enter", "Open selected files with Shell", -1},
        {"actProjRelocate", "Re&locate Files...", "Tell the folder that holds the selected project's files now", -1},
        {"actHisCompare", "&Compare", "Compare the two selected check-ins of the filtered file", 2},
        {"actHisLabel", "Add &Label...", "Give the selected check-in a label (a name for that state of the project)", -1},
        {"actFilesCompare", "Compare with Check-&in...", "Compare the selected file with one of its check-ins", -1},
        {"actFilesAnnotate", "A&nnotate", "Show which check-in last changed each line of the selected file", -1},
        {"actProjExport", "E&xport...", "Export the selected project as it was after a check-in, at a label or at a date",
         -1},
        {"actProjRename", "Re&name...", "Give the selected project a new name", -1},
        {"actFilesAddFolder", "Add &Folder...", "Add every file under a folder, its sub-folders as virtual folders", 3},
        {"actFilesRenameFolder", "Re&name Folder...", "Give the selected virtual folder a new name", -1},
    };
    // The count comparison makes the table complete: an action missing from it fails here even if
    // every listed row passes.
    EXPECT_EQ(w.Actions().findChildren<QAction*>().size(), int(std::size(table)));
    for (const auto& row : table) {
        QAction* a = w.Actions().findChild<QAction*>(row.Name);
        ASSERT_NE(a, nullptr) << row.Name;
        EXPECT_EQ(a->text(), row.Caption);
        EXPECT_EQ(a->statusTip(), row.Hint);
        EXPECT_EQ(a->data().toInt(), row.Image);
        EXPECT_EQ(a->icon().isNull(), row.Image < 0) << row.Name;
    }
    // The toolbars hold their commands in order, separators included.
    auto names = [&](const char* bar) {
        QStringList n;
        for (QAction* a : w.findChild<QToolBar*>(bar)->actions())
            n << (a->isSeparator() ? "-" : a->objectName());
        return n;
    };
    EXPECT_EQ(names("tlbFiles"), QStringList({"actFilesNewFolder", "actFilesAddFile", "actFilesDel", "-",
                                              "actCheckOutSel", "actCheckOutAll", "actUnCheckOut", "-",
                                              "actFilesViewHis", "actFilesOpen", "actRefresh"}));
    EXPECT_EQ(names("tlbProj"), QStringList({"actProjAdd", "actProjDel", "-", "actProjOpen", "actRefresh"}));
    EXPECT_EQ(names("tlbCheckIn"),
              QStringList({"actCheckInSelected", "actCheckInAll", "actUnCheckOut", "-", "actCheckInDiff", "actRefresh"}));
    // Only the first four entries of tlbHis are compared.
    EXPECT_EQ(names("tlbHis").mid(0, 4), QStringList({"actHisView", "actRefresh", "-", "actHisCompare"}));
    // The history filter combo starts with "*.*" selected.
    EXPECT_EQ(w.cbbHisFilter()->currentText(), "*.*");
    auto popup = [&](const char* menu) {
        QStringList n;
        for (QAction* a : w.findChild<QMenu*>(menu)->actions())
            n << (a->isSeparator() ? "-" : a->objectName());
        return n;
    };
    EXPECT_EQ(popup("pmFiles"), QStringList({"actCheckOutAll", "actCheckOutSel", "actUnCheckOut", "-",
                                             "actFilesCompare", "actFilesAnnotate", "actFilesViewHis", "-",
                                             "actFilesOpen", "actExecute"}));
    EXPECT_EQ(popup("pmCheckIn"),
              QStringList({"actCheckInSelected", "actCheckInAll", "actUnCheckOut", "-", "actCheckInDiff"}));
    EXPECT_EQ(popup("mniOpFileList"),
              QStringList({"actCheckOutSel", "actCheckOutAll", "actUnCheckOut", "-", "actFilesOpen", "actExecute",
                           "-", "actFilesCompare", "actFilesAnnotate", "actFilesViewHis", "-", "actFilesAddFile",
                           "actFilesAddFolder", "actFilesDel", "actFilesNewFolder", "actFilesRenameFolder"}));
    EXPECT_EQ(popup("pmHis"), QStringList({"actHisView", "-", "actHisCompare", "actHisLabel"}));
    EXPECT_EQ(popup("mniOpHisList"), QStringList({"actHisView", "-", "actHisCompare", "actHisLabel"}));
    // Only the last two entries of pmProj are compared: a separator, then Export.
    EXPECT_EQ(popup("pmProj").mid(popup("pmProj").size() - 2), QStringList({"-", "actProjExport"}));
    // Page captions and help contexts.
    const char* captions[] = {"File List", "Check in List", "History List", "Project List"};
    // Page i has help context i + 2 and the window itself has 1, so contexts 1 to 5 are all in
    // use.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.pgcMain()->tabText(i), captions[i]);
        EXPECT_EQ(THelpHandler::ContextOf(w.pgcMain()->widget(i)), i + 2);
    }
    EXPECT_EQ(THelpHandler::ContextOf(&w), 1);
}

TEST_F(MainBehaviour, ProgressBarShowsOnlyBetweenStartAndEnd)
{
    TFmMain& w = Start();
    // Shown so the later geometry checks work on the laid-out status bar rather than on unsized
    // widgets.
    w.show();
    QProgressBar* bar = w.pbStatus();
    TExStatusBar* sb = w.ExStatMain();
    // The bar is visible only while 0 < Position < Maximum: {1,10} and {3,7} show it; {0,10},
    // {10,10}, {0,0} and {7,7} hide it. The maximum is updated on every call, even when hidden.
    const struct { int Position, Maximum; bool Visible; } steps[] = {
        {0, 10, false}, {1, 10, true}, {9, 10, true}, {10, 10, false}, {3, 7, true}, {0, 0, false}, {7, 7, false},
    };
    for (const auto& s : steps) {
        w.UpdateProgress(s.Position, s.Maximum);
        EXPECT_EQ(bar->isVisibleTo(&w), s.Visible) << s.Position << "/" << s.Maximum;
        EXPECT_EQ(bar->maximum(), s.Maximum);
    }
    // It covers panel 0 exactly, whatever the width.
    w.resize(900, 500);
    QApplication::processEvents();
    EXPECT_EQ(sb->PanelWidth(0), sb->width() - sb->PanelWidth(1) - sb->PanelWidth(2) - sb->PanelWidth(3));
    // The bar starts 2 pixels below the top of the status bar and is 2 pixels shorter than it,
    // with exactly panel 0's width.
    EXPECT_EQ(bar->geometry(), QRect(0, 2, sb->PanelWidth(0), sb->height() - 2));

    // While hidden, panel 0 reads "Ready" unless a hint shows there.
    QStatusTipEvent hint("Refresh current view");
    QApplication::sendEvent(&w, &hint);
    w.UpdateProgress(5, 5);
    EXPECT_EQ(sb->PanelText(0), "Refresh current view");
    // An empty tip ends the hint, and the next UpdateActions writes "Ready" again.
    QStatusTipEvent none("");
    QApplication::sendEvent(&w, &none);
    w.UpdateActions();
    EXPECT_EQ(sb->PanelText(0), "Ready");
    // Text put straight into panel 0 counts as no hint: UpdateActions replaces it with "Ready".
    sb->SetPanelText(0, "Manual is loading, please wait...");
    w.UpdateActions();
    EXPECT_EQ(sb->PanelText(0), "Ready");
}

TEST_F(MainBehaviour, RepositoryProgressReachesTheBar)
{
    MakeDemo();
    TFmMain& w = Start();
    w.UpdateActions();
    TProject* p = w.Projects().Current();
    // The window hooks its progress callback into the current project, so repository work drives
    // the same bar.
    ASSERT_TRUE(p && p->OnProgress);
    // OnProgress(1, 4) shows the bar and OnProgress(4, 4) hides it, matching the UpdateProgress
    // rule.
    p->OnProgress(1, 4);
    EXPECT_TRUE(w.pbStatus()->isVisibleTo(&w));
    p->OnProgress(4, 4);
    EXPECT_FALSE(w.pbStatus()->isVisibleTo(&w));
}

TEST_F(MainBehaviour, SettingsRestoredAndSavedInNormalState)
{
    {
        TIniFile ini(Ini());
        ini.WriteInteger("General", "TabIndex", 3);
        ini.WriteInteger("General", "TreeWidth", 140);
        ini.WriteInteger("General", "Left", 33);
        ini.WriteInteger("General", "Top", 44);
        ini.WriteInteger("General", "Width", 700);
        ini.WriteInteger("General", "Height", 480);
        // lvFiles gets keys for columns 0 and 1 only, and lvProj only for column 5.
        ini.WriteInteger("lvFiles", "Width0", 123);
        ini.WriteInteger("lvFiles", "Width1", 321);
        ini.WriteInteger("lvProj", "Width5", 77);
    }
    TFmMain& w = Start();
    // No project is current here, so TabIndex 3 opens the Project page.
    EXPECT_EQ(w.ActivePage(), TFmMain::PageProj);
    EXPECT_EQ(w.pos(), QPoint(33, 44));
    EXPECT_EQ(w.size(), QSize(700, 480));
    EXPECT_EQ(w.lvFiles()->header()->sectionSize(0), 123);
    EXPECT_EQ(w.lvFiles()->header()->sectionSize(1), 321);
    // Column 2 has no key; since lvFiles has some saved widths, the test expects 50 rather than
    // the designed width used when none are saved.
    EXPECT_EQ(w.lvFiles()->header()->sectionSize(2), 50); // more columns than keys
    EXPECT_EQ(w.lvProj()->header()->sectionSize(5), 77);
    // The tree width is checked only after the window is shown and events run, when the splitter
    // has laid out its children.
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.tvFiles()->width(), 140);

    w.SetActivePage(TFmMain::PageHis);
    w.lvCheckIn()->header()->resizeSection(4, 222);
    w.resize(720, 500);
    // Destroying the window is what writes the settings read below.
    Stop();
    TIniFile ini(Ini());
    // PageHis is saved as 2, the value that restored PageHis in the first test.
    EXPECT_EQ(ini.ReadInteger("General", "TabIndex", -1), 2);
    EXPECT_EQ(ini.ReadInteger("General", "TreeWidth", -1), 140);
    // State 0 means the normal, not maximised, state.
    EXPECT_EQ(ini.ReadInteger("General", "State", -1), 0);
    EXPECT_EQ(ini.ReadInteger("General", "Width", -1), 720);
    EXPECT_EQ(ini.ReadInteger("General", "Height", -1), 500);
    EXPECT_EQ(ini.ReadInteger("lvCheckIn", "Width4", -1), 222);
    // With no lvHis keys the designed widths were in use (350 for column 2, as in the fresh-start
    // test), and they are saved as they stand.
    EXPECT_EQ(ini.ReadInteger("lvHis", "Width2", -1), 350); // lvHis had no widths saved: designed ones
    // ... and its last column stretches to the window: saved as wide as it was shown.
    EXPECT_GE(ini.ReadInteger("lvHis", "Width3", -1), 100);
    // No Width4 key: only lvHis's columns 0 to 3 get one.
    EXPECT_FALSE(ini.ValueExists("lvHis", "Width4"));
}

TEST_F(MainBehaviour, MaximisedStateKeepsTheNormalBounds)
{
    {
        TIniFile ini(Ini());
        // State 2 restores a maximised window, as the next check shows.
        ini.WriteInteger("General", "State", 2);
        ini.WriteInteger("General", "Left", 11);
        ini.WriteInteger("General", "Top", 12);
        ini.WriteInteger("General", "Width", 613);
        ini.WriteInteger("General", "Height", 414);
    }
    TFmMain& w = Start();
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    // The saved bounds 613 x 414 were not applied to the maximised window.
    EXPECT_NE(w.size(), QSize(613, 414)); // neither read
    w.show();
    QApplication::processEvents();
    Stop();
    TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadInteger("General", "State", -1), 2);
    // The saved bounds come back unchanged, so a later restore to the normal state can still use
    // them.
    EXPECT_EQ(ini.ReadInteger("General", "Left", -1), 11); // nor written
    EXPECT_EQ(ini.ReadInteger("General", "Top", -1), 12);
    EXPECT_EQ(ini.ReadInteger("General", "Width", -1), 613);
    EXPECT_EQ(ini.ReadInteger("General", "Height", -1), 414);
}

TEST_F(MainBehaviour, ASavedSizeBeyondTheScreenIsCutToTheScreen)
{
    {
        TIniFile ini(Ini());
        ini.WriteInteger("General", "State", 0);
        // 2000000000 still fits a signed 32-bit integer, so the stored value is large but not
        // overflowed; the window must cut it to the screen's available size.
        ini.WriteInteger("General", "Width", 2000000000);
        ini.WriteInteger("General", "Height", 2000000000);
    }
    TFmMain& w = Start();
    const QSize screen = w.screen()->availableGeometry().size();
    EXPECT_LE(w.width(), screen.width());
    EXPECT_LE(w.height(), screen.height());
    // Greater than 100 shows the size was cut to the screen rather than dropped to a minimum.
    EXPECT_GT(w.width(), 100);
    Stop();
}

TEST_F(MainBehaviour, AWindowSavedBeyondTheScreenIsMovedOntoIt)
{
    {
        TIniFile ini(Ini());
        ini.WriteInteger("General", "State", 0);
        // Left 5000 and Top -3000 lie off a typical screen; only the position moves, the 400 x 300
        // size is kept.
        ini.WriteInteger("General", "Left", 5000);
        ini.WriteInteger("General", "Top", -3000);
        ini.WriteInteger("General", "Width", 400);
        ini.WriteInteger("General", "Height", 300);
    }
    TFmMain& w = Start();
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_EQ(w.size(), QSize(400, 300));
    // The whole window rectangle, not only its corner, must lie inside the available geometry.
    EXPECT_TRUE(screen.contains(QRect(w.pos(), w.size()))) << w.pos().x() << "," << w.pos().y();
    Stop();
}

TEST_F(MainBehaviour, FreshStartIsCentredAtTheDesignedSize)
{
    TFmMain& w = Start();
    const QRect screen = w.screen()->geometry();
    EXPECT_EQ(w.size(), QSize(692, 468));
    // Centred on the full screen geometry: on a 1920 x 1080 screen the position would be ((1920 -
    // 692) / 2, (1080 - 468) / 2) = (614, 306).
    EXPECT_EQ(w.pos(), QPoint((screen.width() - 692) / 2, (screen.height() - 468) / 2));
    // No widths saved yet: the designed ones (wider where a caption or a date needs it).
    const struct { QTreeWidget* List; int Column, Designed; } designed[] = {
        {w.lvFiles(), 1, 350}, {w.lvCheckIn(), 4, 250}, {w.lvHis(), 2, 350}, {w.lvProj(), 1, 150}, {w.lvProj(), 4, 100},
    };
    for (const auto& d : designed)
        EXPECT_EQ(d.List->header()->sectionSize(d.Column), d.Designed) << d.List->objectName().toStdString();
    const QFontMetrics fm(w.lvProj()->font());
    // Date columns must be wide enough for a full date and time, measured with lvProj's font.
    EXPECT_GE(w.lvProj()->header()->sectionSize(2), fm.horizontalAdvance("30 Dec 1899 00:00:00"));
    EXPECT_GE(w.lvFiles()->header()->sectionSize(2), fm.horizontalAdvance("30 Dec 1899 00:00:00"));
    // A file name column fits a typical embedded source file's name.
    EXPECT_GE(w.lvFiles()->header()->sectionSize(0), fm.horizontalAdvance("stm32f4xx_hal_uart.c"));
}

TEST_F(MainBehaviour, VerbEndsTheProgramWithoutWindowOrSettings)
{
    MakeDemo();
    QString titleDuringVerb;
    TCommandLine seen;
    // The runner replaces real command execution; it records the title and command line, and
    // returning false ends the program.
    TFmMain::SetVerbRunner([&](TFmMain& w, const TCommandLine& cl) {
        titleDuringVerb = w.windowTitle();
        seen = cl;
        return false;
    });
    // The first argument becomes TCommandLine::Argument and the slash-prefixed one the Verb.
    TFmMain& w = Start({"/work/main.c", "/CheckInFile"});
    EXPECT_TRUE(w.Terminated());
    EXPECT_FALSE(w.Interactive());
    // While the verb runs, the window still carries the start-up title, not the main title.
    EXPECT_EQ(titleDuringVerb, apptext::StartupTitle);
    EXPECT_EQ(seen.Verb, TVerb::CheckInFile);
    EXPECT_EQ(seen.Argument, "/work/main.c");
    // The lists are never filled when a verb ends the program.
    EXPECT_EQ(w.lvProj()->topLevelItemCount(), 0); // nothing filled
    Stop();
    // No General section: a verb run saves no window settings.
    EXPECT_FALSE(TIniFile(Ini()).SectionExists("General"));

    // A verb that fails ends the program the same way.
    TFmMain::SetVerbRunner([](TFmMain&, const TCommandLine&) -> bool { throw std::runtime_error("x"); });
    EXPECT_TRUE(Start({"p.uv2", "/CheckInAll"}).Terminated());
    Stop();
    EXPECT_FALSE(TIniFile(Ini()).SectionExists("General"));
}

TEST_F(MainBehaviour, HistoryVerbContinuesOnItsPage)
{
    MakeDemo();
    // Returning true keeps the window open after the verb, on whatever page the runner chose.
    TFmMain::SetVerbRunner([](TFmMain& w, const TCommandLine&) {
        EXPECT_TRUE(w.Projects().OpenProject("Demo"));
        w.SetActivePage(TFmMain::PageHis);
        return true;
    });
    TFmMain& w = Start({"demo.uv2", "/History"});
    EXPECT_FALSE(w.Terminated());
    // The window stays open yet is not counted as interactive, because it was started for a verb.
    EXPECT_FALSE(w.Interactive());
    EXPECT_EQ(w.ActivePage(), TFmMain::PageHis);
    EXPECT_EQ(w.lvHis()->topLevelItemCount(), 1);
    // Three rows: the folder "src" and the files a.c and b.c.
    EXPECT_EQ(w.lvFiles()->topLevelItemCount(), 3);
    EXPECT_EQ(w.windowTitle(), apptext::MainTitle);
    Stop();
    // The page chosen by the verb is saved at shut-down as TabIndex 2.
    EXPECT_EQ(TIniFile(Ini()).ReadInteger("General", "TabIndex", -1), TFmMain::PageHis);
}

TEST_F(MainBehaviour, AnOpenThatIsRefusedLeavesNoCurrentProject)
{
    MakeDemo();
    // Freed before the working file is removed, so nothing still holds the repository open.
    Root.reset();
    ::unlink(WorkFile("a.c").c_str());
    // TabIndex 3 is asked for, and the test below expects the Project page.
    TIniFile(Ini()).WriteInteger("General", "TabIndex", 3);
    // Answering No refuses the repair offered for the missing file, so Demo is not opened.
    Answer = [](const TMessageRequest&) { return int(mbNo); };
    TFmMain& w = Start();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(Boxes[0].Text.startsWith("Files in project [Demo]"));
    // The box comes during start-up, before the title changes, so it carries the short title set
    // in SetUp.
    EXPECT_EQ(Boxes[0].Caption, apptext::ShortTitle); // before the main title is set
    EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(Boxes[0].DefaultButton, mbNo); // repairing loses edits
    EXPECT_EQ(w.Projects().Current(), nullptr);
    EXPECT_EQ(w.ActivePage(), TFmMain::PageProj);
    EXPECT_EQ(w.lvFiles()->topLevelItemCount(), 0);
}

TEST_F(MainBehaviour, KeysAndDoubleClicksRunTheirCommands)
{
    MakeDemo();
    TFmMain& w = Start();
    w.show();
    TMainActions& A = w.Actions();
    QStringList ran;
    for (QAction* a : A.findChildren<QAction*>())
        QObject::connect(a, &QAction::triggered, [&ran, a] { ran << a->objectName(); });

    QTreeWidget* lv = w.lvFiles();
    // Ctrl+Enter on a folder row behaves as Enter.
    lv->setCurrentItem(lv->topLevelItem(0));
    // On a folder row Ctrl+Enter runs actFilesOpen, as plain Enter would.
    QTest::keyClick(lv, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ran, QStringList({"actFilesOpen"}));
    EXPECT_EQ(w.tvFiles()->currentItem()->text(0), "src"); // it stepped into the folder
    // Selecting the first tree item returns to the Demo folder so that its file rows are in
    // lvFiles again.
    w.tvFiles()->setCurrentItem(w.tvFiles()->topLevelItem(0));
    ran.clear();
    // On a file row it opens the file with the desktop.
    QList<QUrl> opened;
    TDesktop::SetOpener([&](const QUrl& u) { opened << u; return true; });
    lv->clearSelection();
    // Row 1 is a.c; Ctrl+Enter, Enter and Delete each act on it.
    lv->topLevelItem(1)->setSelected(true);
    QTest::keyClick(lv, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(lv, Qt::Key_Enter);
    QTest::keyClick(lv, Qt::Key_Delete);
    TDesktop::SetOpener(nullptr);
    EXPECT_EQ(ran, QStringList({"actExecute", "actFilesOpen", "actFilesDel"}));
    // Only actExecute reached the desktop opener, with a.c's working path as a local-file URL.
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(WorkFile("a.c")))}));
    ran.clear();
    // Ctrl+A selects every row of the list.
    QTest::keyClick(lv, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(lv->selectedItems().size(), lv->topLevelItemCount());

    w.SetActivePage(TFmMain::PageCheckIn);
    w.lvCheckIn()->setCurrentItem(w.lvCheckIn()->topLevelItem(0));
    QTest::keyClick(w.lvCheckIn(), Qt::Key_Return);
    w.SetActivePage(TFmMain::PageHis);
    // The hook closes each modal dialog at once with result 0, so the history viewer does not
    // block the test.
    TModalRunner::SetHook([](QDialog&) { return 0; }); // the history viewer, closed at once
    w.lvHis()->setCurrentItem(w.lvHis()->topLevelItem(0));
    QTest::keyClick(w.lvHis(), Qt::Key_Return);
    // A double-click on a history row runs actHisView just as Enter does.
    emit w.lvHis()->itemDoubleClicked(w.lvHis()->topLevelItem(0), 0);
    EXPECT_EQ(ran, QStringList({"actCheckInDiff", "actHisView", "actHisView"}));

    // Enter on a project row opens it: every list is filled afresh on the File List page.
    w.SetActivePage(TFmMain::PageProj);
    w.lvProj()->setCurrentItem(w.lvProj()->topLevelItem(0));
    // An extra filter item is added so that a count of 1 afterwards shows the items were cleared.
    w.cbbHisFilter()->addItem("\"/x\"");
    QTest::keyClick(w.lvProj(), Qt::Key_Return);
    EXPECT_EQ(ran.last(), "actProjOpen");
    // Opening a project only schedules the refill; FlushRefill carries it out so the results can
    // be checked.
    EXPECT_TRUE(w.RefillPending());
    w.FlushRefill();
    EXPECT_FALSE(w.RefillPending());
    EXPECT_EQ(w.ActivePage(), TFmMain::PageFiles);
    EXPECT_EQ(w.cbbHisFilter()->count(), 1); // the filter items are cleared, "*.*" added again
    EXPECT_EQ(w.lvFiles()->topLevelItemCount(), 3);
}

TEST_F(MainBehaviour, FolderRowStepsInAndFileHistoryFilters)
{
    MakeDemo();
    TFmMain& w = Start();
    QTreeWidget* lv = w.lvFiles();
    // "Open with shell" on a folder row steps into the folder.
    lv->setCurrentItem(lv->topLevelItem(0));
    // The enabling table keeps actExecute off for a folder row (see the enabling test), so it is
    // enabled by hand to reach the handler.
    w.Actions().actExecute->setEnabled(true); // the handler also serves a folder row
    w.Actions().actExecute->trigger();
    EXPECT_EQ(w.tvFiles()->currentItem()->text(0), "src");
    // "src" holds no files, so lvFiles is empty inside it.
    EXPECT_EQ(lv->topLevelItemCount(), 0);

    // History of the selected files: folder rows are skipped.
    w.tvFiles()->setCurrentItem(w.tvFiles()->topLevelItem(0));
    // The selection includes the folder "src", which the history command skips.
    lv->selectAll();
    w.UpdateActions();
    w.Actions().actFilesViewHis->trigger();
    EXPECT_EQ(w.ActivePage(), TFmMain::PageHis);
    const QString a = QString::fromStdString(WorkFile("a.c"));
    const QString b = QString::fromStdString(WorkFile("b.c"));
    // The filter is each selected file's path in double quotes, joined with nothing in between:
    // "a""b".
    EXPECT_EQ(w.cbbHisFilter()->currentText(), "\"" + a + "\"\"" + b + "\"");
    // Only a.c has a check-in, so the filtered history has one row.
    EXPECT_EQ(w.lvHis()->topLevelItemCount(), 1);
}

TEST_F(MainBehaviour, HelpMenuAndAssociation)
{
    TFmMain& w = Start();
    QList<QUrl> opened;
    TDesktop::SetOpener([&](const QUrl& u) { opened << u; return true; });
    w.findChild<QAction*>("mniWebsite")->trigger();
    w.findChild<QAction*>("mniEmail")->trigger();
    TDesktop::SetOpener(nullptr);
    EXPECT_EQ(opened, QList<QUrl>({TFmAbout::WebUrl(), TFmAbout::MailUrl()}));
    // The mail URL is a local-file URL, not a web address.
    EXPECT_TRUE(TFmAbout::MailUrl().isLocalFile());

    QString aboutTitle;
    // The About box runs through the modal hook, which records its title and closes it.
    TModalRunner::SetHook([&](QDialog& d) { aboutTitle = d.windowTitle(); return 0; });
    w.findChild<QAction*>("mniAbout")->trigger();
    EXPECT_EQ(aboutTitle, "About");

    // Association: without a menu file it fails; with the menu file and the IDE's key it succeeds.
    const std::string registry = Prog() + "registry";
    // The key store reads its keys from this file in the program folder instead of the default
    // location.
    setenv("QUARVEL_REGISTRY", registry.c_str(), 1);
    QAction* keil = w.findChild<QAction*>("mniKeiluVision1");
    ASSERT_NE(keil, nullptr);
    // The first attempt fails because Quarvel.SVCS does not exist yet.
    keil->trigger();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Associate to keil uVision failed.");
    EXPECT_EQ(Boxes[0].Caption, apptext::MainTitle);
    EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Error);
    WriteFile(Prog() + "Quarvel.SVCS", "[x]\nCommand=old\n");
    // With the menu file written and the key created, the second attempt succeeds.
    TKeyStore(registry).CreateKey(TKeilAssociation::Key2);
    keil->trigger();
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1].Text, "Associate to keil uVision successfully.");
    EXPECT_EQ(Boxes[1].Caption, "Info.");
    EXPECT_EQ(Boxes[1].Icon, TMsgIcon::Information);
    // The association rewrites the Command entry to this executable's own path and keeps the
    // section header.
    EXPECT_EQ(ReadFile(Prog() + "Quarvel.SVCS"),
              "[x]\nCommand=" + QCoreApplication::applicationFilePath().toStdString() + "\n");
    // Unset so that later tests get the default key store again.
    unsetenv("QUARVEL_REGISTRY");
}

} // namespace
