/*
 * Builds and drives the main window: four tabbed pages (files with a folder tree, check-in,
 * history, projects) that share one action set, a status bar with four panels and a progress bar,
 * menus and context menus. The constructor's order matters. Actions, layout, menus and handlers
 * come before the repository is loaded; the saved layout is restored before context help is
 * installed. A command verb can end the start before any list is filled, and the title changes
 * last. Commands live in helper objects bound in BindHandlers. Enabling is recomputed by
 * UpdateActions, which runs from a zero timer, from the event loop's idle signal and at the end of
 * progress.
 */
#include "ui/main/TFmMain.h"

#include "app/AppGlobals.h"
#include "app/AppTexts.h"
#include "app/AppTitle.h"
#include "app/TDesktop.h"
#include "app/THelpHandler.h"
#include "app/TKeilAssociation.h"
#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "platform/TKeyStore.h"
#include "repository/TProject.h"
#include "repository/TProjects.h"
#include "ui/main/TCheckCommands.h"
#include "ui/main/TDragDropHandler.h"
#include "ui/main/TFileCommands.h"
#include "ui/main/TProjectCommands.h"
#include "ui/main/TRepoWatcher.h"
#include "ui/main/TExStatusBar.h"
#include "ui/main/TFmAbout.h"
#include "ui/main/TFirstWidths.h"
#include "ui/main/TGuiPrompter.h"
#include "ui/main/TLazyRowFiller.h"
#include "ui/main/TListKeeper.h"
#include "ui/main/TListSorter.h"
#include "ui/main/TListTexts.h"
#include "ui/main/TMainActions.h"
#include "ui/main/TStateImageList.h"
#include "ui/main/TVersionCommands.h"
#include "ui/main/TViewCommands.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <unordered_map>

namespace {

// A page of pgcMain: its component name, its help context, and a column layout without
// margins for its toolbar and list.
QVBoxLayout* NewPage(const char* name, int helpContext, QWidget*& page)
{
    // The page is made without a parent. addTab later reparents it to the tab widget.
    page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    THelpHandler::SetContext(page, helpContext);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}


// The designed window size. It is the default for the saved width and height and the basis of the
// splitter's first sizes.
constexpr int DesignedWidth = 692;
constexpr int DesignedHeight = 468;
// ReadyText replaces panel 0's text only when that text is empty or still shows ManualLoadingText;
// see UpdateActions.
const char* const ReadyText = "Ready";
const char* const ManualLoadingText = "Manual is loading, please wait...";

TFmMain::TVerbRunner& CurrentVerbRunner()
{
    // A single runner for the whole program, kept as a function-local static so it exists on first
    // use. SetVerbRunner replaces it, and the constructor calls it for a command verb.
    static TFmMain::TVerbRunner runner;
    return runner;
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

bool HasSelection(const QTreeWidget* list)
{
    // A list without a selection model counts as having no selection.
    return list->selectionModel() && list->selectionModel()->hasSelection();
}

} // namespace

void TFmMain::SetVerbRunner(TVerbRunner runner)
{
    // The runner must be set before a window is built with a verb on its command line. An empty
    // runner makes such a start end without filling any list.
    CurrentVerbRunner() = std::move(runner);
}

// ---------------------------------------------------------------------------------------
// Creation and destruction

TFmMain::TFmMain(const QStringList& args, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FmMain"));
    // 1. The start-up title marks the creation (and a command verb) to other starts.
    setWindowTitle(QString::fromLatin1(apptext::StartupTitle));
    setWindowIcon(TStateImageList::AppIcon());
    resize(DesignedWidth, DesignedHeight);
    THelpHandler::SetContext(this, 1);

    // The actions exist before the pages and menus that hold them, and before BindHandlers
    // connects them.
    FActions = new TMainActions(this);
    CreateLayout();
    CreateMenus();
    BindHandlers();

    // 2. The repository root, filled from the catalogue.
    FPrompter = std::make_unique<TGuiPrompter>(this);
    FProjects = std::make_unique<TProjects>(AppPaths().ProgramFolder, FPrompter.get());
    // A catalogue that fails to load is reported, and the window goes on with whatever the
    // repository then holds.
    try {
        FProjects->LoadCatalogue();
    } catch (const std::exception& e) {
        ShowException(e.what());
    }

    // 3. The saved window layout.
    RestoreWindow();

    // 4. Context help for every window of the program.
    FHelp = new THelpHandler(QString::fromStdString(AppPaths().HelpFolder), this);
    FHelp->SetStatusSink([this](const QString& text) {
        // Help status texts go to panel 0, and repaint draws them at once instead of waiting for
        // the next paint event.
        FExStatMain->SetPanelText(0, text);
        FExStatMain->repaint();
    });
    // The filter is installed on the application rather than on this window, so F1 and context
    // help reach every window of the program.
    qApp->installEventFilter(FHelp);

    // 5. A command verb runs here; only a History verb that opened its project goes on.
    std::vector<std::string> argv;
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    const TCommandLine commandLine = TCommandLine::Parse(argv);
    if (commandLine.Verb != TVerb::None) {
        // Without a user, the lists below are filled at once instead of the current project being
        // opened again.
        FInteractive = false;
        bool goOn = false;
        try {
            // An empty runner, a false result or any exception ends the start. FTerminated then
            // makes the destructor leave the saved window layout untouched.
            goOn = CurrentVerbRunner() && CurrentVerbRunner()(*this, commandLine);
        } catch (...) {
            goOn = false;
        }
        if (!goOn) {
            FTerminated = true;
            return;
        }
    }

    // 6, 7. The lists; in normal use the current project is opened again (which checks for
    // files changed outside the program) and the file list comes to the front.
    FillProjList();
    if (TProject* current = FProjects->Current()) {
        if (FInteractive) {
            bool opened = false;
            try {
                // A failed open is reported, and the project's lists stay empty.
                opened = FProjects->OpenProject(current->Name);
            } catch (const std::exception& e) {
                ShowException(e.what());
            }
            if (opened) {
                FillFolderTree(); // with the file list of its top node
                FillHisList();
                // The check-in list is on a page out of view: it is filled once the window
                // is up, when the program first waits for input, or as soon as it is read.
                FCheckInWaiting = true;
                SetActivePage(PageFiles);
            }
        } else {
            // Under a command verb all three lists are filled now, with none deferred, since the
            // window is not waiting for a user.
            FillFolderTree();
            FillHisList();
            FillCheckInList();
        }
    }

    // 8. From now on other starts see a running program.
    setWindowTitle(QString::fromLatin1(apptext::MainTitle));
    SetApplicationTitle(QString::fromLatin1(apptext::MainTitle));
    UpdateActions();

    // The lists follow the repository: what this window's commands change is told through
    // the notifications, and what other processes (quarvel-cli, command verbs) write is
    // noticed by the watcher or when the window is activated, and read again.
    FProjects->OnChange = [this](unsigned changes) { QueueRefill(changes); };
    // The watcher calls RefreshFromDisk. WatchRepository then tells it what to watch.
    FWatcher = new TRepoWatcher([this] { RefreshFromDisk(); }, this);
    WatchRepository();

    // The update handler runs whenever the application has nothing else to do.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            // An idle call that arrives while an update is already running does nothing. Otherwise
            // a waiting check-in list is filled first, and then the enabling is recomputed.
            if (FUpdating)
                return;
            if (FCheckInWaiting)
                FillCheckInList();
            UpdateActions();
        });
}

TFmMain::~TFmMain()
{
    // The callbacks that point into this window are cleared before the repository is released, so
    // nothing calls back into a window being destroyed.
    if (FHelp)
        qApp->removeEventFilter(FHelp);
    if (FProjects) {
        FProjects->OnChange = nullptr;
        if (TProject* current = FProjects->Current())
            current->OnProgress = nullptr;
    }
    FProjects.reset();
    // A start that a command verb ended keeps the previously saved layout.
    if (!FTerminated)
        SaveWindow();
}

void TFmMain::ShowException(const char* what)
{
    // The exception text is read in the local 8-bit encoding.
    TMessageBox::Error(this, QString::fromLocal8Bit(what));
}

// ---------------------------------------------------------------------------------------
// Layout

QTreeWidget* TFmMain::CreateList(const char* name, bool multiSelect, const QStringList& captions,
                                 const QList<int>& widths, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    // The column count follows the captions, so every caption gets a column.
    list->setColumnCount(static_cast<int>(captions.size()));
    list->setHeaderLabels(captions);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setIconSize(QSize(16, 16));
    // Context menus come through the customContextMenuRequested signal. Only the file and check-in
    // lists connect a menu to it.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The last column reaches the right edge; long paths lose their middle, not their end.
    list->header()->setStretchLastSection(true);
    list->header()->setSectionsMovable(false);
    list->setTextElideMode(Qt::ElideMiddle);
    // These are the designed widths. RestoreWindow later replaces them with saved or first-start
    // widths.
    for (int i = 0; i < widths.size(); ++i)
        list->header()->resizeSection(i, widths[i]);
    // Key presses in every list pass through eventFilter, which maps Enter, Delete and Ctrl+A to
    // actions.
    list->installEventFilter(this);
    // Selection changes recompute enabling. ScheduleUpdate defers this and merges many changes
    // into one update.
    connect(list, &QTreeWidget::itemSelectionChanged, this, &TFmMain::ScheduleUpdate);
    return list;
}

QToolBar* TFmMain::CreateToolBar(const char* name, const QList<QAction*>& actions, QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (QAction* a : actions) {
        // A null entry in the action list stands for a separator.
        if (!a) {
            bar->addSeparator();
            continue;
        }
        bar->addAction(a);
        if (QWidget* button = bar->widgetForAction(a))
            button->setFixedSize(25, 24);
    }
    return bar;
}

QWidget* TFmMain::CreateFilesPage()
{
    TMainActions& A = *FActions;
    QWidget* page = nullptr;
    // Help context 2; the other pages use 3 to 5, and the window itself uses 1.
    QVBoxLayout* layout = NewPage("tsFiles", 2, page);
    layout->addWidget(CreateToolBar("tlbFiles",
                                    {A.actFilesNewFolder, A.actFilesAddFile, A.actFilesDel, nullptr,
                                     A.actCheckOutSel, A.actCheckOutAll, A.actUnCheckOut, nullptr,
                                     A.actFilesViewHis, A.actFilesOpen, A.actRefresh},
                                    page));
    FSplFiles = new QSplitter(Qt::Horizontal, page);
    FSplFiles->setObjectName(QStringLiteral("splFiles"));
    FSplFiles->setHandleWidth(4);
    FSplFiles->setChildrenCollapsible(false);
    FTvFiles = new QTreeWidget(FSplFiles);
    FTvFiles->setObjectName(QStringLiteral("tvFiles"));
    FTvFiles->setHeaderHidden(true);
    FTvFiles->setColumnCount(1);
    FTvFiles->setIndentation(19);
    FTvFiles->setIconSize(QSize(16, 16));
    FTvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTvFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    FTvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTvFiles->setMinimumWidth(20);
    // Long folder names scroll sideways rather than being cut short.
    FTvFiles->header()->setStretchLastSection(false);
    FTvFiles->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    FLvFiles = CreateList("lvFiles", true,
                          {QStringLiteral("File Name"), QStringLiteral("Full Path"),
                           QStringLiteral("Latest check in Time"), QStringLiteral("Size")},
                          {100, 350, 100, 50}, FSplFiles);
    // The size column's caption is right-aligned like its numbers.
    FLvFiles->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    FFileDetails = new TLazyRowFiller(FLvFiles, this);
    FSplFiles->addWidget(FTvFiles);
    FSplFiles->addWidget(FLvFiles);
    FSplFiles->setStretchFactor(0, 0);
    FSplFiles->setStretchFactor(1, 1);
    // These are the first sizes for the designed width: 121 + (692 - 125 = 567) + the 4-pixel
    // handle = 692. RestoreWindow and the first showEvent replace them.
    FSplFiles->setSizes({121, DesignedWidth - 125});
    layout->addWidget(FSplFiles, 1);
    // Check out selected files by key only on this page, whose list it takes them from.
    page->addAction(A.actCheckOutSel);

    // A first start without projects: a short message and a button that creates one.
    FPnlFirstStart = new QWidget(page);
    FPnlFirstStart->setObjectName(QStringLiteral("pnlFirstStart"));
    auto* guide = new QVBoxLayout(FPnlFirstStart);
    auto* text = new QLabel(QStringLiteral("There is no project yet.\n\nA project groups the source files whose "
                                           "versions Quarvel keeps. Create one, then add its files with Add Files, "
                                           "Add Folder... or by dropping them here."),
                            FPnlFirstStart);
    text->setObjectName(QStringLiteral("lblFirstStart"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    // A wrapped label in a centred place gets its height from its width.
    const int textWidth = text->fontMetrics().averageCharWidth() * 60;
    // For example, an average character of 7 px gives a fixed width of 420 px, and the height
    // follows from that width.
    text->setFixedWidth(textWidth);
    text->setMinimumHeight(text->heightForWidth(textWidth));
    auto* create = new QPushButton(QStringLiteral("Create Project..."), FPnlFirstStart);
    create->setObjectName(QStringLiteral("btnFirstStartCreate"));
    connect(create, &QPushButton::clicked, this, [this] {
        // Creating a project from the guide switches to the file page when it succeeds.
        if (FProjectCommands->NewProject(QStringLiteral("<New Project>"), true))
            SetActivePage(PageFiles);
    });
    guide->addStretch();
    guide->addWidget(text, 0, Qt::AlignHCenter);
    guide->addSpacing(12);
    guide->addWidget(create, 0, Qt::AlignHCenter);
    guide->addStretch(2);
    // Hidden at first. UpdateActions swaps it with the splitter when there are no projects.
    FPnlFirstStart->hide();
    layout->addWidget(FPnlFirstStart, 1);
    return page;
}

QWidget* TFmMain::CreateCheckInPage()
{
    TMainActions& A = *FActions;
    QWidget* page = nullptr;
    QVBoxLayout* layout = NewPage("tsCheckIn", 3, page);
    layout->addWidget(CreateToolBar("tlbCheckIn",
                                    {A.actCheckInSelected, A.actCheckInAll, A.actUnCheckOut, nullptr,
                                     A.actCheckInDiff, A.actRefresh},
                                    page));
    FLvCheckIn = CreateList("lvCheckIn", true,
                            {QStringLiteral("File Name"), QStringLiteral("State"), QStringLiteral("Change"),
                             QStringLiteral("Change Time"), QStringLiteral("Full Path")},
                            {100, 50, 50, 150, 250}, page);
    // Only the check-in list sorts by header click, through lvCheckInColumnClick. Its indicator
    // starts at FSortColumn in the FSortDescending direction.
    FLvCheckIn->header()->setSectionsClickable(true);
    FLvCheckIn->header()->setSortIndicatorShown(true);
    FLvCheckIn->header()->setSortIndicator(FSortColumn, FSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    layout->addWidget(FLvCheckIn, 1);
    // Check in selected files by key only on this page, whose list it takes them from.
    page->addAction(A.actCheckInSelected);
    return page;
}

QWidget* TFmMain::CreateHisPage()
{
    TMainActions& A = *FActions;
    QWidget* page = nullptr;
    QVBoxLayout* layout = NewPage("tsHis", 4, page);
    QToolBar* bar = CreateToolBar("tlbHis", {A.actHisView, A.actRefresh}, page);
    // The filter panel reaches the right edge of the toolbar, the combo the right edge of the panel.
    auto* panel = new QWidget(bar);
    panel->setObjectName(QStringLiteral("pnlHisFilter"));
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 2, 0);
    row->setSpacing(4);
    auto* caption = new QLabel(QStringLiteral("   Filter:"), panel);
    caption->setObjectName(QStringLiteral("lblHisFilter"));
    FCbbHisFilter = new QComboBox(panel);
    FCbbHisFilter->setObjectName(QStringLiteral("cbbHisFilter"));
    FCbbHisFilter->setEditable(false);
    FCbbHisFilter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The combo grows with the panel but asks for room for at least 8 characters.
    FCbbHisFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FCbbHisFilter->setMinimumContentsLength(8);
    // The list starts with only the All entry, at index 0.
    FCbbHisFilter->addItem(TListTexts::AllFilter());
    FCbbHisFilter->setCurrentIndex(0);
    // eventFilter swallows typed characters aimed at the combo.
    FCbbHisFilter->installEventFilter(this);
    row->addWidget(caption);
    row->addWidget(FCbbHisFilter, 1);
    bar->addWidget(panel);
    layout->addWidget(bar);
    FLvHis = CreateList("lvHis", true,
                        {QStringLiteral("Index"), QStringLiteral("Check in Time"), QStringLiteral("Comments"),
                         QStringLiteral("Labels")},
                        {50, 150, 350, 100}, page);
    layout->addWidget(FLvHis, 1);
    return page;
}

QWidget* TFmMain::CreateProjPage()
{
    TMainActions& A = *FActions;
    QWidget* page = nullptr;
    QVBoxLayout* layout = NewPage("tsProj", 5, page);
    layout->addWidget(CreateToolBar("tlbProj",
                                    {A.actProjAdd, A.actProjDel, nullptr, A.actProjOpen, A.actRefresh}, page));
    FLvProj = CreateList("lvProj", false,
                         {QStringLiteral("Index"), QStringLiteral("Project Name"), QStringLiteral("Create Time"),
                          QStringLiteral("Latest check in Time"), QStringLiteral("File Count"),
                          QStringLiteral("Project ID")},
                         {50, 150, 120, 120, 100, 50}, page);
    // The project ID column's caption is right-aligned.
    FLvProj->headerItem()->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(FLvProj, 1);
    return page;
}

void TFmMain::CreateLayout()
{
    FPgcMain = new QTabWidget(this);
    FPgcMain->setObjectName(QStringLiteral("pgcMain"));
    FPgcMain->setDocumentMode(false);
    FPgcMain->addTab(CreateFilesPage(), QStringLiteral("File List"));
    FPgcMain->addTab(CreateCheckInPage(), QStringLiteral("Check in List"));
    FPgcMain->addTab(CreateHisPage(), QStringLiteral("History List"));
    FPgcMain->addTab(CreateProjPage(), QStringLiteral("Project List"));
    setCentralWidget(FPgcMain);

    FExStatMain = new TExStatusBar(this);
    FExStatMain->setObjectName(QStringLiteral("ExStatMain"));
    // The panels fit their texts in this platform's font.
    const QFontMetrics panelFont(FExStatMain->font());
    // Panel 0 keeps the designed 50, and the progress bar lies over it. Panels 1 to 3 hold the
    // history count, the checked-out count and the project name, each fitted to a typical text.
    FExStatMain->SetPanelWidths({50, TFirstWidths::Panel(panelFont, QStringLiteral("History: 99999"), 100),
                                 TFirstWidths::Panel(panelFont, QStringLiteral("Checked out: 12345"), 110),
                                 TFirstWidths::Panel(panelFont, QStringLiteral("Project Name: Firmware of board rev B"), 300)});
    setStatusBar(FExStatMain);
    // The bar is a child of the status bar. PlaceProgressBar lays it over panel 0 each time the
    // panels are resized.
    FPbStatus = new QProgressBar(FExStatMain);
    FPbStatus->setObjectName(QStringLiteral("pbStatus"));
    FPbStatus->setTextVisible(false);
    FPbStatus->setRange(0, 100);
    FPbStatus->setValue(0);
    FPbStatus->hide();
    connect(FExStatMain, &TExStatusBar::PanelsResized, this, &TFmMain::PlaceProgressBar);
}

void TFmMain::CreateMenus()
{
    TMainActions& A = *FActions;
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mmMain"));

    QMenu* operate = bar->addMenu(QStringLiteral("&Operate"));
    operate->setObjectName(QStringLiteral("mniOperate"));
    // The sub-menus follow the page order, so FOperateMenus[i] belongs to page i and UpdateActions
    // can index it by page.
    const char* names[4] = {"mniOpFileList", "mniOpCheckInList", "mniOpHisList", "mniOpProjList"};
    const QString captions[4] = {QStringLiteral("File List"), QStringLiteral("Check in List"),
                                 QStringLiteral("History List"), QStringLiteral("Project List")};
    const QList<QAction*> items[4] = {
        {A.actCheckOutSel, A.actCheckOutAll, A.actUnCheckOut, nullptr, A.actFilesOpen, A.actExecute, nullptr,
         A.actFilesViewHis, nullptr, A.actFilesAddFile, A.actFilesAddFolder, A.actFilesDel, A.actFilesNewFolder,
         A.actFilesRenameFolder},
        {A.actCheckInSelected, A.actCheckInAll, A.actUnCheckOut, nullptr, A.actCheckInDiff},
        {A.actHisView},
        {A.actProjOpen, A.actProjAdd, A.actProjDel, nullptr, A.actProjRelocate, A.actProjRename},
    };
    for (int i = 0; i < 4; ++i) {
        QMenu* sub = operate->addMenu(captions[i]);
        sub->setObjectName(QString::fromLatin1(names[i]));
        for (QAction* a : items[i]) {
            if (a)
                sub->addAction(a);
            else
                sub->addSeparator();
        }
        // Only the active page's sub-menu is ever enabled; the update handler picks it.
        sub->menuAction()->setEnabled(false);
        FOperateMenus[i] = sub;
    }
    operate->addSeparator();
    QAction* exitItem = operate->addAction(QStringLiteral("&Exit"));
    exitItem->setObjectName(QStringLiteral("mniExit"));
    TMainActions::SetHint(exitItem, QStringLiteral("Exit"));
    connect(exitItem, &QAction::triggered, this, &QWidget::close);

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mniView"));
    view->addAction(A.actRefresh);
    view->addSeparator();
    FViewGroup = new QActionGroup(this);
    // The group is exclusive, so checking one page's View item unchecks the rest. Each item's data
    // and its tag are the page index.
    FViewGroup->setExclusive(true);
    const char* viewNames[4] = {"mniViewFileList", "mniViewCheckInList", "mniViewHisList", "mniViewProjList"};
    const QString viewCaptions[4] = {QStringLiteral("&File List"), QStringLiteral("&Check in List"),
                                     QStringLiteral("&History List"), QStringLiteral("&Project List")};
    const QString viewHints[4] = {QStringLiteral("Active file list"), QStringLiteral("Active check in list"),
                                  QStringLiteral("Active history list"), QStringLiteral("Active project list")};
    for (int tag = 0; tag < 4; ++tag) {
        QAction* item = view->addAction(viewCaptions[tag]);
        item->setObjectName(QString::fromLatin1(viewNames[tag]));
        item->setCheckable(true);
        item->setData(tag);
        TMainActions::SetHint(item, viewHints[tag]);
        FViewGroup->addAction(item);
        FViewItems[tag] = item;
        connect(item, &QAction::triggered, this, [this, tag] { SetActivePage(tag); });
    }

    QMenu* associate = bar->addMenu(QStringLiteral("&Associate"));
    associate->setObjectName(QStringLiteral("mniAssociate"));
    QAction* keil = associate->addAction(QStringLiteral("Keil uVision"));
    keil->setObjectName(QStringLiteral("mniKeiluVision1"));
    connect(keil, &QAction::triggered, this, &TFmMain::mniKeiluVision1Click);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mniHelp"));
    // F1 itself is answered by the help handler, in every window; the menu shows the key.
    QAction* manual = help->addAction(QStringLiteral("&Manual\tF1"));
    manual->setObjectName(QStringLiteral("mniC2"));
    TMainActions::SetHint(manual, QStringLiteral("Show user manual"));
    connect(manual, &QAction::triggered, this, [this] { FHelp->ShowHelpFor(this); });
    help->addSeparator();
    QAction* website = help->addAction(QStringLiteral("Website"));
    website->setObjectName(QStringLiteral("mniWebsite"));
    connect(website, &QAction::triggered, this, [] { TDesktop::Open(TFmAbout::WebUrl()); });
    QAction* email = help->addAction(QStringLiteral("Email"));
    email->setObjectName(QStringLiteral("mniEmail"));
    connect(email, &QAction::triggered, this, [] { TDesktop::Open(TFmAbout::MailUrl()); });
    help->addSeparator();
    QAction* about = help->addAction(QStringLiteral("&About..."));
    about->setObjectName(QStringLiteral("mniAbout"));
    TMainActions::SetHint(about, QStringLiteral("Show about information"));
    connect(about, &QAction::triggered, this, [this] {
        TFmAbout box(this);
        TModalRunner::Exec(box);
    });

    FPmFiles = new QMenu(this);
    FPmFiles->setObjectName(QStringLiteral("pmFiles"));
    FPmFiles->addActions({A.actCheckOutAll, A.actCheckOutSel, A.actUnCheckOut});
    FPmFiles->addSeparator();
    FPmFiles->addAction(A.actFilesViewHis);
    FPmFiles->addSeparator();
    FPmFiles->addActions({A.actFilesOpen, A.actExecute});
    FPmCheckIn = new QMenu(this);
    FPmCheckIn->setObjectName(QStringLiteral("pmCheckIn"));
    FPmCheckIn->addActions({A.actCheckInSelected, A.actCheckInAll, A.actUnCheckOut});
    FPmCheckIn->addSeparator();
    FPmCheckIn->addAction(A.actCheckInDiff);
    FPmTree = new QMenu(this);
    FPmTree->setObjectName(QStringLiteral("pmTree"));
    FPmTree->addActions({A.actFilesNewFolder, A.actFilesRenameFolder});
    FPmTree->addSeparator();
    FPmTree->addActions({A.actFilesAddFile, A.actFilesAddFolder});
    FTvFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click on a node makes it current first, which refills the file list for it through
    // currentItemChanged. The enabling is then recomputed, so the menu acts on that folder.
    connect(FTvFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* node = FTvFiles->itemAt(pos))
            FTvFiles->setCurrentItem(node);
        UpdateActions();
        FPmTree->popup(FTvFiles->viewport()->mapToGlobal(pos));
    });
}

void TFmMain::BindHandlers()
{
    TMainActions& A = *FActions;
    connect(A.actRefresh, &QAction::triggered, this, &TFmMain::actRefreshExecute);
    connect(A.actProjOpen, &QAction::triggered, this, &TFmMain::actProjOpenExecute);
    connect(A.actExecute, &QAction::triggered, this, &TFmMain::actExecuteExecute);
    connect(A.actFilesViewHis, &QAction::triggered, this, &TFmMain::actFilesViewHisExecute);
    // The helper objects are made with new and are not kept here. The comments beside them name
    // the actions they handle.
    new TViewCommands(*this); // actFilesOpen, actHisView, actCheckInDiff
    FProjectCommands = new TProjectCommands(*this);
    connect(A.actProjAdd, &QAction::triggered, FProjectCommands, &TProjectCommands::actProjAddExecute);
    connect(A.actProjDel, &QAction::triggered, FProjectCommands, &TProjectCommands::actProjDelExecute);
    connect(A.actProjRelocate, &QAction::triggered, FProjectCommands, &TProjectCommands::actProjRelocateExecute);
    new TCheckCommands(*this);
    // The drag-and-drop handler receives a file-commands object made right here.
    new TDragDropHandler(*this, *new TFileCommands(*this));
    new TVersionCommands(*this); // comparing, annotating, labelling and exporting versions

    // On a page change, that page's list gets its focus and selection matched. The check-in list
    // is filled when its page shows, with the tabs repainted first so the switch is seen before a
    // long fill. The enabling is then scheduled.
    connect(FPgcMain, &QTabWidget::currentChanged, this, [this](int index) {
        QTreeWidget* lists[4] = {FLvFiles, FLvCheckIn, FLvHis, FLvProj};
        if (index >= 0 && index < 4)
            TListKeeper::MatchFocusAndSelection(lists[index]);
        if (index == PageCheckIn) {
            FPgcMain->repaint();
            FillCheckInList();
        }
        ScheduleUpdate();
    });
    connect(FTvFiles, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { FillFileList(current); });
    connect(FLvCheckIn->header(), &QHeaderView::sectionClicked, this, &TFmMain::lvCheckInColumnClick);
    // Sorting the file list by time (column 2) or size (column 3) needs every row's details, so
    // FinishFileList fills the remaining rows first.
    FFilesSorter = new TListSorter(FLvFiles, this, [this](int column) {
        if (column == 2 || column == 3)
            FinishFileList(); // times and sizes of a long list come a slice at a time
    });
    FHisSorter = new TListSorter(FLvHis, this);
    FProjSorter = new TListSorter(FLvProj, this);
    connect(FCbbHisFilter, qOverload<int>(&QComboBox::activated), this, [this] { cbbHisFilterChange(); });
    // The tree width is remembered as the user drags the handle, so SaveWindow has it even before
    // the first show.
    connect(FSplFiles, &QSplitter::splitterMoved, this, [this] { FTreeWidth = FSplFiles->sizes().value(0); });

    // A double click runs the list's default action only if it is enabled after the enabling is
    // recomputed.
    connect(FLvFiles, &QTreeWidget::itemDoubleClicked, this, [this] { RunIfEnabled(FActions->actFilesOpen); });
    connect(FLvCheckIn, &QTreeWidget::itemDoubleClicked, this, [this] { RunIfEnabled(FActions->actCheckInDiff); });
    connect(FLvHis, &QTreeWidget::itemDoubleClicked, this, [this] { RunIfEnabled(FActions->actHisView); });
    connect(FLvProj, &QTreeWidget::itemDoubleClicked, this, [this] { RunIfEnabled(FActions->actProjOpen); });

    connect(FLvFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        UpdateActions();
        FPmFiles->popup(FLvFiles->viewport()->mapToGlobal(pos));
    });
    connect(FLvCheckIn, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        UpdateActions();
        FPmCheckIn->popup(FLvCheckIn->viewport()->mapToGlobal(pos));
    });
}

// ---------------------------------------------------------------------------------------
// Window settings

void TFmMain::RestoreWindow()
{
    TSettings& s = AppSettings();
    // The saved tab index is applied before the lists are filled.
    FPgcMain->setCurrentIndex(s.TabIndex());
    // Before a width was saved the tree fits a typical project name.
    FTreeWidth = s.File().ValueExists("General", "TreeWidth")
                     ? s.TreeWidth()
                     : TFirstWidths::Tree(FTvFiles->fontMetrics(), FTvFiles->indentation(), 121);
    // The list side never gets less than 1. The real split is set at the first show, once the
    // splitter's width is known.
    FSplFiles->setSizes({FTreeWidth, std::max(1, width() - FTreeWidth)});

    // Saved state 1 means minimised and 2 maximised. Any other value gives a normal window with
    // its saved position and size.
    const int state = s.State(0);
    if (state == 1)
        setWindowState(Qt::WindowMinimized);
    else if (state == 2)
        setWindowState(Qt::WindowMaximized);
    else {
        setWindowState(Qt::WindowNoState);
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect sg = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        // The default position centres the window on the screen. For example, a 1920-wide screen
        // gives (1920 - 692) / 2 = 614.
        const int left = s.Left((sg.width() - width()) / 2);
        const int top = s.Top((sg.height() - height()) / 2);
        // A saved size never exceeds the screen: a huge value from a damaged or edited settings
        // file would otherwise ask for a window (and its paint buffers) of millions of pixels.
        const QRect avail = screen ? screen->availableGeometry() : sg;
        // For example, a saved width of 50000 on a 1920-wide available area becomes 1920. max(1,
        // ...) keeps the clamp's range valid even when the area reports no width.
        const int w = std::clamp(s.Width(DesignedWidth), 1, std::max(1, avail.width()));
        const int h = std::clamp(s.Height(DesignedHeight), 1, std::max(1, avail.height()));
        // Likewise the window lies on the screen, also when it was saved on a larger one (or at
        // a smaller scale factor).
        move(std::clamp(left, avail.left(), std::max(avail.left(), avail.right() + 1 - w)),
             std::clamp(top, avail.top(), std::max(avail.top(), avail.bottom() + 1 - h)));
        // The move above already used the clamped w and h. On an area from 0 to 1919, a width of
        // 800 keeps left within 0 to 1120.
        resize(w, h);
    }

    // The order differs from the page order. Each list's settings section is named after its
    // object name, so the order does not matter.
    const QTreeWidget* lists[4] = {FLvFiles, FLvProj, FLvHis, FLvCheckIn};
    for (const QTreeWidget* list : lists) {
        const std::string section = list->objectName().toStdString();
        // Before any width was saved (first start) a list keeps its designed widths, widened
        // where this platform's font needs more room for a caption or a date; once saved,
        // a column without a key of its own gets 50.
        const bool saved = s.File().SectionExists(section);
        for (int i = 0; i < list->columnCount(); ++i)
            list->header()->resizeSection(i, saved ? s.ColumnWidth(section, i) : FirstStartWidth(list, i));
    }
}

int TFmMain::FirstStartWidth(const QTreeWidget* list, int column) const
{
    // The designed width is the header's current section size. It must therefore be read before a
    // width is applied to that column, as the loop above does column by column.
    return TFirstWidths::Column(QFontMetrics(list->header()->font()), QFontMetrics(list->font()),
                                list->headerItem()->text(column), TFirstWidths::Samples(list->objectName(), column),
                                list->header()->sectionSize(column));
}

void TFmMain::SaveWindow()
{
    TSettings& s = AppSettings();
    s.SetTabIndex(FPgcMain->currentIndex());
    // Before the first show the splitter never had its real width, so the remembered FTreeWidth is
    // saved instead of the splitter's sizes.
    s.SetTreeWidth(FShownOnce ? FSplFiles->sizes().value(0) : FTreeWidth);
    const Qt::WindowStates st = windowState();
    // When both flags are set, minimised wins over maximised.
    const int state = (st & Qt::WindowMinimized) ? 1 : (st & Qt::WindowMaximized) ? 2 : 0;
    // Position and size are saved only for a normal window, so a maximised or minimised one keeps
    // its last normal geometry.
    if (state == 0) {
        s.SetLeft(pos().x());
        s.SetTop(pos().y());
        s.SetWidth(width());
        s.SetHeight(height());
    }
    s.SetState(state);
    const QTreeWidget* lists[4] = {FLvFiles, FLvProj, FLvHis, FLvCheckIn};
    for (const QTreeWidget* list : lists) {
        const std::string section = list->objectName().toStdString();
        for (int i = 0; i < list->columnCount(); ++i)
            s.SetColumnWidth(section, i, list->header()->sectionSize(i));
    }
}

void TFmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!FShownOnce) {
        FShownOnce = true;
        // The splitter knows its real width only now: give the tree its saved width.
        const int total = FSplFiles->width() - FSplFiles->handleWidth();
        FSplFiles->setSizes({FTreeWidth, std::max(1, total - FTreeWidth)});
    }
}

bool TFmMain::NewProject(const QString& name, bool editable)
{
    return FProjectCommands->NewProject(name, editable);
}

TProject* TFmMain::FindProjectOfFile(const QString& path) const
{
    return TProjectCommands::FindProjectOfFile(*FProjects, path);
}

void TFmMain::BringToFront()
{
    // A minimised window is restored first. raise and activateWindow then put it in front of the
    // others.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    show();
}

// ---------------------------------------------------------------------------------------
// Progress and enabling

void TFmMain::PlaceProgressBar()
{
    // The bar covers panel 0's width and the status bar's height, less 2 pixels at the top.
    FPbStatus->setGeometry(0, 2, FExStatMain->PanelWidth(0), FExStatMain->height() - 2);
}

void TFmMain::UpdateProgress(int position, int maximum)
{
    // The bar shows only strictly between start and end. Position 0, or a position equal to the
    // maximum, hides it.
    const bool show = position != 0 && position != maximum;
    const bool wasHidden = FPbStatus->isHidden();
    // Operations report every file: a report that changes nothing costs nothing, and a bar
    // in view moves at most every few hundredths of a second.
    if (maximum == FPbStatus->maximum() && show != wasHidden) {
        if (position == FPbStatus->value())
            return;
        if (show && FProgressShown.isValid() && FProgressShown.elapsed() < ProgressInterval)
            return;
    }
    // The timer restarts for every report taken, including those that show or hide the bar.
    FProgressShown.start();
    if (maximum != FPbStatus->maximum())
        FPbStatus->setMaximum(maximum);
    if (show && wasHidden)
        FPbStatus->show();
    else if (!show && !wasHidden)
        FPbStatus->hide();
    // setValue repaints at once whenever the bar's drawing changes.
    FPbStatus->setValue(position);
    // At the end of an operation the enabling is brought up to date. The first report that shows
    // the bar repaints it at once.
    if (!show)
        UpdateActions();
    else if (wasHidden)
        FPbStatus->repaint();
}

QTreeWidget* TFmMain::lvCheckIn() const
{
    // Asking for the check-in list fills it first when its fill is still waiting, so a caller
    // never gets it empty. This is why the const is cast away.
    if (FCheckInWaiting)
        const_cast<TFmMain*>(this)->FillCheckInList();
    return FLvCheckIn;
}

int TFmMain::CheckInRowCount() const
{
    // While the fill waits, the rows are counted from the model instead of being built. For
    // example, 10 files of which 3 are in state fsIn give 7.
    if (!FCheckInWaiting)
        return FLvCheckIn->topLevelItemCount();
    // The rows the fill will make: a row for each file not checked in.
    int count = 0;
    if (const TProject* current = FProjects->Current())
        for (int32_t i = 0; i < current->FileCount(); ++i)
            count += current->Files(i)->State != fsIn;
    return count;
}

void TFmMain::ScheduleUpdate()
{
    // Any number of triggers within one pass of the event loop lead to a single UpdateActions call
    // after them.
    if (FUpdatePending)
        return;
    FUpdatePending = true;
    QTimer::singleShot(0, this, [this] {
        FUpdatePending = false;
        UpdateActions();
    });
}

int TFmMain::ActivePage() const
{
    return FPgcMain->currentIndex();
}

void TFmMain::SetActivePage(int index)
{
    FPgcMain->setCurrentIndex(index);
    ScheduleUpdate();
}

QMenu* TFmMain::OperateSubMenu(int page) const
{
    return (page >= 0 && page < 4) ? FOperateMenus[page] : nullptr;
}

void TFmMain::UpdateActions()
{
    // A guard against re-entry: nested calls and the idle handler do nothing while an update is
    // running.
    if (FUpdating)
        return;
    FUpdating = true;
    TMainActions& A = *FActions;
    TProject* current = FProjects ? FProjects->Current() : nullptr;
    const int page = FPgcMain->currentIndex();

    const bool projSel = HasSelection(FLvProj);
    const bool filesSel = HasSelection(FLvFiles);
    const bool checkInSel = HasSelection(FLvCheckIn);
    A.actProjDel->setEnabled(projSel);
    A.actProjOpen->setEnabled(projSel);
    A.actProjRelocate->setEnabled(projSel);
    // On the project page, renaming needs a selected row. On the other pages it acts on the
    // current project.
    A.actProjRename->setEnabled(page == PageProj ? projSel : current != nullptr);
    A.actFilesNewFolder->setEnabled(current != nullptr);
    A.actFilesAddFile->setEnabled(current != nullptr);
    A.actFilesAddFolder->setEnabled(current != nullptr);
    A.actFilesRenameFolder->setEnabled(current != nullptr && FTvFiles->currentItem() != nullptr);
    // A first start: the file list's place shows how to begin.
    const bool noProjects = FProjects && FProjects->Count() == 0;
    // The panel and the splitter swap only when the panel's visibility disagrees with noProjects.
    // For example, a hidden panel with no projects is shown and the splitter is hidden.
    if (FPnlFirstStart->isHidden() == noProjects) {
        FPnlFirstStart->setVisible(noProjects);
        FSplFiles->setVisible(!noProjects);
    }
    // The count is used instead of the rows, so a waiting check-in list is not built just to
    // enable this action.
    A.actCheckInAll->setEnabled(CheckInRowCount() > 0);
    A.actCheckInSelected->setEnabled(checkInSel);
    A.actCheckInDiff->setEnabled(checkInSel);
    A.actCheckOutSel->setEnabled(filesSel);
    A.actFilesDel->setEnabled(filesSel);
    A.actFilesOpen->setEnabled(filesSel);
    A.actFilesViewHis->setEnabled(filesSel);
    A.actCheckOutAll->setEnabled(FLvFiles->topLevelItemCount() > 0);
    A.actHisView->setEnabled(HasSelection(FLvHis));
    // A payload of -1 disables Execute. actExecuteExecute opens rows with a payload from 0 up as
    // files and treats lower ones as folders.
    A.actExecute->setEnabled(A.actFilesOpen->isEnabled() && Payload(FirstSelected(FLvFiles)) != -1);
    // Uncheck-out takes its rows from the file list on the file page and from the check-in list on
    // every other page.
    A.actUnCheckOut->setEnabled(page == PageFiles ? filesSel : checkInSel);
    A.actProjAdd->setEnabled(true);
    A.actRefresh->setEnabled(true);
    TVersionCommands::UpdateActions(*this);

    // 1. The View item of the active page; only that page's Operate sub-menu is enabled.
    if (page >= 0 && page < 4) {
        if (!FViewItems[page]->isChecked())
            FViewItems[page]->setChecked(true);
        // The sub-menus are reset only when the active one is not yet enabled, which avoids
        // changing them on every update.
        if (!FOperateMenus[page]->menuAction()->isEnabled()) {
            for (QMenu* m : FOperateMenus)
                m->menuAction()->setEnabled(false);
            FOperateMenus[page]->menuAction()->setEnabled(true);
        }
    }

    // 2. Progress of the current project's operations goes to the status bar.
    if (current)
        current->OnProgress = [this](int32_t position, int32_t maximum) { UpdateProgress(position, maximum); };

    // 3. The bar shows only during progress; otherwise panel 0 reads "Ready" unless a hint shows.
    const bool barOn = FPbStatus->value() != 0 && FPbStatus->value() != FPbStatus->maximum();
    // The same range test as in UpdateProgress, applied here in case the bar's state was left out
    // of step.
    if (barOn != !FPbStatus->isHidden())
        FPbStatus->setVisible(barOn);
    if (!barOn) {
        const QString text = FExStatMain->PanelText(0);
        // Panel 0 keeps a hint or another message. Only empty text or the manual-loading note is
        // replaced by Ready.
        if (text.isEmpty() || text == QLatin1String(ManualLoadingText))
            FExStatMain->SetPanelText(0, QString::fromLatin1(ReadyText));
    }

    // 4. The project's figures.
    if (current) {
        FExStatMain->SetPanelText(3, QStringLiteral("Project Name: ") + Q(current->Name));
        // The same count as actCheckInAll uses, so the panel matches the list even before the list
        // is filled.
        FExStatMain->SetPanelText(2, QStringLiteral("Checked out: ") + QString::number(CheckInRowCount()));
        FExStatMain->SetPanelText(1, QStringLiteral("History: ") + QString::number(current->HistoryCount()));
    } else {
        // Without a current project, panels 1 to 3 are emptied.
        for (int i = 1; i <= 3; ++i)
            FExStatMain->SetPanelText(i, QString());
    }
    FUpdating = false;
}

void TFmMain::RunIfEnabled(QAction* action)
{
    // Enabling is refreshed first, so a stale state neither blocks nor lets through the action.
    UpdateActions();
    if (action->isEnabled())
        action->trigger();
}

// ---------------------------------------------------------------------------------------
// Events

bool TFmMain::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // Hints go to panel 0; an empty one leaves it to the update handler ("Ready").
        FExStatMain->SetPanelText(0, static_cast<QStatusTipEvent*>(event)->tip());
        // An empty tip is then replaced by Ready in the scheduled update.
        ScheduleUpdate();
        return true;
    }
    // Back to the window: another process may have written meanwhile, and a watch may
    // have been lost.
    if (event->type() == QEvent::WindowActivate && FWatcher)
        FWatcher->Poke();
    return QMainWindow::event(event);
}

bool TFmMain::ListKeyPress(QTreeWidget* list, QKeyEvent* key)
{
    TMainActions& A = *FActions;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    // Ctrl+A selects all rows only in the file and check-in lists.
    if ((list == FLvFiles || list == FLvCheckIn) && ctrl && key->key() == Qt::Key_A) {
        list->selectAll();
        return true;
    }
    if (list == FLvFiles) {
        if (key->key() == Qt::Key_Delete) {
            RunIfEnabled(A.actFilesDel);
            return true;
        }
        if (enter && ctrl) {
            UpdateActions();
            // Ctrl+Enter runs Execute when it is enabled and opens the file otherwise. The
            // enabling is refreshed first, so the choice is current.
            RunIfEnabled(A.actExecute->isEnabled() ? A.actExecute : A.actFilesOpen);
            return true;
        }
        if (enter) {
            RunIfEnabled(A.actFilesOpen);
            return true;
        }
    } else if (enter) {
        if (list == FLvCheckIn)
            RunIfEnabled(A.actCheckInDiff);
        else if (list == FLvHis)
            RunIfEnabled(A.actHisView);
        else if (list == FLvProj)
            RunIfEnabled(A.actProjOpen);
        // Enter is consumed even when its action is disabled.
        return true;
    }
    return false;
}

bool TFmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == FCbbHisFilter) {
            // Typed characters are discarded: a filter is only chosen from the list.
            const QString text = key->text();
            // Only keys that produce printable text are dropped, so arrows and other navigation
            // keys still move through the list.
            if (!text.isEmpty() && text.at(0).isPrint())
                return true;
            return false;
        }
        if (auto* list = qobject_cast<QTreeWidget*>(watched))
            if (list == FLvFiles || list == FLvCheckIn || list == FLvHis || list == FLvProj)
                return ListKeyPress(list, key);
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Command handlers of this window

void TFmMain::actRefreshExecute()
{
    // What other processes wrote is read first; the page is then filled afresh.
    RefreshFromDisk();
    FlushRefill();
    switch (ActivePage()) {
    case PageFiles: FillFileList(); break;
    case PageCheckIn: FillCheckInList(); break;
    // The history page is refilled along the same path as choosing a filter, with the combo's
    // current choice.
    case PageHis: cbbHisFilterChange(); break;
    case PageProj: FillProjList(); break;
    default: break;
    }
}

void TFmMain::actProjOpenExecute()
{
    SetActivePage(PageFiles);
    const QTreeWidgetItem* row = FirstSelected(FLvProj);
    if (!row)
        return;
    // The row names the project by its identifier; its name is the model's.
    std::string name = row->text(1).toStdString();
    // The loop does not stop at a match, so the last project with the row's identifier gives the
    // name. With no match, the text in column 1 is used.
    for (int i = 0; i < FProjects->Count(); ++i)
        if (FProjects->Projects(i)->Id == Payload(row))
            name = FProjects->Projects(i)->Name;
    try {
        FProjects->OpenProject(name);
    } catch (const std::exception& e) {
        ShowException(e.what());
    }
    // The old project's history filters are dropped before the new project's lists are shown.
    FCbbHisFilter->clear();
    // Filled whatever the result: a refused open leaves no current project.
    ShowProjectAfresh();
}

void TFmMain::actExecuteExecute()
{
    FlushRefill();
    const TProject* current = FProjects->Current();
    QTreeWidgetItem* row = FirstSelected(FLvFiles);
    if (!current || !row)
        return;
    // A payload from 0 up is a file identifier, and a negative one marks a folder row. An
    // identifier the project no longer has does nothing.
    if (Payload(row) >= 0) {
        if (const TpjFile* file = current->FindFile(Payload(row)))
            if (!TDesktop::Open(QUrl::fromLocalFile(Q(file->FileName))))
                TMessageBox::Error(this, QStringLiteral("No program could open the file:\r") + Q(file->FileName)
                                             + QStringLiteral("\r\rThe desktop has no program set for files of this kind, ")
                                             + QStringLiteral("or the file is gone."));
        return;
    }
    // A folder row: step into the folder.
    QTreeWidgetItem* node = FTvFiles->currentItem();
    // The folder is found among the current node's children by its shown name. The first match is
    // taken, and no match leaves everything as it was.
    for (int c = 0; node && c < node->childCount(); ++c) {
        if (node->child(c)->text(0) == row->text(0)) {
            FTvFiles->setCurrentItem(node->child(c)); // fills the file list for it
            return;
        }
    }
}

void TFmMain::actFilesViewHisExecute()
{
    FlushRefill();
    const TProject* current = FProjects->Current();
    if (!current)
        return;
    // One look-up of the files by identifier for all the rows.
    std::unordered_map<int32_t, const TpjFile*> files;
    for (int i = 0; i < current->FileCount(); ++i)
        files.emplace(current->Files(i)->Id, current->Files(i));
    QStringList paths;
    for (int i = 0; i < FLvFiles->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = FLvFiles->topLevelItem(i);
        // Folder rows are skipped, and so are rows whose file the project no longer has.
        if (!row->isSelected() || Payload(row) < 0)
            continue;
        if (auto file = files.find(Payload(row)); file != files.end())
            paths.append(Q(file->second->FileName));
    }
    // An empty path list is passed on as well, for example when only folders were selected.
    FillHisList(paths);
    SetActivePage(PageHis);
}

void TFmMain::mniKeiluVision1Click()
{
    bool ok = false;
    try {
        TKeyStore keys(TKeyStore::DefaultPath());
        // The key store at its default path goes to the association, together with the menu file
        // and this program's own path.
        ok = TKeilAssociation::Associate(AppPaths().KeilMenuFile,
                                         QCoreApplication::applicationFilePath().toStdString(), keys);
    } catch (const std::exception& e) {
        ShowException(e.what());
        // A failure by exception is reported once and the method returns. A false result gets its
        // own failure message below.
        return;
    }
    if (ok)
        TMessageBox::Show(this, QStringLiteral("Associate to keil uVision successfully."), QStringLiteral("Info."),
                          TMsgIcon::Information, mbOK, mbOK);
    else
        TMessageBox::Show(this, QStringLiteral("Associate to keil uVision failed."), QString(), TMsgIcon::Error,
                          mbOK, mbOK);
}
