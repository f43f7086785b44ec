/*
 * Runs the comparison window. Two TFrmView sides read one TDiffDocument (Doc), a guide bar maps
 * all rows onto its height, and two detail lines show the current row with its in-line marks. Rows
 * come either from comparing two texts (SetTexts and SetCaption, then Compare, which runs a
 * TComparisonJob inline for small texts or on FWorker, with the result passed to ComparisonDone on
 * the GUI thread) or from a caller's BeginFill, AddRow calls and EndFill. FJob is the one job
 * whose result is wanted; replacing or cancelling it makes a late result of an older job be
 * dropped. The sides report row and scroll changes through OnLineSelect and OnTopChange, and every
 * kind of navigation ends in ShowRow.
 */
#include "ui/diffview/TFmViewDiff.h"

#include "app/AppGlobals.h"
#include "app/THelpHandler.h"
#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "ui/diffview/DiffViewImages.h"
#include "ui/diffview/GuideScale.h"
#include "ui/diffview/TComparisonJob.h"
#include "ui/diffview/TDiffColors.h"
#include "ui/diffview/TDiffSyntax.h"
#include "ui/diffview/TDiffViewSettings.h"
#include "ui/diffview/TExListBox.h"
#include "ui/diffview/TFmGotoLn.h"
#include "ui/diffview/TFrmView.h"
#include "ui/diffview/TPaintBox.h"
#include "ui/diffview/TShownLine.h"
#include "ui/editor/CheckedInSaveRefusal.h"
#include "ui/editor/HighlighterFileFilter.h"
#include "ui/diffview/TFmDiffFind.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kGuideBoxLeft = 4;
constexpr int kGuideBoxWidth = 50;
// 55 leaves 5 pixels above, between and below the two 20-pixel detail lines placed by FormLayout
// (5 + 20 + 5 + 20 + 5).
constexpr int kDetailHeight = 55;
constexpr int kDetailLineHeight = 20;
// The guide bar's columns: the left side's kinds at x 8..15, the right side's at 16..23.
constexpr int kBitmapX = 8;
// Two 8-pixel columns, x 8..23, inside which the frame is drawn.
constexpr int kBitmapWidth = 16;
// A comparison that takes longer than this shows its progress and a cancel button.
constexpr int kProgressDelayMs = 250;
// Texts this small (both together) are compared at once: it takes milliseconds, and the
// window then opens with its rows.
constexpr std::size_t kInlineCompareBytes = 64 * 1024;

const QColor kFrameDark(128, 128, 128);
const QColor kRed(255, 0, 0);

bool IsWordByte(char c)
{
    const unsigned char b = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above count as word bytes, so a whole-word match never ends against part
    // of a multibyte UTF-8 character.
    return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b >= 0x80;
}

char LowerAscii(char c)
{
    // Only A-Z is folded; other bytes are compared as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether needle occurs in line (letter case of A-Z ignored unless matchCase; as a whole word
// when wholeWord).
bool LineHas(std::string_view line, const std::string& needle, bool matchCase, bool wholeWord)
{
    // An empty needle never matches, and one longer than the line cannot.
    if (needle.empty() || needle.size() > line.size())
        return false;
    const std::size_t last = line.size() - needle.size();
    for (std::size_t at = 0; at <= last; ++at) {
        bool same = true;
        for (std::size_t k = 0; k < needle.size() && same; ++k)
            same = matchCase ? line[at + k] == needle[k] : LowerAscii(line[at + k]) == needle[k];
        if (!same)
            continue;
        // Example: the needle "id" in "my_id x" is found at 3, but '_' before it is a word byte,
        // so that match is skipped.
        if (wholeWord && ((at > 0 && IsWordByte(line[at - 1])) ||
                          (at + needle.size() < line.size() && IsWordByte(line[at + needle.size()]))))
            continue;
        return true;
    }
    return false;
}

} // namespace

TFmViewDiff::TFmViewDiff(QWidget* owner) : QMainWindow(owner, Qt::Window), FSyntax(std::make_unique<TDiffSyntax>())
{
    setObjectName(QStringLiteral("FmViewDiff"));
    // Closing deletes the window, so the close() calls in ComparisonDone and in the cancel button
    // end the object.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("View Diff."));
    THelpHandler::SetContext(this, 8);
    resize(900, 640);
    setWindowState(Qt::WindowMaximized);

    // The toggles and options are read first, because CreateControls and UpdateActions use them.
    FShowLineNum = AppSettings().LineNum();
    FShowGuide = AppSettings().Guider();
    FShowDetail = AppSettings().Detail();
    FShowSyntax = DiffViewSettings::Syntax();
    FOptions = DiffViewSettings::CompareOptions();

    // Actions come first, because the menus and the tool bar add them; the controls must exist
    // before FormLayout places them.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateControls();
    CreateStatusBar();
    UpdateActions();
    FormLayout();
    ViewLeft->List()->setFocus();
}

TFmViewDiff::~TFmViewDiff()
{
    // The worker thread holds this and calls into it; the join waits for it before anything is
    // destroyed.
    CancelComparison();
    // The sides call back into this window; unhook them before the members go.
    for (TFrmView* v : {ViewLeft, ViewRight}) {
        v->OnLineSelect = nullptr;
        v->OnTopChange = nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// Building the window

void TFmViewDiff::CreateActions()
{
    // An image of -1 gives no icon, and an empty hint sets no tips.
    auto make = [this](const char* name, const QString& caption, const QString& hint, int image) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) {
            a->setToolTip(hint);
            a->setStatusTip(hint);
        }
        if (image >= 0)
            a->setIcon(DiffViewImage(image));
        a->setIconVisibleInMenu(true);
        return a;
    };
    actSaveLeft = make("actSaveLeft", QStringLiteral("Save &Left"), QStringLiteral("Save left side file"), 5);
    actSaveLeft->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    actSaveRight = make("actSaveRight", QStringLiteral("Save &Right"), QStringLiteral("Save right side file"), 6);
    actSaveRight->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    actNextDiff = make("actNextDiff", QStringLiteral("Goto &Next Diff"), QStringLiteral("Goto next difference"), 3);
    actNextDiff->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Down), QKeySequence(Qt::Key_F8)});
    actPreDiff = make("actPreDiff", QStringLiteral("Goto &Prior Diff"), QStringLiteral("Goto prior difference"), 4);
    actPreDiff->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Up), QKeySequence(Qt::SHIFT | Qt::Key_F8)});
    actFirstDiff = make("actFirstDiff", QStringLiteral("Goto &First Diff"), QStringLiteral("Goto first difference"), -1);
    actFirstDiff->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    actLastDiff = make("actLastDiff", QStringLiteral("Goto L&ast Diff"), QStringLiteral("Goto last difference"), -1);
    actLastDiff->setShortcut(QKeySequence(Qt::ALT | Qt::Key_End));
    actFind = make("actFind", QStringLiteral("&Find..."), QStringLiteral("Find text on either side"), -1);
    actFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    actFindNext = make("actFindNext", QStringLiteral("Find Ne&xt"), QStringLiteral("Find the next match"), -1);
    actFindNext->setShortcut(QKeySequence(Qt::Key_F3));
    actFindPrev = make("actFindPrev", QStringLiteral("Find Pre&vious"), QStringLiteral("Find the previous match"), -1);
    actFindPrev->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    actGotoLine = make("actGotoLine", QStringLiteral("Goto &Left Line"), QStringLiteral("Goto certain line of left side"), -1);
    actGotoRLine = make("actGotoRLine", QStringLiteral("Goto &Right Line"), QStringLiteral("Goto certain line of right side"), -1);
    actShowLine = make("actShowLine", QStringLiteral("Line &Number"), QStringLiteral("Show line number"), 0);
    actShowGuid = make("actShowGuid", QStringLiteral("Guide Bar"), QStringLiteral("Show guide bar"), 1);
    actShowDetail = make("actShowDetail", QStringLiteral("Line Detail"), QStringLiteral("Show line details"), 2);
    actShowSyntax = make("actShowSyntax", QStringLiteral("&Syntax Colours"), QStringLiteral("Show syntax colours"), -1);
    actIgnoreSpaceChange = make("actIgnoreSpaceChange", QStringLiteral("Ignore &Whitespace Changes"),
                                QStringLiteral("Lines that differ only in the amount of blanks are equal"), -1);
    actIgnoreAllSpace = make("actIgnoreAllSpace", QStringLiteral("Ignore &All Whitespace"),
                             QStringLiteral("Lines that differ only in blanks are equal"), -1);
    actIgnoreCase = make("actIgnoreCase", QStringLiteral("Ignore &Case"),
                         QStringLiteral("Lines that differ only in letter case are equal"), -1);
    actIgnoreLineEnds = make("actIgnoreLineEnds", QStringLiteral("Ignore Line &Ends"),
                             QStringLiteral("Lines that differ only in their line end are equal"), -1);
    actCopy = make("actCopy", QStringLiteral("&Copy"), QString(), -1);
    actCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // The window context makes Ctrl+C work from either list, which the copy action then tells
    // apart.
    actCopy->setShortcutContext(Qt::WindowShortcut);
    // These actions' checks mirror the window's fields; UpdateActions sets them from those fields.
    for (QAction* a : {actShowLine, actShowGuid, actShowDetail, actShowSyntax, actIgnoreSpaceChange, actIgnoreAllSpace,
                       actIgnoreCase, actIgnoreLineEnds})
        a->setCheckable(true);

    connect(actSaveLeft, &QAction::triggered, this, [this] { actSaveLeftExecute(); });
    connect(actSaveRight, &QAction::triggered, this, [this] { actSaveRightExecute(); });
    connect(actNextDiff, &QAction::triggered, this, [this] { actNextDiffExecute(); });
    connect(actPreDiff, &QAction::triggered, this, [this] { actPreDiffExecute(); });
    connect(actFirstDiff, &QAction::triggered, this, [this] { actFirstDiffExecute(); });
    connect(actLastDiff, &QAction::triggered, this, [this] { actLastDiffExecute(); });
    connect(actFind, &QAction::triggered, this, [this] { actFindExecute(); });
    connect(actFindNext, &QAction::triggered, this, [this] { FindAgain(false); });
    connect(actFindPrev, &QAction::triggered, this, [this] { FindAgain(true); });
    connect(actGotoLine, &QAction::triggered, this, [this] { actGotoLineExecute(); });
    connect(actGotoRLine, &QAction::triggered, this, [this] { actGotoRLineExecute(); });
    connect(actShowLine, &QAction::triggered, this, [this] { actShowLineExecute(); });
    connect(actShowGuid, &QAction::triggered, this, [this] { actShowGuidExecute(); });
    connect(actShowDetail, &QAction::triggered, this, [this] { actShowDetailExecute(); });
    connect(actShowSyntax, &QAction::triggered, this, [this] { actShowSyntaxExecute(); });
    // The bool of triggered is the new check state; SetOption writes it through a pointer to the
    // member.
    connect(actIgnoreSpaceChange, &QAction::triggered, this,
            [this](bool on) { SetOption(&TCompareOptions::IgnoreSpaceChange, on); });
    connect(actIgnoreAllSpace, &QAction::triggered, this,
            [this](bool on) { SetOption(&TCompareOptions::IgnoreAllSpace, on); });
    connect(actIgnoreCase, &QAction::triggered, this, [this](bool on) { SetOption(&TCompareOptions::IgnoreCase, on); });
    connect(actIgnoreLineEnds, &QAction::triggered, this,
            [this](bool on) { SetOption(&TCompareOptions::IgnoreLineEnds, on); });
    connect(actCopy, &QAction::triggered, this, [this] { actCopyExecute(); });

    mniN1 = new QAction(QStringLiteral("Exit"), this);
    mniN1->setObjectName(QStringLiteral("mniN1"));
    // Escape closes the window as well.
    mniN1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_E), QKeySequence(Qt::Key_Escape)});
    connect(mniN1, &QAction::triggered, this, &QWidget::close);
    // The shortcuts work from anywhere in the window.
    addActions({actSaveLeft, actSaveRight, actNextDiff, actPreDiff, actFirstDiff, actLastDiff, actFind, actFindNext,
                actFindPrev, actGotoLine, actGotoRLine, actCopy, mniN1});
}

void TFmViewDiff::CreateMenus()
{
    QMenuBar* mm1 = menuBar();
    mm1->setObjectName(QStringLiteral("mm1"));
    QMenu* file = mm1->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mniFile"));
    file->addAction(actSaveLeft);
    file->addAction(actSaveRight);
    file->addSeparator();
    file->addAction(mniN1);
    QMenu* search = mm1->addMenu(QStringLiteral("&Search"));
    search->setObjectName(QStringLiteral("mniSearch"));
    search->addAction(actNextDiff);
    search->addAction(actPreDiff);
    search->addAction(actFirstDiff);
    search->addAction(actLastDiff);
    search->addSeparator();
    search->addAction(actFind);
    search->addAction(actFindNext);
    search->addAction(actFindPrev);
    search->addSeparator();
    search->addAction(actGotoLine);
    search->addAction(actGotoRLine);
    QMenu* option = mm1->addMenu(QStringLiteral("&Option"));
    option->setObjectName(QStringLiteral("mniOption"));
    option->addAction(actShowLine);
    option->addAction(actShowGuid);
    option->addAction(actShowDetail);
    option->addAction(actShowSyntax);
    option->addSeparator();
    option->addAction(actIgnoreSpaceChange);
    option->addAction(actIgnoreAllSpace);
    option->addAction(actIgnoreCase);
    option->addAction(actIgnoreLineEnds);

    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    pm1->addAction(actCopy);
}

void TFmViewDiff::CreateToolBar()
{
    tlb1 = new QToolBar(this);
    tlb1->setObjectName(QStringLiteral("tlb1"));
    tlb1->setMovable(false);
    tlb1->setFloatable(false);
    tlb1->setIconSize(QSize(16, 16));
    tlb1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, tlb1);

    auto* btn1 = new QWidget(tlb1);
    btn1->setObjectName(QStringLiteral("btn1"));
    // A 4-pixel gap before the first button.
    btn1->setFixedWidth(4);
    tlb1->addWidget(btn1);
    auto button = [this](QAction* a, const char* name) {
        tlb1->addAction(a);
        if (QWidget* w = tlb1->widgetForAction(a))
            w->setObjectName(QString::fromLatin1(name));
    };
    // The buttons share the menu actions, so their check states stay the same as the menus'.
    button(actSaveLeft, "btnExit");
    button(actSaveRight, "btnSaveR");
    tlb1->addSeparator();
    button(actPreDiff, "btnPre");
    button(actNextDiff, "btnNext");
    tlb1->addSeparator();
    button(actShowLine, "btnLineNum");
    button(actShowGuid, "btnGuider");
    button(actShowDetail, "btnDetail");
}

void TFmViewDiff::CreateControls()
{
    FClient = new QWidget(this);
    FClient->setObjectName(QStringLiteral("client"));
    setCentralWidget(FClient);
    // The filter calls FormLayout on each resize of the client.
    FClient->installEventFilter(this);

    sbox1 = new QScrollArea(FClient);
    sbox1->setObjectName(QStringLiteral("sbox1"));
    sbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The paint box takes the scroll area's size, so pb1->height() is the guide's full height.
    sbox1->setWidgetResizable(true);
    sbox1->setFocusPolicy(Qt::NoFocus);
    pb1 = new TPaintBox;
    pb1->setObjectName(QStringLiteral("pb1"));
    sbox1->setWidget(pb1);
    pb1->OnPaint = [this](TPaintBox&, QPainter& c, const QRect& r) { PaintGuide(c, r); };
    // Press and move both go to GuideMouse, which tells them apart by the event type.
    pb1->OnMouseDown = [this](TPaintBox&, QMouseEvent& e) { GuideMouse(e); };
    pb1->OnMouseMove = [this](TPaintBox&, QMouseEvent& e) { GuideMouse(e); };

    ViewLeft = new TFrmView(FClient);
    ViewLeft->setObjectName(QStringLiteral("ViewLeft"));
    ViewRight = new TFrmView(FClient);
    ViewRight->setObjectName(QStringLiteral("ViewRight"));
    // Each side knows the other, which TFrmView uses to keep the two in step.
    ViewLeft->SetPartner(ViewRight);
    ViewRight->SetPartner(ViewLeft);
    const int tabWidth = AppSettings().TabWidth();
    for (TFrmView* v : {ViewLeft, ViewRight}) {
        // Both sides read the same document: side 0 is the left text, side 1 the right.
        v->SetDocument(&Doc, v == ViewLeft ? 0 : 1);
        v->SetTabWidth(tabWidth);
        v->SetShowLineNum(FShowLineNum);
        v->List()->SetPopupMenu(pm1);
        v->OnLineSelect = [this](TFrmView& s, const QString& t, int i) { LineSelect(s, t, i); };
        v->OnTopChange = [this](TFrmView& s) { TopChange(s); };
    }
    // The detail lines are offset by the left view's horizontal scroll (see PaintDetail), so they
    // are repainted when it moves.
    connect(ViewLeft->HorzScrollBar(), &QScrollBar::valueChanged, this, [this] {
        pbLeft->update();
        pbRight->update();
    });

    pnlBottom = new QWidget(FClient);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlEditLeft = new QFrame(pnlBottom);
    pnlEditLeft->setObjectName(QStringLiteral("pnlEditLeft"));
    pnlEditRight = new QFrame(pnlBottom);
    pnlEditRight->setObjectName(QStringLiteral("pnlEditRight"));
    pbLeft = new TPaintBox(pnlEditLeft);
    pbLeft->setObjectName(QStringLiteral("pbLeft"));
    pbRight = new TPaintBox(pnlEditRight);
    pbRight->setObjectName(QStringLiteral("pbRight"));
    for (QFrame* f : {pnlEditLeft, pnlEditRight})
        f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pbLeft->OnPaint = [this](TPaintBox& b, QPainter& c, const QRect& r) { PaintDetail(b, c, r, 0); };
    pbRight->OnPaint = [this](TPaintBox& b, QPainter& c, const QRect& r) { PaintDetail(b, c, r, 1); };
}

void TFmViewDiff::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("stbDiff"));
    lblStatus = new QLabel(bar);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    bar->addWidget(lblStatus, 1);
    prgCompare = new QProgressBar(bar);
    prgCompare->setObjectName(QStringLiteral("prgCompare"));
    prgCompare->setRange(0, 0); // the engine cannot tell how far it is: a busy indication
    prgCompare->setMaximumWidth(160);
    prgCompare->hide();
    bar->addPermanentWidget(prgCompare);
    btnCancelCompare = new QPushButton(QStringLiteral("Cancel"), bar);
    btnCancelCompare->setObjectName(QStringLiteral("btnCancelCompare"));
    btnCancelCompare->hide();
    bar->addPermanentWidget(btnCancelCompare);
    // Cancelling a comparison also closes the window, which then has nothing to show.
    connect(btnCancelCompare, &QPushButton::clicked, this, [this] {
        CancelComparison();
        close();
    });
}

// ---------------------------------------------------------------------------------------
// Layout

bool TFmViewDiff::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == FClient)
        FormLayout();
    return QMainWindow::eventFilter(watched, event);
}

void TFmViewDiff::FormLayout()
{
    // The tool bar and menu lie outside the client widget, so its top is the tool bar's bottom.
    const int w = FClient->width();
    const int h = FClient->height();
    const int guideLeft = FShowGuide ? kGuideBoxLeft : 0;
    const int guideW = FShowGuide ? kGuideBoxWidth : 0;
    sbox1->setVisible(FShowGuide);
    const int detailH = FShowDetail ? kDetailHeight : 0;
    pnlBottom->setVisible(FShowDetail);

    const int top = 4;
    // Example: a client 1000 by 700 with guide and details gives lists 700 - 12 - 55 = 633 high,
    // each (1000 - 16 - 50) / 2 = 467 wide, at x 58 and 529.
    const int height = std::max(0, h - 12 - detailH);
    sbox1->setGeometry(guideLeft, top, guideW, height);
    const int fw = std::max(0, (w - 16 - guideW) / 2);
    const int leftX = guideLeft + guideW + 4;
    ViewLeft->setGeometry(leftX, top, fw, height);
    ViewRight->setGeometry(leftX + fw + 4, top, fw, height);

    const int pw = std::max(0, w - 8);
    pnlBottom->setGeometry(4, top + height + 4, pw, detailH);
    // The two detail frames lie 5 pixels apart inside the bottom panel; each paint box fills its
    // frame's contents.
    pnlEditLeft->setGeometry(0, 5, pw, kDetailLineHeight);
    pnlEditRight->setGeometry(0, 5 + kDetailLineHeight + 5, pw, kDetailLineHeight);
    pbLeft->setGeometry(pnlEditLeft->contentsRect());
    pbRight->setGeometry(pnlEditRight->contentsRect());
    // The guide is rebuilt in its next paint when its height has changed.
    pb1->update();
}

int TFmViewDiff::VisibleRows() const
{
    // Both lists have the same height, so the left one's count stands for both.
    return ViewLeft->List()->VisibleCount();
}

// ---------------------------------------------------------------------------------------
// Comparing

void TFmViewDiff::SetTexts(std::string before, std::string after)
{
    // Any running job is stopped before the texts are replaced. The syntax states are reset
    // because they belong to the old lines.
    CancelComparison();
    Doc.SetTexts(std::make_shared<const std::string>(std::move(before)),
                 std::make_shared<const std::string>(std::move(after)));
    FSyntax->Reset(0);
    FSyntax->Reset(1);
}

void TFmViewDiff::SetCaption(const QString& caption, const QString& fileName)
{
    FCaption = caption;
    FFileName = fileName;
    // The file name chooses the highlighter rule file, so syntax is applied again.
    ApplySyntax();
    UpdateCaption();
}

std::shared_ptr<TComparisonJob> TFmViewDiff::NewJob()
{
    // The job gets shared pointers to the texts and line indexes, so the worker can read them
    // while Doc is given new ones.
    CancelComparison();
    auto job = std::make_shared<TComparisonJob>();
    job->Text1 = Doc.SharedText(0);
    job->Text2 = Doc.SharedText(1);
    job->Lines1 = Doc.SharedLines(0);
    job->Lines2 = Doc.SharedLines(1);
    job->Options = FOptions;
    // Where the user was, to come back there after a new comparison.
    FJobKeepLine = FCurrentRow >= 0 && FCurrentRow < Doc.RowCount() ? Doc.Row(FCurrentRow).Left : 0;
    FJob = job;
    return job;
}

void TFmViewDiff::CompareNow()
{
    const std::shared_ptr<TComparisonJob> job = NewJob();
    // Runs on the GUI thread, and the result is shown before this returns.
    job->Run();
    ComparisonDone(job);
}

void TFmViewDiff::Compare()
{
    // Example: 40 KB and 30 KB make 70 KB, more than 64 KB, so the comparison runs on a thread.
    if (Doc.Text(0).size() + Doc.Text(1).size() <= kInlineCompareBytes) {
        CompareNow();
        return;
    }
    const std::shared_ptr<TComparisonJob> job = NewJob();
    // The result is handed to the GUI thread through a queued call; the captured shared pointer
    // keeps the job alive until then.
    FWorker = std::thread([this, job] {
        job->Run();
        QMetaObject::invokeMethod(this, [this, job] { ComparisonDone(job); }, Qt::QueuedConnection);
    });
    // Progress appears only if this job is still running after 250 ms, so quick comparisons never
    // show it.
    QTimer::singleShot(kProgressDelayMs, this, [this, job] {
        if (FJob == job)
            ShowProgress();
    });
    UpdateActions();
}

void TFmViewDiff::ShowProgress()
{
    SetStatus(QStringLiteral("Comparing..."));
    prgCompare->show();
    btnCancelCompare->show();
}

void TFmViewDiff::CancelComparison()
{
    // The Cancel flag asks Run to stop, and the join waits until it has. A queued ComparisonDone
    // for that job may still arrive; with FJob reset, it is dropped.
    if (FJob)
        FJob->Cancel = true;
    if (FWorker.joinable())
        FWorker.join();
    FJob.reset();
    // The status bar's widgets may not exist yet when this runs.
    if (prgCompare) {
        prgCompare->hide();
        btnCancelCompare->hide();
    }
}

void TFmViewDiff::ComparisonDone(const std::shared_ptr<TComparisonJob>& job)
{
    if (job != FJob)
        return; // an earlier comparison, replaced or cancelled
    // The thread has finished Run by now; joining frees FWorker for the next job.
    if (FWorker.joinable())
        FWorker.join();
    FJob.reset();
    prgCompare->hide();
    btnCancelCompare->hide();
    SetStatus(QString());
    // A cancelled job leaves the rows shown before it in place.
    if (job->Cancelled) {
        UpdateActions();
        return;
    }
    if (job->Error) {
        // Nothing is shown of a comparison that failed.
        if (OnCompareFailed)
            OnCompareFailed();
        close();
        return;
    }
    // The job's own texts are shown, so the rows always match the text they were made from.
    ShowComparison(job->Text1, job->Text2, job->Lines1, job->Lines2, std::move(job->Rows));
}

void TFmViewDiff::ShowComparison(std::shared_ptr<const std::string> before, std::shared_ptr<const std::string> after,
                                 std::shared_ptr<const TLineIndex> beforeLines,
                                 std::shared_ptr<const TLineIndex> afterLines, std::vector<TDiffRow> rows)
{
    Doc.SetTexts(std::move(before), std::move(after), std::move(beforeLines), std::move(afterLines));
    Doc.SetRows(std::move(rows));
    ShowDocument(FJobKeepLine);
    // The kept line is used once; the next comparison records it again.
    FJobKeepLine = 0;
}

void TFmViewDiff::SetOption(bool TCompareOptions::*option, bool on)
{
    // Stored at once, so the next window opens with the same options.
    FOptions.*option = on;
    DiffViewSettings::SetCompareOptions(FOptions);
    UpdateActions();
    if (Doc.SharedText(0)->empty() && Doc.SharedText(1)->empty() && Doc.RowCount() > 0)
        return; // rows given one by one: there are no texts to compare again
    Compare();
}

// ---------------------------------------------------------------------------------------
// Filling

void TFmViewDiff::BeginFill()
{
    CancelComparison();
    Doc.BeginRows();
}

void TFmViewDiff::AddRow(std::string_view leftText, std::string_view rightText, int kind, int rightLineNo,
                         int leftLineNo)
{
    // An unknown kind throws before the document is changed.
    if (kind < rkSame || kind > rkChanged)
        throw std::invalid_argument("unknown row kind " + std::to_string(kind));
    // The line numbers are used only as flags: greater than 0 means that side has a real line in
    // this row. Note that the right line's number comes before the left's.
    Doc.AddRow(leftText, rightText, static_cast<TDiffRowKind>(kind), leftLineNo > 0, rightLineNo > 0);
}

void TFmViewDiff::EndFill()
{
    // Filled documents always open at their first row.
    Doc.Finish();
    ShowDocument(0);
}

void TFmViewDiff::ShowDocument(int keepLeftLine)
{
    // Everything that depends on the old rows is forgotten: syntax states, the guide cache (-1
    // forces a rebuild), the current row and the detail texts.
    FSyntax->Reset(0);
    FSyntax->Reset(1);
    FGuideHeight = -1;
    FCurrentRow = -1;
    FLeftDetail.clear();
    FRightDetail.clear();
    ViewLeft->Reload();
    ViewRight->Reload();
    UpdateTextWidth();
    UpdateCaption();
    SetStatus(QString());
    if (Doc.RowCount() > 0) {
        // RowOfLine gives a negative row when the line is not found, and the first row is shown
        // instead.
        int row = keepLeftLine > 0 ? Doc.RowOfLine(0, keepLeftLine) : -1;
        if (row < 0)
            ViewLeft->List()->SetItemIndex(0);
        else
            ShowRow(row);
    }
    UpdateActions();
    pb1->update();
    pbLeft->update();
    pbRight->update();
}

void TFmViewDiff::UpdateCaption()
{
    QString title = FCaption.isEmpty() ? QStringLiteral("View Diff.") : FCaption;
    // While the first comparison runs there are no counts to show, so only the title is set.
    if (Comparing() && Doc.RowCount() == 0) {
        setWindowTitle(title);
        return;
    }
    const TDiffRowCounts& c = Doc.Counts();
    // Only a document with rows and no differences is called identical; an empty one shows zero
    // counts.
    if (Doc.RowCount() > 0 && c == TDiffRowCounts{})
        title += QStringLiteral(" - The files are identical.");
    else
        title += QStringLiteral(" - Deleted line: %1, Added line: %2, Changed line: %3")
                     .arg(c.Deleted)
                     .arg(c.Added)
                     .arg(c.Changed);
    setWindowTitle(title);
}

void TFmViewDiff::UpdateTextWidth()
{
    // The widest line of either side sets the horizontal range of both.
    int columns = 0;
    const int tabWidth = ViewLeft->TabWidth();
    for (int side = 0; side < 2; ++side) {
        const int n = Doc.LineCount(side);
        for (int i = 1; i <= n; ++i) {
            const std::string_view line = Doc.Line(side, i);
            // A line without tabs never has more columns than bytes: only longer lines and
            // lines with tabs are counted.
            if (static_cast<int>(line.size()) > columns || line.find('\t') != std::string_view::npos)
                columns = std::max(columns, TShownLine::Columns(line, tabWidth));
        }
    }
    // Every column has the width of one character of the sides' font.
    const int pixels = columns * ViewLeft->CharWidth();
    ViewLeft->SetTextWidth(pixels);
    ViewRight->SetTextWidth(pixels);
}

void TFmViewDiff::ApplySyntax()
{
    // Load is skipped when syntax is off or there is no file name; a file with no fitting rule
    // file shows no colours.
    const bool on = FShowSyntax && !FFileName.isEmpty() && FSyntax->Load(HighlighterFolder(), FFileName);
    ViewLeft->SetSyntax(on ? FSyntax.get() : nullptr);
    ViewRight->SetSyntax(on ? FSyntax.get() : nullptr);
}

void TFmViewDiff::SetStatus(const QString& text)
{
    lblStatus->setText(text);
}

QString TFmViewDiff::StatusText() const
{
    return lblStatus->text();
}

// ---------------------------------------------------------------------------------------
// Events from the sides

void TFmViewDiff::LineSelect(TFrmView& sender, const QString& text, int index)
{
    // The sender decides which detail line gets the text; the row index is shared by both sides.
    if (&sender == ViewLeft)
        FLeftDetail = text;
    else if (&sender == ViewRight)
        FRightDetail = text;
    FCurrentRow = index;
    pbLeft->update();
    pbRight->update();
    pb1->update();
}

void TFmViewDiff::TopChange(TFrmView& sender)
{
    // Whichever side scrolled gives the top row; the guide's window box is drawn from it.
    FTopRow = sender.List()->TopIndex();
    pb1->update();
}

void TFmViewDiff::ShowRow(int row)
{
    const int n = Doc.RowCount();
    if (row < 0 || row >= n)
        return;
    TExListBox* list = ViewLeft->List();
    const int vr = std::max(VisibleRows(), 1);
    // The row is placed a third of the way down. Example: 30 visible rows, row 100 of 500 gives
    // top 90; near the end the top is clipped to n - 30.
    const int top = std::clamp(row - vr / 3, 0, std::max(0, n - vr));
    list->SetTopIndex(top);
    // SetItemIndex returns early for an unchanged row, so MakeVisible is used to still fire
    // OnTopIndexChange and keep the sides in step.
    if (list->ItemIndex() == row)
        list->MakeVisible(row);
    else
        list->SetItemIndex(row);
}

// ---------------------------------------------------------------------------------------
// The guide bar

void TFmViewDiff::PaintGuide(QPainter& c, const QRect& exposed)
{
    const QColor face = palette().color(QPalette::Window);
    c.fillRect(exposed, face);
    const int n = Doc.RowCount();
    const int h = pb1->height();
    // Two pixels less than the box, for the one-pixel frame at the top and bottom.
    const int barH = std::max(0, h - 2); // inside the sunken frame
    // The per-pixel kinds are worked out again only when the bar's height changes or ShowDocument
    // has reset the cache.
    if (FGuideHeight != barH) {
        // Side kinds by row kind (same, added, deleted, changed) and side.
        static constexpr std::uint8_t kSideKind[4][2] = {{0, 0}, {2, 1}, {1, 2}, {3, 3}};
        // For each row, the table gives each side's kind, which ScaleGuide turns into one kind per
        // pixel of the bar.
        const TDiffRow* rows = Doc.AllRows().data();
        for (int side = 0; side < 2; ++side)
            FGuide[side] = ScaleGuide(n, barH, [rows, side](int r) {
                return kSideKind[static_cast<int>(rows[r].Kind)][side];
            });
        FGuideHeight = barH;
    }
    const TDiffColors colors = TDiffColors::For(palette());
    if (n > 0) {
        // Runs of pixels of one kind are filled at once.
        const int yEnd = std::min(barH, exposed.bottom() + 1);
        for (int side = 0; side < 2; ++side) {
            const std::vector<std::uint8_t>& g = FGuide[side];
            // Pixel y of a column is drawn at y + 1, below the frame, so the loop starts one pixel
            // above the exposed area.
            for (int y = std::max(exposed.top() - 1, 0); y < yEnd;) {
                int z = y + 1;
                while (z < yEnd && g[static_cast<std::size_t>(z)] == g[static_cast<std::size_t>(y)])
                    ++z;
                const auto kind = static_cast<TDiffDocument::TSideKind>(g[static_cast<std::size_t>(y)]);
                // The left side's column is at x 8..15 and the right side's at 16..23.
                c.fillRect(kBitmapX + 8 * side, y + 1, 8, z - y, colors.Guide(kind, side, face));
                y = z;
            }
        }
    }
    // The sunken frame.
    c.fillRect(kBitmapX, 0, kBitmapWidth, 1, kFrameDark);
    c.fillRect(kBitmapX, 0, 1, h, kFrameDark);
    c.fillRect(kBitmapX + kBitmapWidth - 1, 0, 1, h, Qt::white);
    c.fillRect(kBitmapX, h - 1, kBitmapWidth, 1, Qt::white);
    if (n == 0)
        return;
    // The visible window of the line lists.
    const int t = ViewLeft->List()->TopIndex();
    const int vr = VisibleRows();
    const int y0 = 1 + GuidePixelOfRow(t, n, barH);
    // The box covers the rows from the top to the last visible row; y1 is kept no less than y0 -
    // 1, so even one row gets a box at least 2 pixels high.
    const int y1 = 1 + std::max(GuidePixelOfRow(std::min(t + vr, n) - 1, n, barH), y0 - 1);
    c.setPen(palette().color(QPalette::WindowText));
    c.setBrush(Qt::NoBrush);
    c.drawRect(5, y0 - 1, pb1->width() - 6, std::max(y1 - y0 + 2, 2));
    if (FCurrentRow != -1) {
        // A triangle at the left edge marks the current row.
        const int r = 1 + GuidePixelOfRow(FCurrentRow, n, barH);
        QPolygon tri;
        tri << QPoint(0, r - 3) << QPoint(0, r + 3) << QPoint(6, r);
        c.setPen(Qt::black);
        c.setBrush(Qt::blue);
        c.drawPolygon(tri);
    }
}

void TFmViewDiff::FocusLeftList()
{
    // Focus goes to the left list only when neither list has it, so a click on the guide does not
    // take focus from the right list.
    if (!ViewLeft->List()->hasFocus() && !ViewRight->List()->hasFocus())
        ViewLeft->List()->setFocus(Qt::MouseFocusReason);
}

void TFmViewDiff::GuideMouse(QMouseEvent& event)
{
    const bool press = event.type() == QEvent::MouseButtonPress;
    // A press needs the left button, and a move needs it held, so dragging on the bar scrolls
    // through the rows.
    if (press ? event.button() != Qt::LeftButton : !(event.buttons() & Qt::LeftButton))
        return;
    const int n = Doc.RowCount();
    if (n == 0)
        return;
    // The frame's top pixel is subtracted from y, and the height is at least 1 for the
    // pixel-to-row mapping.
    const int barH = std::max(1, pb1->height() - 2);
    const int y = event.position().toPoint().y() - 1;
    ShowRow(GuideRowOfPixel(y, n, barH));
    FocusLeftList();
}

// ---------------------------------------------------------------------------------------
// Detail lines

void TFmViewDiff::PaintDetail(TPaintBox& box, QPainter& c, const QRect& exposed, int side)
{
    c.fillRect(exposed, palette().color(QPalette::Base));
    // With no current row, the line stays blank.
    if (FCurrentRow < 0 || FCurrentRow >= Doc.RowCount())
        return;
    const QFont font = ViewLeft->List()->font();
    c.setFont(font);
    const QFontMetrics fm(font);
    const TDiffDocument::TSideKind kind = Doc.SideKind(side, FCurrentRow);
    const std::vector<TTextSpan>* marks = nullptr;
    if (kind == TDiffDocument::skChanged) {
        const TIntralineMarks& m = Doc.Marks(FCurrentRow);
        marks = side == 0 ? &m.Left : &m.Right;
    }
    // In-line marks exist only for changed rows; other rows are drawn without marks.
    const TShownLine shown = TShownLine::Make(Doc.RowLine(side, FCurrentRow), ViewLeft->TabWidth(), marks);
    const TDiffColors colors = TDiffColors::For(palette());
    const QColor text = palette().color(QPalette::Text);
    // Whole lines of one side that the other lacks are marked whole.
    const bool whole = kind == TDiffDocument::skOwn;
    // Shifted by the left view's horizontal scroll, so the detail columns line up with the lists.
    int x = 1 - ViewLeft->HScrollPos();
    const int baseline = 1 + fm.ascent();
    const qsizetype n = shown.Shown.size();
    // Runs of equal marking are drawn one piece at a time, and drawing stops once x is past the
    // box.
    for (qsizetype i = 0; i < n && x < box.width();) {
        const bool marked = whole || shown.Marked[static_cast<std::size_t>(i)];
        qsizetype j = i + 1;
        // A line that only one side has is marked as a single run.
        while (j < n && (whole || shown.Marked[static_cast<std::size_t>(j)] == marked))
            ++j;
        const QString piece = shown.Shown.mid(i, j - i);
        const int w = fm.horizontalAdvance(piece);
        if (marked)
            c.fillRect(QRect(x, 0, w, box.height()), colors.Strong(kind, side));
        c.setPen(marked ? kRed : text);
        c.drawText(x, baseline, piece);
        x += w;
        i = j;
    }
}

// ---------------------------------------------------------------------------------------
// Actions

void TFmViewDiff::UpdateActions()
{
    actShowLine->setChecked(FShowLineNum);
    actShowGuid->setChecked(FShowGuide);
    actShowDetail->setChecked(FShowDetail);
    actShowSyntax->setChecked(FShowSyntax);
    actIgnoreSpaceChange->setChecked(FOptions.IgnoreSpaceChange);
    actIgnoreAllSpace->setChecked(FOptions.IgnoreAllSpace);
    actIgnoreCase->setChecked(FOptions.IgnoreCase);
    actIgnoreLineEnds->setChecked(FOptions.IgnoreLineEnds);
}

void TFmViewDiff::StoreToggles()
{
    // The three layout toggles are stored together; syntax colours are stored apart, through
    // DiffViewSettings.
    AppSettings().SetDiffView(FShowLineNum, FShowGuide, FShowDetail);
}

void TFmViewDiff::actShowLineExecute()
{
    FShowLineNum = !FShowLineNum;
    ViewLeft->SetShowLineNum(FShowLineNum);
    ViewRight->SetShowLineNum(FShowLineNum);
    StoreToggles();
    UpdateActions();
}

void TFmViewDiff::actShowGuidExecute()
{
    FShowGuide = !FShowGuide;
    StoreToggles();
    UpdateActions();
    FormLayout();
}

void TFmViewDiff::actShowDetailExecute()
{
    FShowDetail = !FShowDetail;
    StoreToggles();
    UpdateActions();
    FormLayout();
}

void TFmViewDiff::actShowSyntaxExecute()
{
    FShowSyntax = !FShowSyntax;
    DiffViewSettings::SetSyntax(FShowSyntax);
    UpdateActions();
    ApplySyntax();
}

void TFmViewDiff::actNextDiffExecute()
{
    StepToDiff(1);
}

void TFmViewDiff::actPreDiffExecute()
{
    StepToDiff(-1);
}

void TFmViewDiff::StepToDiff(int step)
{
    const int n = Doc.RowCount();
    // A document with rows and no differences gets a message instead of a step.
    if (n > 0 && Doc.Counts() == TDiffRowCounts{}) {
        SetStatus(QStringLiteral("The files are identical."));
        return;
    }
    // Without a current row, forward starts before the first row; backward has nowhere to go.
    const int c = ViewLeft->List()->ItemIndex();
    if (c < 0 && step < 0)
        return;
    // The nearest row of differences in that direction that lies past at least one row
    // without any (so a step leaves the block the current row is in).
    bool passedSame = c < 0 || !IsDiffRow(c);
    for (int i = c + step; i >= 0 && i < n; i += step) {
        if (!IsDiffRow(i)) {
            passedSame = true;
        } else if (passedSame) {
            ShowRow(i);
            return;
        }
    }
}

void TFmViewDiff::actFirstDiffExecute()
{
    const int n = Doc.RowCount();
    for (int i = 0; i < n; ++i) {
        if (IsDiffRow(i)) {
            ShowRow(i);
            return;
        }
    }
    if (n > 0)
        SetStatus(QStringLiteral("The files are identical."));
}

void TFmViewDiff::actLastDiffExecute()
{
    // The first row of the last block of differences.
    int i = Doc.RowCount() - 1;
    while (i >= 0 && !IsDiffRow(i))
        --i;
    if (i < 0) {
        if (Doc.RowCount() > 0)
            SetStatus(QStringLiteral("The files are identical."));
        return;
    }
    // Walks back to the first row of the block, so the view opens at its start.
    while (i > 0 && IsDiffRow(i - 1))
        --i;
    ShowRow(i);
}

void TFmViewDiff::GotoSideLine(TFrmView* side)
{
    TFmGotoLn dlg(this);
    // Each side has its own highest line; a line that gives no row results in a negative row,
    // which ShowRow ignores.
    dlg.SetRange(side->MaxLineNo());
    if (TModalRunner::Exec(dlg) == QDialog::Accepted)
        ShowRow(Doc.RowOfLine(side->Side(), dlg.EnteredLine()));
}

void TFmViewDiff::actGotoLineExecute()
{
    GotoSideLine(ViewLeft);
}

void TFmViewDiff::actGotoRLineExecute()
{
    GotoSideLine(ViewRight);
}

void TFmViewDiff::actFindExecute()
{
    // The dialog is made once and kept, since Cancel only hides it.
    if (!dlgFind) {
        dlgFind = new TFmDiffFind(this);
        dlgFind->setObjectName(QStringLiteral("dlgFind"));
        dlgFind->OnFind = [this] { FindAgain(false); };
    }
    dlgFind->show();
    dlgFind->raise();
    dlgFind->activateWindow();
}

void TFmViewDiff::FindAgain(bool backward)
{
    // With nothing to search for, F3 and Shift+F3 open the dialog instead.
    if (!dlgFind || dlgFind->FindText().isEmpty()) {
        actFindExecute();
        return;
    }
    const QString text = dlgFind->FindText();
    if (!FindNext(text, dlgFind->MatchCase(), dlgFind->WholeWord(), backward))
        SetStatus(QStringLiteral("Can't find [%1].").arg(text));
}

bool TFmViewDiff::FindNext(const QString& text, bool matchCase, bool wholeWord, bool backward)
{
    std::string needle = text.toStdString();
    // Folding the needle once here lets LineHas fold only the line's bytes.
    if (!matchCase)
        std::transform(needle.begin(), needle.end(), needle.begin(), LowerAscii);
    const int n = Doc.RowCount();
    const int c = ViewLeft->List()->ItemIndex();
    const int step = backward ? -1 : 1;
    // The search starts next to the current row, or at the first or last row when there is none,
    // and stops at the end without wrapping round.
    for (int i = (c < 0 ? (backward ? n - 1 : 0) : c + step); i >= 0 && i < n; i += step) {
        if (LineHas(Doc.RowLine(0, i), needle, matchCase, wholeWord) ||
            LineHas(Doc.RowLine(1, i), needle, matchCase, wholeWord)) {
            ShowRow(i);
            SetStatus(QString());
            return true;
        }
    }
    return false;
}

void TFmViewDiff::SaveSide(TFrmView* side)
{
    QFileDialog dlgSave(this);
    dlgSave.setObjectName(QStringLiteral("dlgSave"));
    dlgSave.setAcceptMode(QFileDialog::AcceptSave);
    dlgSave.setFileMode(QFileDialog::AnyFile);
    dlgSave.setOption(QFileDialog::HideNameFilterDetails);
    dlgSave.setNameFilters({QStringLiteral("All files(*.*) (*)"), QStringLiteral("Text file(*.txt) (*.txt)")});
    const QString lastDir = QString::fromStdString(AppSettings().LastDir("Diff"));
    if (!lastDir.isEmpty())
        dlgSave.setDirectory(lastDir);
    if (TModalRunner::Exec(dlgSave) != QDialog::Accepted || dlgSave.selectedFiles().isEmpty())
        return;
    // The name is taken as typed: no extension is added to it.
    const QString fileName = dlgSave.selectedFiles().constFirst();
    // A non-empty refusal text stops the save and is shown as an error.
    const QString refusal = CheckedInSaveRefusal(fileName);
    if (!refusal.isEmpty()) {
        TMessageBox::Error(this, refusal);
        return;
    }
    try {
        // A failed write is reported, and the folder is then not remembered.
        side->SaveToFile(fileName.toStdString());
    } catch (const std::exception& e) {
        TMessageBox::Error(this, QString::fromStdString(e.what()));
        return;
    }
    // The folder is stored with a trailing slash, to open the next save dialog there.
    AppSettings().SetLastDir("Diff", (QFileInfo(fileName).absolutePath() + QLatin1Char('/')).toStdString());
}

void TFmViewDiff::actSaveLeftExecute()
{
    SaveSide(ViewLeft);
}

void TFmViewDiff::actSaveRightExecute()
{
    SaveSide(ViewRight);
}

void TFmViewDiff::actCopyExecute()
{
    QClipboard* clipboard = QApplication::clipboard();
    // The clipboard is emptied even when nothing ends up being copied.
    clipboard->clear();
    const QWidget* focus = focusWidget();
    TExListBox* left = ViewLeft->List();
    TExListBox* right = ViewRight->List();
    int side = -1;
    // focusWidget still names the list while focus is briefly elsewhere, such as in its popup
    // menu.
    if (left->hasFocus() || focus == left)
        side = 0;
    else if (right->hasFocus() || focus == right)
        side = 1;
    if (side < 0)
        return;
    TExListBox* list = side == 0 ? left : right;
    // The real lines of the selected rows (fillers skipped), each followed by a line end.
    std::string text;
    // Only the selection span is scanned, clipped to the list's rows.
    const int hi = std::min(list->SelectionHigh(), list->Count() - 1);
    for (int i = std::max(list->SelectionLow(), 0); i <= hi; ++i) {
        // Rows with no line on this side have no line number greater than 0 and are skipped.
        if (list->Selected(i) && Doc.LineNo(side, i) > 0) {
            text.append(Doc.RowLine(side, i));
            text.push_back('\n');
        }
    }
    if (!text.empty())
        clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
