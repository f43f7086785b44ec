#include "ui/diffview/TFmViewDiff.h"

#include "app/AppGlobals.h"
#include "app/THelpHandler.h"
#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "ui/diffview/DiffViewImages.h"
#include "ui/diffview/TExListBox.h"
#include "ui/diffview/TFmGotoLn.h"
#include "ui/diffview/TFrmView.h"
#include "ui/diffview/TPaintBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kGuideBoxLeft = 4;
constexpr int kGuideBoxWidth = 50;
constexpr int kDetailHeight = 55;
constexpr int kDetailLineHeight = 20;
// The guide bitmap: 16 pixels wide, drawn at x = 8 of the guide bar.
constexpr int kBitmapX = 8;
constexpr int kBitmapWidth = 16;

const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kFrameDark(128, 128, 128);

} // namespace

TFmViewDiff::TFmViewDiff(QWidget* owner) : QMainWindow(owner, Qt::Window)
{
    setObjectName(QStringLiteral("FmViewDiff"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("View Diff."));
    THelpHandler::SetContext(this, 8);
    resize(900, 640);
    setWindowState(Qt::WindowMaximized);

    FShowLineNum = AppSettings().LineNum();
    FShowGuide = AppSettings().Guider();
    FShowDetail = AppSettings().Detail();

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateControls();
    UpdateActions();
    FormLayout();
    sbox1->setFocus();
}

TFmViewDiff::~TFmViewDiff()
{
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
    actPreDiff = make("actPreDiff", QStringLiteral("Goto &Prior Diff"), QStringLiteral("Goto prior difference"), 4);
    actGotoLine = make("actGotoLine", QStringLiteral("Goto &Left Line"), QStringLiteral("Goto certain line of left side"), -1);
    actGotoRLine = make("actGotoRLine", QStringLiteral("Goto &Right Line"), QStringLiteral("Goto certain line of right side"), -1);
    actShowLine = make("actShowLine", QStringLiteral("Line &Number"), QStringLiteral("Show line number"), 0);
    actShowGuid = make("actShowGuid", QStringLiteral("Guide Bar"), QStringLiteral("Show guide bar"), 1);
    actShowDetail = make("actShowDetail", QStringLiteral("Line Detail"), QStringLiteral("Show line details"), 2);
    actCopy = make("actCopy", QStringLiteral("&Copy"), QString(), -1);
    for (QAction* a : {actShowLine, actShowGuid, actShowDetail})
        a->setCheckable(true);

    connect(actSaveLeft, &QAction::triggered, this, [this] { actSaveLeftExecute(); });
    connect(actSaveRight, &QAction::triggered, this, [this] { actSaveRightExecute(); });
    connect(actNextDiff, &QAction::triggered, this, [this] { actNextDiffExecute(); });
    connect(actPreDiff, &QAction::triggered, this, [this] { actPreDiffExecute(); });
    connect(actGotoLine, &QAction::triggered, this, [this] { actGotoLineExecute(); });
    connect(actGotoRLine, &QAction::triggered, this, [this] { actGotoRLineExecute(); });
    connect(actShowLine, &QAction::triggered, this, [this] { actShowLineExecute(); });
    connect(actShowGuid, &QAction::triggered, this, [this] { actShowGuidExecute(); });
    connect(actShowDetail, &QAction::triggered, this, [this] { actShowDetailExecute(); });
    connect(actCopy, &QAction::triggered, this, [this] { actCopyExecute(); });

    mniN1 = new QAction(QStringLiteral("Exit"), this);
    mniN1->setObjectName(QStringLiteral("mniN1"));
    mniN1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(mniN1, &QAction::triggered, this, &QWidget::close);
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
    search->addSeparator();
    search->addAction(actGotoLine);
    search->addAction(actGotoRLine);
    QMenu* option = mm1->addMenu(QStringLiteral("&Option"));
    option->setObjectName(QStringLiteral("mniOption"));
    option->addAction(actShowLine);
    option->addAction(actShowGuid);
    option->addAction(actShowDetail);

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
    btn1->setFixedWidth(4);
    tlb1->addWidget(btn1);
    auto button = [this](QAction* a, const char* name) {
        tlb1->addAction(a);
        if (QWidget* w = tlb1->widgetForAction(a))
            w->setObjectName(QString::fromLatin1(name));
    };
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
    FClient->installEventFilter(this);

    sbox1 = new QScrollArea(FClient);
    sbox1->setObjectName(QStringLiteral("sbox1"));
    sbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sbox1->setWidgetResizable(false);
    sbox1->setFocusPolicy(Qt::StrongFocus);
    pb1 = new TPaintBox;
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->resize(kGuideBoxWidth, 2);
    sbox1->setWidget(pb1);
    sbox1->viewport()->installEventFilter(this);
    pb1->OnPaint = [this](TPaintBox&, QPainter& c, const QRect& r) { PaintGuide(c, r); };
    pb1->OnMouseDown = [this](TPaintBox&, QMouseEvent& e) { GuideMouseDown(e); };
    pb1->OnMouseMove = [this](TPaintBox&, QMouseEvent& e) { GuideMouseMove(e); };

    ViewLeft = new TFrmView(FClient);
    ViewLeft->setObjectName(QStringLiteral("ViewLeft"));
    ViewRight = new TFrmView(FClient);
    ViewRight->setObjectName(QStringLiteral("ViewRight"));
    ViewLeft->SetPartner(ViewRight);
    ViewRight->SetPartner(ViewLeft);
    for (TFrmView* v : {ViewLeft, ViewRight}) {
        v->SetShowLineNum(FShowLineNum);
        v->List()->SetPopupMenu(pm1);
        v->OnLineSelect = [this](TFrmView& s, const QString& t, int i) { LineSelect(s, t, i); };
        v->OnTopChange = [this](TFrmView& s) { TopChange(s); };
    }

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
    pbLeft->OnPaint = [this](TPaintBox& b, QPainter& c, const QRect& r) { PaintDetail(b, c, r, FLeftDetail, FRightDetail); };
    pbRight->OnPaint = [this](TPaintBox& b, QPainter& c, const QRect& r) { PaintDetail(b, c, r, FRightDetail, FLeftDetail); };
}

// ---------------------------------------------------------------------------------------
// Layout

bool TFmViewDiff::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == FClient)
            FormLayout();
        else if (sbox1 && watched == sbox1->viewport())
            SizeGuideBox();
    }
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
    const int height = std::max(0, h - 12 - detailH);
    sbox1->setGeometry(guideLeft, top, guideW, height);
    const int fw = std::max(0, (w - 16 - guideW) / 2);
    const int leftX = guideLeft + guideW + 4;
    ViewLeft->setGeometry(leftX, top, fw, height);
    ViewRight->setGeometry(leftX + fw + 4, top, fw, height);

    const int pw = std::max(0, w - 8);
    pnlBottom->setGeometry(4, top + height + 4, pw, detailH);
    pnlEditLeft->setGeometry(0, 5, pw, kDetailLineHeight);
    pnlEditRight->setGeometry(0, 5 + kDetailLineHeight + 5, pw, kDetailLineHeight);
    pbLeft->setGeometry(pnlEditLeft->contentsRect());
    pbRight->setGeometry(pnlEditRight->contentsRect());

    SizeGuideBox();
    pb1->update();
}

void TFmViewDiff::SizeGuideBox()
{
    pb1->resize(std::max(sbox1->viewport()->width(), kBitmapX + kBitmapWidth), RowCount() + 2);
}

int TFmViewDiff::VisibleRows() const
{
    return ViewLeft->List()->VisibleCount();
}

int TFmViewDiff::GuideClientHeight() const
{
    return sbox1->viewport()->height() - 2;
}

// ---------------------------------------------------------------------------------------
// Filling

void TFmViewDiff::BeginFill()
{
    FAddedCount = FDeletedCount = FChangedCount = 0;
    LeftColors.clear();
    RightColors.clear();
    pb1->resize(pb1->width(), 2);
    ViewLeft->BeginUpdate();
    ViewRight->BeginUpdate();
}

void TFmViewDiff::ReserveRows(std::size_t rows, std::size_t leftBytes, std::size_t rightBytes)
{
    LeftColors.reserve(rows);
    RightColors.reserve(rows);
    ViewLeft->ReserveRows(rows, leftBytes);
    ViewRight->ReserveRows(rows, rightBytes);
}

void TFmViewDiff::AddRow(std::string_view leftText, std::string_view rightText, int kind, int rightLineNo,
                         int leftLineNo)
{
    std::uint8_t lc, rc;
    int lk, rk;
    switch (kind) {
    case rkSame:
        lc = rc = gcFace;
        lk = rk = TFrmView::rkSame;
        break;
    case rkAdded:
        lc = gcSilver;
        rc = gcRed;
        lk = TFrmView::rkFiller;
        rk = TFrmView::rkOwn;
        ++FAddedCount;
        break;
    case rkDeleted:
        lc = gcRed;
        rc = gcSilver;
        lk = TFrmView::rkOwn;
        rk = TFrmView::rkFiller;
        ++FDeletedCount;
        break;
    case rkChanged:
        lc = rc = gcRed;
        lk = rk = TFrmView::rkChanged;
        ++FChangedCount;
        break;
    default:
        throw std::invalid_argument("unknown row kind " + std::to_string(kind));
    }
    LeftColors.push_back(lc);
    RightColors.push_back(rc);
    ViewLeft->AddLine(leftText, leftLineNo, lk);
    ViewRight->AddLine(rightText, rightLineNo, rk);
}

void TFmViewDiff::EndFill()
{
    setWindowTitle(QStringLiteral("View Diff. - Deleted line: %1, Added line: %2, Changed line: %3")
                       .arg(FDeletedCount)
                       .arg(FAddedCount)
                       .arg(FChangedCount));
    if (LeftColors.capacity() > LeftColors.size() + LeftColors.size() / 8) {
        LeftColors.shrink_to_fit();
        RightColors.shrink_to_fit();
    }
    SizeGuideBox();
    ViewLeft->EndUpdate();
    ViewRight->EndUpdate();
    if (ViewLeft->RowCount() > 0)
        ViewLeft->List()->SetItemIndex(0);
    else if (ViewRight->RowCount() > 0)
        ViewRight->List()->SetItemIndex(0);
    pb1->update();
}

// ---------------------------------------------------------------------------------------
// Events from the sides

void TFmViewDiff::LineSelect(TFrmView& sender, const QString& text, int index)
{
    if (&sender == ViewLeft) {
        FLeftDetail = text;
        pbLeft->update();
    } else if (&sender == ViewRight) {
        FRightDetail = text;
        pbRight->update();
    }
    FCurrentRow = index;
    pb1->update();
    ScrollGuideToCurrent();
}

void TFmViewDiff::TopChange(TFrmView& sender)
{
    FTopRow = sender.List()->TopIndex();
    ScrollGuideToWindow();
    pb1->update();
}

void TFmViewDiff::ScrollGuideToCurrent()
{
    QScrollBar* sb = sbox1->verticalScrollBar();
    const int p = sb->value();
    const int h = GuideClientHeight();
    if (FCurrentRow < p - 1 || FCurrentRow > p + h)
        sb->setValue(FCurrentRow + 1 - h);
}

void TFmViewDiff::ScrollGuideToWindow()
{
    QScrollBar* sb = sbox1->verticalScrollBar();
    const int p = sb->value();
    const int h = GuideClientHeight();
    const int top = FTopRow;
    const int bottom = top + VisibleRows();
    auto outside = [&](int v) { return v < p - 1 || v > p + h; };
    if (outside(top) || outside(bottom))
        sb->setValue(bottom + 1 - h);
}

// ---------------------------------------------------------------------------------------
// The guide bar

bool TFmViewDiff::IsDiffRow(int row) const
{
    return LeftColors[static_cast<std::size_t>(row)] != gcFace || RightColors[static_cast<std::size_t>(row)] != gcFace;
}

QColor TFmViewDiff::ColorOf(TGuideColor c) const
{
    switch (c) {
    case gcSilver: return kSilver;
    case gcRed: return kRed;
    case gcFace: break;
    }
    return palette().color(QPalette::Window);
}

void TFmViewDiff::DrawGuideBitmapRow(QPainter& c, int y)
{
    // Pixel row y of the guide bitmap: row y - 1 in its left and right colours, framed sunken
    // (dark along the top and left edge, white along the right edge and the bottom).
    const int n = RowCount();
    const int height = n + 2;
    if (y < 0 || y >= height)
        return;
    if (y >= 1 && y <= n) {
        c.fillRect(kBitmapX, y, 8, 1, ColorOf(LeftColor(y - 1)));
        c.fillRect(kBitmapX + 8, y, 8, 1, ColorOf(RightColor(y - 1)));
    } else {
        c.fillRect(kBitmapX, y, kBitmapWidth, 1, palette().color(QPalette::Window));
    }
    if (y == 0)
        c.fillRect(kBitmapX, y, kBitmapWidth, 1, kFrameDark);
    c.fillRect(kBitmapX, y, 1, 1, kFrameDark);
    c.fillRect(kBitmapX + kBitmapWidth - 1, y, 1, 1, Qt::white);
    if (y == height - 1)
        c.fillRect(kBitmapX, y, kBitmapWidth, 1, Qt::white);
}

void TFmViewDiff::PaintGuide(QPainter& c, const QRect& exposed)
{
    const QColor face = palette().color(QPalette::Window);
    c.fillRect(exposed, face);
    const int n = RowCount();
    // Only the exposed rows of the bitmap are drawn.
    const int y0 = std::max(exposed.top(), 0);
    const int y1 = std::min(exposed.bottom(), n + 1);
    for (int y = y0; y <= y1; ++y)
        DrawGuideBitmapRow(c, y);

    // The visible window of the line lists.
    const int t = ViewLeft->List()->TopIndex();
    const int vr = VisibleRows();
    const int wr = pb1->width();
    c.setPen(Qt::black);
    c.setBrush(Qt::white);
    if (vr > 0)
        c.drawRect(5, t + 1, wr - 5 - 1, vr - 1);
    const int first = t + 1;
    const int last = t + vr;
    for (int y = std::max(first, y0); y <= std::min(last, exposed.bottom()) && y - 1 < n; ++y) {
        const bool edge = y == first || y == last;
        auto shown = [&](TGuideColor g) {
            if (g != gcFace)
                return ColorOf(g);
            return edge ? QColor(Qt::black) : QColor(Qt::white);
        };
        c.fillRect(9, y, 7, 1, shown(LeftColor(y - 1)));
        c.fillRect(16, y, 7, 1, shown(RightColor(y - 1)));
    }

    if (FCurrentRow != -1) {
        const int r = FCurrentRow + 1;
        QPolygon tri;
        tri << QPoint(0, r - 3) << QPoint(0, r + 3) << QPoint(6, r);
        c.setPen(Qt::black);
        c.setBrush(Qt::blue);
        c.drawPolygon(tri);
    }
}

void TFmViewDiff::FocusLeftList()
{
    if (!ViewLeft->List()->hasFocus() && !ViewRight->List()->hasFocus())
        ViewLeft->List()->setFocus(Qt::MouseFocusReason);
}

void TFmViewDiff::GuideMouseDown(QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return;
    TExListBox* list = ViewLeft->List();
    const int n = RowCount();
    const int y = event.position().toPoint().y();
    const int r = y - 1;
    const int t = list->TopIndex();
    const int vr = VisibleRows();
    int first;
    if (r - t < t + vr - 1 - r && r >= 3)
        first = r - 3;
    else if (r < n - 3)
        first = r + 4 - vr;
    else
        first = r;
    first = std::min(first, n - vr);
    first = std::max(first, 0);
    list->SetTopIndex(first);
    if (n > 0) {
        const int row = std::clamp(r, 0, n - 1);
        // The sides follow the current row; when it does not change, they are brought to the
        // new first row all the same.
        if (list->ItemIndex() == row)
            list->MakeVisible(row);
        else
            list->SetItemIndex(row);
    }
    FocusLeftList();
}

void TFmViewDiff::GuideMouseMove(QMouseEvent& event)
{
    if (!(event.buttons() & Qt::LeftButton))
        return;
    const int r = event.position().toPoint().y() - 1;
    if (r >= 0 && r < RowCount()) {
        ViewLeft->List()->SetItemIndex(r);
        FocusLeftList();
    }
}

// ---------------------------------------------------------------------------------------
// Detail lines

void TFmViewDiff::PaintDetail(TPaintBox& box, QPainter& c, const QRect& exposed, const QString& shown,
                              const QString& other)
{
    c.fillRect(exposed, palette().color(QPalette::Base));
    const QFont font = ViewLeft->List()->font();
    c.setFont(font);
    const QFontMetrics fm(font);
    int x = 1;
    const int baseline = 1 + fm.ascent();
    const qsizetype n = shown.size();
    for (qsizetype i = 0; i < n && x < box.width();) {
        // A character outside the basic plane is one glyph of two UTF-16 units.
        const qsizetype len = (shown[i].isHighSurrogate() && i + 1 < n && shown[i + 1].isLowSurrogate()) ? 2 : 1;
        const QString ch = shown.mid(i, len);
        const bool same = i + len <= other.size() && QStringView(other).mid(i, len) == ch;
        c.setPen(same ? QColor(Qt::black) : kRed);
        c.drawText(x, baseline, ch);
        x += fm.horizontalAdvance(ch);
        i += len;
    }
}

// ---------------------------------------------------------------------------------------
// Actions

void TFmViewDiff::UpdateActions()
{
    actShowLine->setChecked(FShowLineNum);
    actShowGuid->setChecked(FShowGuide);
    actShowDetail->setChecked(FShowDetail);
}

void TFmViewDiff::StoreToggles()
{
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

void TFmViewDiff::actNextDiffExecute()
{
    TExListBox* list = ViewLeft->List();
    const int c = list->ItemIndex();
    const int n = RowCount();
    bool passedSame = c < 0 || !IsDiffRow(c);
    for (int i = c + 1; i < n; ++i) {
        if (!IsDiffRow(i)) {
            passedSame = true;
        } else if (passedSame) {
            list->SetItemIndex(i);
            return;
        }
    }
}

void TFmViewDiff::actPreDiffExecute()
{
    TExListBox* list = ViewLeft->List();
    const int c = list->ItemIndex();
    if (c < 0)
        return;
    bool passedSame = !IsDiffRow(c);
    for (int i = c - 1; i >= 0; --i) {
        if (!IsDiffRow(i)) {
            passedSame = true;
        } else if (passedSame) {
            list->SetItemIndex(i);
            return;
        }
    }
}

void TFmViewDiff::GotoSideLine(TFrmView* side)
{
    TFmGotoLn dlg(this);
    dlg.SetRange(side->MaxLineNo());
    if (TModalRunner::Exec(dlg) == QDialog::Accepted)
        side->GotoLine(dlg.EnteredLine());
}

void TFmViewDiff::actGotoLineExecute()
{
    GotoSideLine(ViewLeft);
}

void TFmViewDiff::actGotoRLineExecute()
{
    GotoSideLine(ViewRight);
}

void TFmViewDiff::SaveSide(TFrmView* side)
{
    QFileDialog dlgSave(this);
    dlgSave.setObjectName(QStringLiteral("dlgSave"));
    dlgSave.setAcceptMode(QFileDialog::AcceptSave);
    dlgSave.setFileMode(QFileDialog::AnyFile);
    dlgSave.setDefaultSuffix(QStringLiteral("txt"));
    dlgSave.setOption(QFileDialog::HideNameFilterDetails);
    dlgSave.setNameFilters({QStringLiteral("All files(*.*) (*)"), QStringLiteral("Text file(*.txt) (*.txt)")});
    const QString lastDir = QString::fromStdString(AppSettings().LastDir("Diff"));
    if (!lastDir.isEmpty())
        dlgSave.setDirectory(lastDir);
    if (TModalRunner::Exec(dlgSave) != QDialog::Accepted || dlgSave.selectedFiles().isEmpty())
        return;
    const QString fileName = dlgSave.selectedFiles().constFirst();
    try {
        side->SaveToFile(fileName.toStdString());
    } catch (const std::exception& e) {
        TMessageBox::Error(this, QString::fromStdString(e.what()));
        return;
    }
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
    clipboard->clear();
    const QWidget* focus = focusWidget();
    TExListBox* left = ViewLeft->List();
    TExListBox* right = ViewRight->List();
    TExListBox* list = nullptr;
    const std::vector<std::uint8_t>* colors = nullptr;
    if (left->hasFocus() || focus == left) {
        list = left;
        colors = &LeftColors;
    } else if (right->hasFocus() || focus == right) {
        list = right;
        colors = &RightColors;
    }
    if (!list)
        return;
    std::string text;
    const int hi = std::min(list->SelectionHigh(), list->Count() - 1);
    for (int i = std::max(list->SelectionLow(), 0); i <= hi; ++i) {
        if (list->Selected(i) && (*colors)[static_cast<std::size_t>(i)] != gcSilver) {
            text.append(list->Items()[i]);
            text.append("\r\n");
        }
    }
    if (!text.empty())
        clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
