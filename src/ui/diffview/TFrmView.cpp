/*
 * Builds one side of the comparison and paints its rows. A read-only title box sits on top, the
 * line list in the middle and a bottom bar holds the line-number panel and the horizontal scroll
 * bar; LayoutControls places them on every resize or style change. The list paints nothing itself:
 * each row goes through DrawItem, which takes line numbers, side kinds, text and intraline marks
 * from the shared row store (not owned) for side FSide, and Reload must follow any change to the
 * store's rows. ListTopIndexChange and HorzScrolled copy this side's first row, current row and
 * horizontal offset to the partner, muting the partner's own handlers so nothing echoes back.
 */
#include "ui/diffview/TFrmView.h"

#include "ui/diffview/TDiffColors.h"
#include "ui/diffview/TDiffSyntax.h"
#include "ui/diffview/TExListBox.h"
#include "ui/diffview/TShownLine.h"

#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// Fixed heights of the title strip and the bottom bar; the line list gets whatever height is left
// between them.
constexpr int kTitleHeight = 25;
constexpr int kBottomHeight = 23;
const QColor kSilver(192, 192, 192);

// Courier New at 9 points when it is installed, otherwise the system fixed font at 9 points;
// FCharWidth is measured from this font and becomes the scroll step.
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

} // namespace

TFrmView::TFrmView(QWidget* parent) : QFrame(parent)
{
    pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    edtFileName = new QLineEdit(pnl1);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    edtFileName->setReadOnly(true);
    {
        // The read-only title box gets a silver background through its palette's Base role.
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

    // Every row is painted by DrawItem; the list only decides which rows are visible and which is
    // selected.
    lstLines->OnDrawItem = [this](TExListBox& list, QPainter& c, int index, const QRect& band, bool selected) {
        DrawItem(list, c, index, band, selected);
    };
    lstLines->OnTopIndexChange = [this](TExListBox&) { ListTopIndexChange(); };
    // Focus changes only the gutter colour (see GutterColor), so entering or leaving the list
    // repaints the viewport.
    lstLines->OnEnter = [this](TExListBox&) {
        FFocused = true;
        lstLines->viewport()->update();
    };
    lstLines->OnExit = [this](TExListBox&) {
        FFocused = false;
        lstLines->viewport()->update();
    };
    connect(scrlBarHorz, &QScrollBar::valueChanged, this, &TFrmView::HorzScrolled);
    // The filter catches resizes of the list's viewport (see eventFilter).
    lstLines->viewport()->installEventFilter(this);

    // Width of 'W', at least 1, so that the step sizes are never zero; UpdateHorzRange later
    // replaces the page step with the visible text width.
    FCharWidth = std::max(1, QFontMetrics(lstLines->font()).horizontalAdvance(QLatin1Char('W')));
    scrlBarHorz->setRange(0, 0);
    scrlBarHorz->setSingleStep(FCharWidth);
    scrlBarHorz->setPageStep(FCharWidth * 8);
    UpdateGutter();
    LayoutControls();
}

TFrmView::~TFrmView()
{
    // The partner's link is cleared only when it points back here. The list callbacks capture
    // this, so they are dropped before the frame goes away.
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
    // Cursor at position 0 keeps the start of a long title visible.
    edtFileName->setCursorPosition(0);
}

// ---------------------------------------------------------------------------------------
// The row store

void TFrmView::SetDocument(const TDiffDocument* document, int side)
{
    Doc = document;
    FSide = side;
    Reload();
}

void TFrmView::Reload()
{
    // Forgetting the last reported row makes the next selection report OnLineSelect even if its
    // index is unchanged.
    FLastSelRow = -1;
    lstLines->SetRowCount(RowCount());
    UpdateGutter();
    UpdateHorzRange();
}

void TFrmView::SetSyntax(TDiffSyntax* syntax)
{
    Syntax = syntax;
    lstLines->viewport()->update();
}

void TFrmView::SetTabWidth(int columns)
{
    // Clamped to at least 1 column; the expansion in RowText and DrawLine divides the line into
    // stops of this width.
    FTabWidth = std::max(columns, 1);
    lstLines->viewport()->update();
}

void TFrmView::SetTextWidth(int pixels)
{
    FTextWidth = std::max(pixels, 0);
    UpdateHorzRange();
}

QString TFrmView::RowText(int index) const
{
    // Empty for no store or an index outside 0..RowCount()-1.
    if (!Doc || index < 0 || index >= RowCount())
        return QString();
    return TShownLine::Expand(Doc->RowLine(FSide, index), FTabWidth);
}

QColor TFrmView::GutterColor() const
{
    // Colours are derived from the list's current palette on every call, so a palette change takes
    // effect on the next paint.
    const TDiffColors colors = TDiffColors::For(lstLines->palette());
    return FFocused ? colors.GutterFocused : colors.Gutter;
}

// ---------------------------------------------------------------------------------------
// Other operations

void TFrmView::SetShowLineNum(bool on)
{
    // An unchanged setting returns without repainting.
    if (on == FShowLineNum)
        return;
    FShowLineNum = on;
    lstLines->viewport()->update();
}

int TFrmView::GutterWidth() const
{
    // Example: MaxLineNo 1234 gives the advance of "1234" plus 2 pixels; with no store the text is
    // "0".
    return QFontMetrics(lstLines->font()).horizontalAdvance(QString::number(MaxLineNo())) + 2;
}

void TFrmView::GotoLine(int lineNo)
{
    // RowOfLine gives -1 when no row carries the line, which leaves the selection alone.
    const int row = Doc ? Doc->RowOfLine(FSide, lineNo) : -1;
    if (row >= 0)
        lstLines->SetItemIndex(row);
}

void TFrmView::SaveToFile(const std::string& fileName) const
{
    struct stat st {};
    // An existing file whose owner-write bit is clear gets that bit added, keeping its other
    // permission bits (mode & 07777); a failed chmod surfaces as the open failure below.
    if (::stat(fileName.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR))
        ::chmod(fileName.c_str(), (st.st_mode & 07777) | S_IWUSR);

    QFile f(QString::fromStdString(fileName));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Cannot create file \"" + fileName + "\". " + f.errorString().toStdString());
    // Without a store an empty file is written.
    const std::string empty;
    const std::string& text = Doc ? Doc->Text(FSide) : empty;
    // A short write or a failed flush throws, with Qt's error string appended.
    bool ok = f.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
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
    // The edit box is at most the title height and centred in it: a size hint of 21 puts it at y
    // 2.
    const int eh = std::min(kTitleHeight, edtFileName->sizeHint().height());
    edtFileName->setGeometry(0, (kTitleHeight - eh) / 2, w, eh);
    // Example: a contents height of 300 gives the list 300 - 25 - 23 = 252 pixels, with the bottom
    // bar directly under it.
    const int listH = std::max(0, r.height() - kTitleHeight - kBottomHeight);
    lstLines->setGeometry(r.left(), r.top() + kTitleHeight, w, listH);
    pnlLBottom->setGeometry(r.left(), r.top() + kTitleHeight + listH, w, kBottomHeight);
    LayoutBottomBar();
    UpdateHorzRange();
}

void TFrmView::LayoutBottomBar()
{
    const int w = pnlLBottom->width();
    // The scroll bar is at most 21 pixels high and centred one pixel low: a height of 17 puts its
    // top at (23 - 17) / 2 + 1 = 4.
    const int sbH = std::min(scrlBarHorz->sizeHint().height(), kBottomHeight - 2);
    const int sbTop = (kBottomHeight - sbH) / 2 + 1;
    // GutterWidth + 2 is also the width UpdateGutter compares against to decide whether the bar
    // needs laying out again.
    const int numW = GutterWidth() + 2;
    // The number panel is one pixel higher than the scroll bar and starts one pixel above it.
    pnlLineNum->setGeometry(0, sbTop - 1, numW, sbH + 1);
    scrlBarHorz->setGeometry(numW + 1, sbTop, std::max(0, w - numW - 1), sbH);
}

void TFrmView::UpdateHorzRange()
{
    // Signals are blocked so that clamping the value while the range changes does not run
    // HorzScrolled.
    const QSignalBlocker block(scrlBarHorz);
    // The widest line of either side, plus room for the gutter and a little beyond the end.
    const int textArea = lstLines->viewport()->width() - (FShowLineNum ? GutterWidth() : 2);
    scrlBarHorz->setRange(0, std::max(0, FTextWidth + 2 * FCharWidth - textArea));
    scrlBarHorz->setPageStep(std::max(FCharWidth, textArea));
}

void TFrmView::UpdateGutter()
{
    // The panel shows the largest line number of this side; the bar is laid out again only when
    // the gutter width changed.
    pnlLineNum->setText(QString::number(MaxLineNo()));
    if (pnlLineNum->width() != GutterWidth() + 2)
        LayoutBottomBar();
}

// ---------------------------------------------------------------------------------------
// Drawing

const QPixmap& TFrmView::HatchBitmap()
{
    // Tile side is half the item height (at least 1): a height of 15 gives 7. The tile is rebuilt
    // only when that side or the Base colour changed.
    const int side = std::max(1, static_cast<int>(std::lround(lstLines->ItemHeight())) / 2);
    const QColor base = lstLines->palette().color(QPalette::Base);
    if (side != FHatchSide || base.rgb() != FHatchBack) {
        QImage img(side, side, QImage::Format_RGB32);
        img.fill(base);
        // One diagonal from the top-right corner down to the bottom-left one; the tiles join
        // into continuous lines.
        const QColor line = TDiffColors::For(lstLines->palette()).Hatch;
        // Pixel (side-1-k, k) for each k runs from the top-right corner to the bottom-left one.
        for (int k = 0; k < side; ++k)
            img.setPixelColor(side - 1 - k, k, line);
        FHatchBitmap = QPixmap::fromImage(img);
        FHatchSide = side;
        FHatchBack = base.rgb();
    }
    return FHatchBitmap;
}

void TFrmView::DrawItem(TExListBox& list, QPainter& c, int index, const QRect& band, bool selected)
{
    if (index < 0 || index >= RowCount())
        return;
    const TDiffColors colors = TDiffColors::For(list.palette());
    const QColor base = list.palette().color(QPalette::Base);
    const TDiffDocument::TSideKind kind = Kind(index);
    QColor back = colors.Background(kind, FSide, base);
    // Own and changed rows keep their kind colour when selected and get a frame instead; the other
    // kinds take the selection tint, and a selected filler row loses its hatching.
    const bool kindColour = kind == TDiffDocument::skOwn || kind == TDiffDocument::skChanged;
    if (selected)
        back = kindColour ? back : colors.Selected(back);
    c.fillRect(band, back);
    const QFontMetrics fm(list.font());
    int textStart = 2;
    if (FShowLineNum) {
        const int g = GutterWidth();
        // The gutter strip is g - 2 wide and the number ends at its right edge; filler rows (line
        // number 0) show none.
        c.fillRect(QRect(band.left(), band.top(), g - 2, band.height()), GutterColor());
        const int lineNo = LineNo(index);
        if (lineNo > 0) {
            const QString num = QString::number(lineNo);
            c.setPen(colors.GutterText);
            c.drawText(g - 2 - fm.horizontalAdvance(num), band.top() + fm.ascent(), num);
        }
        textStart = g;
    }
    // Text is clipped to start after the gutter (or the 2-pixel margin), so scrolled text never
    // paints over the numbers.
    const QRect clip(textStart, band.top(), std::max(0, band.right() - textStart + 1), band.height());
    if (kind != TDiffDocument::skFiller) {
        c.save();
        c.setClipRect(clip, Qt::IntersectClip);
        // The horizontal offset shifts the line's start left by FHScrollPos pixels.
        DrawLine(c, index, textStart - FHScrollPos, band.top() + fm.ascent(), band, list.palette().color(QPalette::Text));
        c.restore();
    } else if (!selected) {
        c.fillRect(clip, QBrush(HatchBitmap()));
    }
    if (selected && kindColour) {
        // A frame in the selection colour around a selected difference row.
        c.setPen(QPen(colors.Highlight, 2));
        c.setBrush(Qt::NoBrush);
        c.drawRect(QRectF(clip).adjusted(1, 1, -1, -1));
    }
}

void TFrmView::DrawLine(QPainter& c, int index, int x, int baseline, const QRect& band, const QColor& pen)
{
    const std::string_view line = Doc->RowLine(FSide, index);
    const TDiffDocument::TSideKind kind = Kind(index);
    const bool syntax = Syntax && Syntax->Active();
    const std::vector<TTextSpan>* marks = nullptr;
    if (kind == TDiffDocument::skChanged) {
        const TIntralineMarks& m = Doc->Marks(index);
        marks = FSide == 0 ? &m.Left : &m.Right;
    }
    // Fast path: with no syntax and no marked spans the whole expanded line is drawn in one call.
    if (!syntax && (!marks || marks->empty())) {
        c.setPen(pen);
        c.drawText(x, baseline, TShownLine::Expand(line, FTabWidth));
        return;
    }
    // Shown is the expanded text; Marked and RawIndex hold, for each shown unit, its mark flag and
    // its index in the unexpanded Raw line.
    const TShownLine shown = TShownLine::Make(line, FTabWidth, marks);
    // The format of every unit of the unexpanded line.
    std::vector<int> formatOf;
    if (syntax) {
        std::vector<THighlightTokenizer::Run> runs;
        // The callback returns any line of this side by number as a QString.
        Syntax->Runs(FSide, LineNo(index), shown.Raw,
                     [this](int n) {
                         const std::string_view l = Doc->Line(FSide, n);
                         return QString::fromUtf8(l.data(), static_cast<qsizetype>(l.size()));
                     },
                     runs);
        // Units that no run covers keep -1 (no format), and runs reaching past the line's end are
        // cut at its length.
        formatOf.assign(static_cast<std::size_t>(shown.Raw.size()), -1);
        for (const THighlightTokenizer::Run& r : runs)
            for (int k = r.Start; k < r.Start + r.Length && k < static_cast<int>(formatOf.size()); ++k)
                formatOf[static_cast<std::size_t>(k)] = r.Format;
    }
    const QColor strong = TDiffColors::For(lstLines->palette()).Strong(kind, FSide);
    const QFont baseFont = c.font();
    const int right = band.right();
    const qsizetype n = shown.Shown.size();
    qsizetype i = 0;
    // Each piece is the longest stretch of shown units with the same mark flag and, when syntax is
    // on, the same format: "ab" unmarked followed by "c" marked makes two pieces. Drawing stops
    // once x passes the band's right edge.
    while (i < n && x <= right) {
        const std::uint8_t marked = shown.Marked[static_cast<std::size_t>(i)];
        const int format = syntax ? formatOf[static_cast<std::size_t>(shown.RawIndex[static_cast<std::size_t>(i)])] : -1;
        qsizetype j = i + 1;
        while (j < n && shown.Marked[static_cast<std::size_t>(j)] == marked &&
               (!syntax || formatOf[static_cast<std::size_t>(shown.RawIndex[static_cast<std::size_t>(j)])] == format))
            ++j;
        // Never end a piece inside a surrogate pair.
        if (j < n && shown.Shown[j].isLowSurrogate())
            ++j;
        const QString piece = shown.Shown.mid(i, j - i);
        QFont font = baseFont;
        if (format >= 0) {
            font.setBold(Syntax->Bold(format));
            font.setItalic(Syntax->Italic(format));
        }
        // Width is measured with the piece's own font, since bold or italic changes the advance.
        const int w = QFontMetrics(font).horizontalAdvance(piece);
        // Pieces wholly left of x 0 are not drawn, but x still advances by their width.
        if (x + w >= 0) {
            if (marked)
                c.fillRect(QRect(x, band.top(), w, band.height()), strong);
            QColor fore = format >= 0 ? Syntax->Fore(format) : QColor();
            c.setFont(font);
            c.setPen(fore.isValid() ? fore : pen);
            c.drawText(x, baseline, piece);
        }
        x += w;
        i = j;
    }
    c.setFont(baseFont);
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
            // This side's handler reports both sides: once with the own text, then for the partner
            // with the partner's text if the partner has a handler. Comparing with FLastSelRow
            // skips reports when only the top row moved.
            if (OnLineSelect && idx != FLastSelRow) {
                const QString own = RowText(idx);
                const QString theirs = FPartner->RowText(idx);
                // The handler runs from a copy, so it may reassign OnLineSelect while it runs.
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
    // OnTopChange fires after both lists have taken the new position.
    if (OnTopChange)
        OnTopChange(*this);
}

void TFrmView::HorzScrolled(int pos)
{
    FHScrollPos = pos;
    if (FPartner) {
        {
            // Blocked so that moving the partner's bar does not run the partner's HorzScrolled
            // back into this side.
            const QSignalBlocker block(FPartner->scrlBarHorz);
            FPartner->scrlBarHorz->setValue(pos);
        }
        FPartner->FHScrollPos = pos;
        FPartner->lstLines->viewport()->update();
    }
    lstLines->viewport()->update();
}
