// The main window: four list pages over the repository (file list with its folder tree,
// check-in list, history list, project list), the command list actlstMain whose update
// handler enables every command, and the status bar with its progress bar. It owns the
// repository root for the whole run: creating the window is the start-up of the program
// (repository loaded, window settings restored, command verb run, current project opened
// again) and destroying it is the shut-down (repository freed, window settings saved).
#pragma once

#include "app/TCommandLine.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TExStatusBar;
class TGuiPrompter;
class THelpHandler;
class TLazyRowFiller;
class TListSorter;
class TMainActions;
class TProject;
class TProjectCommands;
class TProjects;
class TRepoWatcher;

class TFmMain : public QMainWindow {
    Q_OBJECT
public:
    // Page indices of pgcMain.
    enum : int { PageFiles = 0, PageCheckIn = 1, PageHis = 2, PageProj = 3 };

    // A command verb given on the command line runs inside the window's creation. The runner
    // returns true when the start is to continue interactively (a History verb whose project
    // was opened); false, or any exception, ends the program without showing the window.
    using TVerbRunner = std::function<bool(TFmMain& window, const TCommandLine& commandLine)>;
    static void SetVerbRunner(TVerbRunner runner);

    // The creation step. args: the process arguments after the program. The program folder,
    // settings file and repository folder come from AppGlobals.
    explicit TFmMain(const QStringList& args = QStringList(), QWidget* parent = nullptr);
    ~TFmMain() override;

    // A verb ended the program: the window is not to be shown and its settings not saved.
    bool Terminated() const { return FTerminated; }
    // No verb was given (or History continued): the window is in normal use.
    bool Interactive() const { return FInteractive; }

    TProjects& Projects() const { return *FProjects; }
    TMainActions& Actions() const { return *FActions; }
    TGuiPrompter& Prompter() const { return *FPrompter; }

    // The refills: each reads the model afresh. A list refilled for the same project (and
    // folder, or filter) keeps its selection, current row and scroll position where the
    // rows still exist; the tree keeps its current and expanded nodes.
    void FillProjList();
    void FillFolderTree();
    void FillFileList(QTreeWidgetItem* node = nullptr); // null: the top node
    // A project of more files than this fills the file list's time and size columns lazily.
    static constexpr int LazyFileRows = 2000;
    // Fills every row of the file list that still waits for its time and size.
    void FinishFileList();
    void FillCheckInList();
    void FillHisList(const QStringList& paths = QStringList()); // empty: no filter
    // All five, in the order that follows opening, creating or deleting a project.
    void FillAll();

    // The lists follow the repository's notifications (TRepoChange flags): the lists that
    // a change concerns are refilled together, once, when the event loop next runs.
    // FlushRefill does it at once: commands call it before they read the lists, tests to
    // wait for it. A change of the current project refills every list.
    void QueueRefill(unsigned changes);
    void FlushRefill();
    bool RefillPending() const;
    // The next refill shows the current project as just opened: its top folder, no history
    // filter, nothing selected.
    void ShowProjectAfresh();
    // Reads the repository again when another process wrote to it since (cheap when none
    // did); the lists follow through the notifications. A read that fails is tried again at
    // the next change or activation, without a message.
    void RefreshFromDisk();
    // For a command that held the project across a modal dialog: it is still in the
    // catalogue and still the current project.
    bool StillCurrent(const TProject* project) const;
    // Watches the program folder and the current project's folder for other writers.
    TRepoWatcher* RepoWatcher() const { return FWatcher; }

    // Drives the progress bar: shown while position is neither 0 nor maximum.
    void UpdateProgress(int position, int maximum);
    // The least time between two moves of the bar, in milliseconds.
    static constexpr int ProgressInterval = 40;
    // The folder path of a node ("Demo\src\"); empty for no node.
    QString GetNodePath(const QTreeWidgetItem* node) const;
    // The action-update handler (also run whenever the application goes idle).
    void UpdateActions();

    int ActivePage() const;
    void SetActivePage(int index);
    // Another start asked this instance to come forward.
    void BringToFront();

    // Asks for a new project's name (editable or fixed) until it is free or cancelled, then
    // creates and opens the project and refills every list. False when cancelled; true when
    // a free name was confirmed (the project then exists unless the repository refused it).
    bool NewProject(const QString& name, bool editable);
    // The first project in catalogue order holding a file of exactly that working path, or
    // null.
    TProject* FindProjectOfFile(const QString& path) const;

    // The history filter combo's change handling: re-applies the chosen filter.
    void cbbHisFilterChange();
    // Sorting of the check-in list: column and direction, and a header click.
    int SortColumn() const { return FSortColumn; }
    bool SortDescending() const { return FSortDescending; }
    void lvCheckInColumnClick(int column);

    // The payload of a list row: a file row (lvFiles, lvCheckIn) holds its file's identifier,
    // a folder row -1, a project row its project's identifier, a history row the position of
    // its check-in. And the first selected row of a list in list order.
    static constexpr int PayloadRole = Qt::UserRole;
    static int Payload(const QTreeWidgetItem* item);
    static QTreeWidgetItem* FirstSelected(const QTreeWidget* list);

    QTabWidget* pgcMain() const { return FPgcMain; }
    QTreeWidget* tvFiles() const { return FTvFiles; }
    QTreeWidget* lvFiles() const { return FLvFiles; }
    // Filled first when its fill still waits.
    QTreeWidget* lvCheckIn() const;
    QTreeWidget* lvHis() const { return FLvHis; }
    QTreeWidget* lvProj() const { return FLvProj; }
    QComboBox* cbbHisFilter() const { return FCbbHisFilter; }
    TExStatusBar* ExStatMain() const { return FExStatMain; }
    QProgressBar* pbStatus() const { return FPbStatus; }
    QSplitter* splFiles() const { return FSplFiles; }
    QMenu* OperateSubMenu(int page) const;
    THelpHandler* HelpHandler() const { return FHelp; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateLayout();
    QWidget* CreateFilesPage();
    QWidget* CreateCheckInPage();
    QWidget* CreateHisPage();
    QWidget* CreateProjPage();
    QToolBar* CreateToolBar(const char* name, const QList<QAction*>& actions, QWidget* parent);
    QTreeWidget* CreateList(const char* name, bool multiSelect, const QStringList& captions,
                            const QList<int>& widths, QWidget* parent);
    void CreateMenus();
    void BindHandlers();

    void RestoreWindow();
    void SaveWindow();
    int FirstStartWidth(const QTreeWidget* list, int column) const;
    void PlaceProgressBar();
    void SortCheckInList();
    // The rows of the check-in list, also while its fill waits.
    int CheckInRowCount() const;
    void ScheduleUpdate();
    // Runs an action if, after an update of the enabling, it is enabled.
    void RunIfEnabled(QAction* action);
    bool ListKeyPress(QTreeWidget* list, QKeyEvent* key);

    // The folders the watcher watches: the program folder and the current project's.
    void WatchRepository();
    // The file paths of the history filter shown (none for "*.*").
    QStringList HisFilterPaths() const;

    void actRefreshExecute();
    void actProjOpenExecute();
    void actExecuteExecute();
    void actFilesViewHisExecute();
    void mniKeiluVision1Click();
    void ShowException(const char* what);

    std::unique_ptr<TGuiPrompter> FPrompter;
    std::unique_ptr<TProjects> FProjects;
    TMainActions* FActions = nullptr;
    TProjectCommands* FProjectCommands = nullptr;
    THelpHandler* FHelp = nullptr;
    TRepoWatcher* FWatcher = nullptr;

    // Refills waiting for the event loop (TRepoChange flags).
    unsigned FRefill = 0;
    bool FRefillQueued = false;
    // What each list shows: the project (and folder or filter) it was filled for.
    const TProject* FTreeProject = nullptr;
    const TProject* FFilesProject = nullptr;
    QString FFilesFolder;
    const TProject* FCheckInProject = nullptr;
    // The check-in list is to be filled when the program next waits (or is read before).
    bool FCheckInWaiting = false;
    const TProject* FHisProject = nullptr;
    QString FHisFilter;

    QTabWidget* FPgcMain = nullptr;
    QSplitter* FSplFiles = nullptr;
    QTreeWidget* FTvFiles = nullptr;
    QTreeWidget* FLvFiles = nullptr;
    // The file list's time and size columns, filled a slice at a time in a long list.
    TLazyRowFiller* FFileDetails = nullptr;
    QTreeWidget* FLvCheckIn = nullptr;
    QTreeWidget* FLvHis = nullptr;
    QTreeWidget* FLvProj = nullptr;
    QComboBox* FCbbHisFilter = nullptr;
    TExStatusBar* FExStatMain = nullptr;
    QProgressBar* FPbStatus = nullptr;
    QMenu* FOperateMenus[4] = {};
    QAction* FViewItems[4] = {};
    QActionGroup* FViewGroup = nullptr;
    QMenu* FPmFiles = nullptr;
    QMenu* FPmCheckIn = nullptr;
    QMenu* FPmTree = nullptr;
    // Sorting by a header click of the file, history and project lists (the check-in list
    // has its own rule).
    TListSorter* FFilesSorter = nullptr;
    TListSorter* FHisSorter = nullptr;
    TListSorter* FProjSorter = nullptr;
    QWidget* FPnlFirstStart = nullptr;

    int FSortColumn = 2;
    bool FSortDescending = true;
    int FTreeWidth = 100;
    bool FShownOnce = false;
    bool FTerminated = false;
    bool FInteractive = true;
    bool FUpdating = false;
    bool FUpdatePending = false;
    QElapsedTimer FProgressShown; // the bar's last move
};
