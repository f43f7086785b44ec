#include "ui/diffview/TFrmView.h"

#include "ui/diffview/TExListBox.h"

#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace {

constexpr int kTitleHeight = 25;
constexpr int kBottomHeight = 23;
// The horizontal extent of a side, in widths of "W".
constexpr int kHorzChars = 256;

const QColor kGutterNormal(230, 230, 230);
const QColor kGutterFocused(254, 250, 177);
const QColor kSelectedBack(206, 255, 206);
const QColor kChangedBack(255, 233, 233);
const QColor kChangedText(255, 0, 0);
const QColor kSilver(192, 192, 192);

QFont LineListFont()
{
    QFont f(QStringLiteral("Courier New"), 9);
    if (!QFontDatabase::hasFamily(QStringLiteral("Courier New"))) {
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPointSize(9);
    }
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

QString ShownText(std::string_view line)
{
    QString s = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    if (s.contains(QLatin1Char('\t')))
        s.replace(QLatin1Char('\t'), QStringLiteral("    "));
    return s;
}

} // namespace

TFrmView::TFrmView(QWidget* parent) : QFrame(parent)
{
    pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    edtFileName = new QLineEdit(pnl1);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    edtFileName->setReadOnly(true);
    {
        QPalette pal = edtFileName->palette();
        pal.setColor(QPalette::Base, kSilver);
        edtFileName->setPalette(pal);
    }

    lstLines = new TExListBox(this);
    lstLines->setObjectName(QStringLiteral("lstLines"));
    lstLines->setFont(LineListFont());

    pnlLBottom = new QWidget(this);
    pnlLBottom->setObjectName(QStringLiteral("pnlLBottom"));
    pnlLineNum = new QLabel(pnlLBottom);
    pnlLineNum->setObjectName(QStringLiteral("pnlLineNum"));
    pnlLineNum->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlLineNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlLineNum->setFont(lstLines->font());
    scrlBarHorz = new QScrollBar(Qt::Horizontal, pnlLBottom);
    scrlBarHorz->setObjectName(QStringLiteral("scrlBarHorz"));

    lstLines->OnDrawItem = [this](TExListBox& list, QPainter& c, int index, const QRect& band, bool selected) {
        DrawItem(list, c, index, band, selected);
    };
    lstLines->OnTopIndexChange = [this](TExListBox&) { ListTopIndexChange(); };
    lstLines->OnEnter = [this](TExListBox&) {
        FGutterColor = kGutterFocused;
        lstLines->viewport()->update();
    };
    lstLines->OnExit = [this](TExListBox&) {
        FGutterColor = kGutterNormal;
        lstLines->viewport()->update();
    };
    connect(scrlBarHorz, &QScrollBar::valueChanged, this, &TFrmView::HorzScrolled);
    lstLines->viewport()->installEventFilter(this);

    FCharWidth = std::max(1, QFontMetrics(lstLines->font()).horizontalAdvance(QLatin1Char('W')));
    scrlBarHorz->setRange(0, FCharWidth * kHorzChars);
    scrlBarHorz->setSingleStep(FCharWidth);
    scrlBarHorz->setPageStep(FCharWidth * 8);
    UpdateGutter();
    LayoutControls();
}

TFrmView::~TFrmView()
{
    if (FPartner && FPartner->FPartner == this)
        FPartner->FPartner = nullptr;
    FPartner = nullptr;
    lstLines->OnDrawItem = nullptr;
    lstLines->OnTopIndexChange = nullptr;
    lstLines->OnEnter = nullptr;
    lstLines->OnExit = nullptr;
}

void TFrmView::SetFileName(const QString& title)
{
    edtFileName->setText(title);
    edtFileName->setCursorPosition(0);
}

// ---------------------------------------------------------------------------------------
// Filling

void TFrmView::BeginUpdate()
{
    FLineNos.clear();
    FKinds.clear();
    lstLines->BeginUpdate();
}

void TFrmView::ReserveRows(std::size_t rows, std::size_t bytes)
{
    FLineNos.reserve(rows);
    FKinds.reserve(rows);
    lstLines->ReserveItems(rows, bytes);
}

void TFrmView::AddLine(std::string_view text, int lineNo, int kind)
{
    FMaxLineNo = std::max(FMaxLineNo, lineNo);
    FLineNos.push_back(lineNo);
    FKinds.push_back(static_cast<std::uint8_t>(kind));
    lstLines->AddItem(text);
}

void TFrmView::EndUpdate()
{
    if (FLineNos.capacity() > FLineNos.size() + FLineNos.size() / 8) {
        FLineNos.shrink_to_fit();
        FKinds.shrink_to_fit();
    }
    lstLines->EndUpdate();
    UpdateGutter();
}

void TFrmView::Clear()
{
    FMaxLineNo = 0;
    std::vector<std::int32_t>().swap(FLineNos);
    std::vector<std::uint8_t>().swap(FKinds);
    lstLines->ClearItems();
    UpdateGutter();
}

QString TFrmView::RowText(int index) const
{
    if (index < 0 || index >= lstLines->Count())
        return QString();
    return ShownText(lstLines->Items()[index]);
}

// ---------------------------------------------------------------------------------------
// Other operations

void TFrmView::SetShowLineNum(bool on)
{
    if (on == FShowLineNum)
        return;
    FShowLineNum = on;
    lstLines->viewport()->update();
}

int TFrmView::GutterWidth() const
{
    return QFontMetrics(lstLines->font()).horizontalAdvance(QString::number(FMaxLineNo)) + 2;
}

void TFrmView::GotoLine(int lineNo)
{
    if (lineNo <= 0) // filler rows carry no line
        return;
    const int n = RowCount();
    for (int i = 0; i < n; ++i) {
        if (FLineNos[static_cast<std::size_t>(i)] == lineNo) {
            lstLines->SetItemIndex(i);
            return;
        }
    }
}

void TFrmView::SaveToFile(const std::string& fileName) const
{
    struct stat st {};
    if (::stat(fileName.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR))
        ::chmod(fileName.c_str(), (st.st_mode & 07777) | S_IWUSR);

    QFile f(QString::fromStdString(fileName));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Cannot create file \"" + fileName + "\". " + f.errorString().toStdString());
    std::string buf;
    buf.reserve(1 << 16);
    bool ok = true;
    const TLineStore& items = lstLines->Items();
    const int n = RowCount();
    for (int i = 0; i < n && ok; ++i) {
        if (FLineNos[static_cast<std::size_t>(i)] <= 0)
            continue;
        buf.append(items[i]);
        buf.append("\r\n");
        if (buf.size() >= (1 << 16)) {
            ok = f.write(buf.data(), static_cast<qint64>(buf.size())) == static_cast<qint64>(buf.size());
            buf.clear();
        }
    }
    if (ok && !buf.empty())
        ok = f.write(buf.data(), static_cast<qint64>(buf.size())) == static_cast<qint64>(buf.size());
    if (ok)
        ok = f.flush();
    if (!ok)
        throw std::runtime_error("Cannot write file \"" + fileName + "\". " + f.errorString().toStdString());
    f.close();
}

// ---------------------------------------------------------------------------------------
// Layout

void TFrmView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    LayoutControls();
}

bool TFrmView::eventFilter(QObject* watched, QEvent* event)
{
    // The list's client width settles after the frame's own layout (a vertical scroll bar may
    // come or go): the horizontal range follows it.
    if (event->type() == QEvent::Resize && watched == lstLines->viewport())
        UpdateHorzRange();
    return QFrame::eventFilter(watched, event);
}

void TFrmView::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        LayoutControls();
}

void TFrmView::LayoutControls()
{
    const QRect r = contentsRect();
    const int w = r.width();
    pnl1->setGeometry(r.left(), r.top(), w, kTitleHeight);
    const int eh = std::min(kTitleHeight, edtFileName->sizeHint().height());
    edtFileName->setGeometry(0, (kTitleHeight - eh) / 2, w, eh);
    const int listH = std::max(0, r.height() - kTitleHeight - kBottomHeight);
    lstLines->setGeometry(r.left(), r.top() + kTitleHeight, w, listH);
    pnlLBottom->setGeometry(r.left(), r.top() + kTitleHeight + listH, w, kBottomHeight);
    LayoutBottomBar();
    UpdateHorzRange();
}

void TFrmView::LayoutBottomBar()
{
    const int w = pnlLBottom->width();
    const int sbH = std::min(scrlBarHorz->sizeHint().height(), kBottomHeight - 2);
    const int sbTop = (kBottomHeight - sbH) / 2 + 1;
    const int numW = GutterWidth() + 2;
    // The number panel is one pixel higher than the scroll bar and starts one pixel above it.
    pnlLineNum->setGeometry(0, sbTop - 1, numW, sbH + 1);
    scrlBarHorz->setGeometry(numW + 1, sbTop, std::max(0, w - numW - 1), sbH);
}

void TFrmView::UpdateHorzRange()
{
    const QSignalBlocker block(scrlBarHorz);
    scrlBarHorz->setRange(0, std::max(0, FCharWidth * kHorzChars - lstLines->viewport()->width()));
}

void TFrmView::UpdateGutter()
{
    pnlLineNum->setText(QString::number(FMaxLineNo));
    if (pnlLineNum->width() != GutterWidth() + 2)
        LayoutBottomBar();
}

// ---------------------------------------------------------------------------------------
// Drawing

const QPixmap& TFrmView::HatchBitmap()
{
    const int side = std::max(1, static_cast<int>(std::lround(lstLines->ItemHeight())) / 2);
    if (side != FHatchSide) {
        QImage img(side, side, QImage::Format_RGB32);
        img.fill(lstLines->palette().color(QPalette::Base));
        // One diagonal from the top-right corner down to the bottom-left one; the tiles join
        // into continuous lines.
        for (int k = 0; k < side; ++k)
            img.setPixelColor(side - 1 - k, k, kSilver);
        FHatchBitmap = QPixmap::fromImage(img);
        FHatchSide = side;
    }
    return FHatchBitmap;
}

void TFrmView::DrawItem(TExListBox& list, QPainter& c, int index, const QRect& band, bool selected)
{
    if (index < 0 || index >= RowCount())
        return;
    const QColor window = list.palette().color(QPalette::Base);
    const QFontMetrics fm(list.font());
    c.fillRect(band, window);
    QColor brush = window;
    QColor pen = list.palette().color(QPalette::Text);
    const std::int32_t lineNo = FLineNos[static_cast<std::size_t>(index)];
    const std::uint8_t kind = FKinds[static_cast<std::size_t>(index)];
    int textStart = 2;
    if (FShowLineNum) {
        const int g = GutterWidth();
        c.fillRect(band, FGutterColor);
        if (lineNo > 0) {
            const QString num = QString::number(lineNo);
            c.setPen(Qt::black);
            c.drawText(g - 2 - fm.horizontalAdvance(num), band.top() + fm.ascent(), num);
        }
        if (selected) {
            brush = kSelectedBack;
            pen = Qt::black;
        } else if (kind != rkSame) {
            brush = kChangedBack;
            pen = kChangedText;
        } else {
            pen = Qt::black;
        }
        c.fillRect(QRect(g - 2, band.top(), band.right() - (g - 2) + 1, band.height()), brush);
        textStart = g;
    }
    const QRect clip(textStart, band.top(), std::max(0, band.right() - textStart + 1), band.height());
    if (kind != rkFiller) {
        c.setClipRect(clip, Qt::IntersectClip);
        c.setPen(pen);
        c.drawText(textStart - FHScrollPos, band.top() + fm.ascent(), ShownText(list.Items()[index]));
    } else if (!selected) {
        c.fillRect(clip, QBrush(HatchBitmap()));
    } else {
        c.fillRect(clip, brush);
    }
}

// ---------------------------------------------------------------------------------------
// Keeping the partner in step

void TFrmView::ListTopIndexChange()
{
    if (FPartner) {
        TExListBox* other = FPartner->lstLines;
        // Detached for the duration, so that nothing echoes back.
        TExListBox::TNotifyEvent saved = std::move(other->OnTopIndexChange);
        other->OnTopIndexChange = nullptr;
        other->SetTopIndex(lstLines->TopIndex());
        const int idx = lstLines->ItemIndex();
        other->SetItemIndex(idx);
        if (idx >= 0 && idx < lstLines->Count()) {
            other->SetSelected(idx, true);
            if (OnLineSelect && idx != FLastSelRow) {
                const QString own = RowText(idx);
                const QString theirs = FPartner->RowText(idx);
                TLineSelectEvent handler = OnLineSelect;
                handler(*this, own, idx);
                if (FPartner && FPartner->OnLineSelect)
                    handler(*FPartner, theirs, idx);
                FLastSelRow = idx;
            }
        }
        other->viewport()->update();
        if (!other->OnTopIndexChange)
            other->OnTopIndexChange = std::move(saved);
    }
    lstLines->viewport()->update();
    if (OnTopChange)
        OnTopChange(*this);
}

void TFrmView::HorzScrolled(int pos)
{
    FHScrollPos = pos;
    if (FPartner) {
        {
            const QSignalBlocker block(FPartner->scrlBarHorz);
            FPartner->scrlBarHorz->setValue(pos);
        }
        FPartner->FHScrollPos = pos;
        FPartner->lstLines->viewport()->update();
    }
    lstLines->viewport()->update();
}
