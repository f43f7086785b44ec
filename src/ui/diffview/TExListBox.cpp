/*
 * The list keeps its rows either as packed strings (FItems) or as a bare row count that an owner
 * paints through OnDrawItem. FontChanged and Resized pick a whole number of visible rows and a
 * fractional row height that fills the viewport exactly, and ItemRect rounds each band's edges.
 * The first visible row FTopIndex is mirrored in the vertical scroll bar; FSettingScrollBar keeps
 * the list's own scroll bar updates from coming back through ScrollBarMoved. Changes to the items
 * inside BeginUpdate/EndUpdate are batched so that ItemsChanged runs once, at the end.
 */
#include "ui/diffview/TExListBox.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Rounds halves to the even neighbour, as the row geometry has always done.
int RoundEven(double v)
{
    // std::nearbyint follows the current floating-point rounding mode, by default to nearest with
    // ties to even, so 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}

// One notch of a mouse wheel.
constexpr int kWheelNotch = 120;

} // namespace

TExListBox::TExListBox(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // paintEvent fills the exposed area with the Base colour itself, so Qt's own background fill
    // would only be drawn twice.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setRange(0, 0);
    // User drags and clicks on the bar reach Scroll through ScrollBarMoved; the list's own
    // setValue calls are screened out there by FSettingScrollBar.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TExListBox::ScrollBarMoved);
    // Sets the first row height and visible count from the initial font and viewport size.
    FontChanged();
}

// ---------------------------------------------------------------------------------------
// Items

void TExListBox::SetItems(const std::vector<std::string>& lines)
{
    FItems.Clear();
    // A row count of -1 makes the strings the rows again. The first pass sums the bytes, so the
    // store is reserved once before the strings are added.
    FRowCount = -1;
    std::size_t bytes = 0;
    for (const std::string& s : lines)
        bytes += s.size();
    FItems.Reserve(lines.size(), bytes);
    for (const std::string& s : lines)
        FItems.Add(s);
    if (FUpdateCount == 0)
        ItemsChanged();
}

void TExListBox::SetRowCount(int rows)
{
    FItems.Clear();
    // A negative count is taken as zero. The current row and the anchor are dropped when they lie
    // past the new end; the selection flags are resized later, in ItemsChanged.
    FRowCount = std::max(rows, 0);
    if (FItemIndex >= FRowCount)
        FItemIndex = -1;
    if (FAnchor >= FRowCount)
        FAnchor = -1;
    if (FUpdateCount == 0)
        ItemsChanged();
}

void TExListBox::AddItem(std::string_view text)
{
    // Adding a string ends any owner row count; the strings already held stay and become the rows.
    FRowCount = -1;
    FItems.Add(text);
    if (FUpdateCount == 0)
        ItemsChanged();
}

void TExListBox::ClearItems()
{
    FItems.Clear();
    FRowCount = -1;
    if (FUpdateCount == 0)
        ItemsChanged();
}

void TExListBox::BeginUpdate()
{
    ++FUpdateCount;
}

void TExListBox::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the count cannot go negative.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0) {
        // The store is compacted and the list refreshed only when the outermost update ends.
        FItems.Compact();
        ItemsChanged();
    }
}

void TExListBox::ItemsChanged()
{
    const int n = Count();
    // New flags start at zero. shrink_to_fit returns the memory of a list that got shorter.
    FSelected.resize(static_cast<std::size_t>(n));
    FSelected.shrink_to_fit();
    // The span is clipped to the new count; if nothing of it remains, it is reset to the empty
    // span 0..-1. The current row is kept, but the view always returns to the top.
    if (FSelHi >= n)
        FSelHi = n - 1;
    if (FSelLo > FSelHi) {
        FSelLo = 0;
        FSelHi = -1;
    }
    FTopIndex = 0;
    UpdateScrollRange();
    SetScrollPos(0);
    viewport()->update();
}

// ---------------------------------------------------------------------------------------
// Current row, first row, selection

void TExListBox::SetItemIndex(int index)
{
    // An out-of-range index becomes -1, so SetItemIndex(Count()) clears the current row. An
    // unchanged index returns before the selection or the scroll position is touched.
    if (index < -1 || index >= Count())
        index = -1;
    if (index == FItemIndex)
        return;
    ClearSelection();
    FItemIndex = index;
    if (index >= 0)
        SetSelected(index, true);
    // For -1, MakeVisible returns at once, so clearing the current row fires no OnTopIndexChange.
    MakeVisible(index);
    viewport()->update();
}

void TExListBox::SetTopIndex(int index)
{
    // Only the lower bound is enforced here.
    FTopIndex = std::max(index, 0);
    SetScrollPos(FTopIndex);
    viewport()->update();
}

bool TExListBox::Selected(int index) const
{
    // Checked against the flags' size, which can differ from Count() while an update is open.
    return index >= 0 && index < static_cast<int>(FSelected.size()) && FSelected[static_cast<std::size_t>(index)] != 0;
}

void TExListBox::SetSelected(int index, bool on)
{
    if (index < 0 || index >= static_cast<int>(FSelected.size()))
        return;
    FSelected[static_cast<std::size_t>(index)] = on ? 1 : 0;
    // Turning a flag off leaves FSelLo..FSelHi as they are; the span may then be wider than the
    // selected rows, which its rule allows.
    if (on) {
        if (FSelLo > FSelHi) {
            FSelLo = FSelHi = index;
        } else {
            FSelLo = std::min(FSelLo, index);
            FSelHi = std::max(FSelHi, index);
        }
    }
    viewport()->update();
}

void TExListBox::ClearSelection()
{
    // Only the span is cleared, so a one-row selection in a long list costs one write.
    if (FSelLo <= FSelHi)
        std::fill(FSelected.begin() + FSelLo, FSelected.begin() + FSelHi + 1, std::uint8_t(0));
    FSelLo = 0;
    FSelHi = -1;
    viewport()->update();
}

void TExListBox::SelectRange(int from, int to)
{
    // The ends are put in order and clipped: SelectRange(7, -3) with 5 rows gives from 0 to 4.
    // This routine does not repaint; its callers do.
    if (from > to)
        std::swap(from, to);
    from = std::max(from, 0);
    to = std::min(to, Count() - 1);
    if (from > to)
        return;
    std::fill(FSelected.begin() + from, FSelected.begin() + to + 1, std::uint8_t(1));
    if (FSelLo > FSelHi) {
        FSelLo = from;
        FSelHi = to;
    } else {
        FSelLo = std::min(FSelLo, from);
        FSelHi = std::max(FSelHi, to);
    }
}

void TExListBox::MakeVisible(int index)
{
    // Example: top 10, 20 visible rows, index 35 gives a new top of 35 + 1 - 20 = 16, so row 35
    // becomes the last visible row. An index above the top becomes the top row.
    if (index == -1)
        return;
    const int old = FTopIndex;
    if (index < FTopIndex)
        FTopIndex = index;
    else if (index > FTopIndex + FVisibleCount - 1)
        FTopIndex = index + 1 - std::max(FVisibleCount, 1);
    if (FTopIndex != old) {
        // When every row fits, the scroll bar's range is 0..0 and its position is left alone.
        if (Count() > FVisibleCount)
            SetScrollPos(FTopIndex);
        viewport()->update();
    }
    // Fires even when the top did not move, because SetItemIndex relies on this call to report a
    // change of the current row.
    FireTopIndexChange();
}

void TExListBox::FireTopIndexChange()
{
    if (OnTopIndexChange)
        OnTopIndexChange(*this);
}

// ---------------------------------------------------------------------------------------
// Geometry

int TExListBox::ClientHeight() const
{
    return viewport()->height();
}

QRect TExListBox::ItemRect(int index) const
{
    // k counts rows from the top. With a row height of 15.38, row k = 1 spans round(15.38) = 15 to
    // round(30.77) = 31, a band 16 pixels high. Row k = 0 always starts at 0.
    const int k = index - FTopIndex;
    if (k < 0 || k >= FVisibleCount || index >= Count())
        return QRect();
    const int top = k == 0 ? 0 : RoundEven(k * FItemHeight);
    const int bottom = RoundEven((k + 1) * FItemHeight);
    return QRect(0, top, viewport()->width(), bottom - top);
}

int TExListBox::ItemAtPos(int x, int y) const
{
    if (x < 0 || x >= viewport()->width())
        return -1;
    // The band is tested one pixel past its height, so the pixel where two bands meet belongs to
    // the upper row, which is tested first.
    const int last = std::min(FTopIndex + FVisibleCount, Count());
    for (int i = FTopIndex; i < last; ++i) {
        const QRect band = ItemRect(i);
        if (y >= band.top() && y < band.top() + band.height() + 1)
            return i;
    }
    return -1;
}

void TExListBox::FontChanged()
{
    const QFontMetrics fm(font());
    // A row's height is the font height plus any positive leading, and at least 1.
    double h = fm.height() + std::max(0, fm.leading());
    if (h < 1)
        h = 1;
    FFontHeight = h;
    const int ch = ClientHeight();
    // Example: viewport 400, height 15 gives 26 rows of 400 / 26 = 15.38. A viewport shorter than
    // one row gives 0 rows, and the natural height is kept.
    FVisibleCount = ch / std::max(RoundEven(h), 1);
    FItemHeight = FVisibleCount > 0 ? static_cast<double>(ch) / FVisibleCount : h;
    UpdateScrollRange();
    viewport()->update();
}

void TExListBox::Resized()
{
    // The row count follows from the font's own row height, so that passing through a small
    // size while a window is laid out does not leave stretched rows behind.
    const int ch = ClientHeight();
    // Unlike FontChanged, this rounds rather than truncates: 400 / 15 = 26.67 gives 27 rows of
    // 14.81.
    FVisibleCount = RoundEven(ch / FFontHeight);
    FItemHeight = FVisibleCount > 0 ? static_cast<double>(ch) / FVisibleCount : FFontHeight;
    UpdateScrollRange();
    viewport()->update();
}

void TExListBox::UpdateScrollRange()
{
    // The previous flag is saved and restored, so nested calls do not clear it early.
    const bool was = FSettingScrollBar;
    FSettingScrollBar = true;
    QScrollBar* sb = verticalScrollBar();
    // Example: 100 rows with 20 visible gives a range of 0..80; the page step is at least 1, even
    // with no visible rows.
    const int max = Count() > FVisibleCount ? Count() - FVisibleCount : 0;
    sb->setRange(0, max);
    sb->setSingleStep(1);
    sb->setPageStep(std::max(FVisibleCount, 1));
    FSettingScrollBar = was;
}

void TExListBox::SetScrollPos(int pos)
{
    const bool was = FSettingScrollBar;
    FSettingScrollBar = true;
    verticalScrollBar()->setValue(pos);
    FSettingScrollBar = was;
}

// ---------------------------------------------------------------------------------------
// Scrolling

void TExListBox::ScrollBarMoved(int value)
{
    // Only changes the list did not make itself scroll the rows.
    if (!FSettingScrollBar)
        Scroll(scTrack, value);
}

void TExListBox::Scroll(TScrollCode code, int trackPos)
{
    // Example: 100 rows, 20 visible, top 75; a page down gives 95, which is clipped to 100 - 20 =
    // 80. The lower clip to 0 comes last, so a list that fits entirely always scrolls to 0.
    int p = verticalScrollBar()->value();
    switch (code) {
    case scLineUp: p -= 1; break;
    case scLineDown: p += 1; break;
    case scPageUp: p -= FVisibleCount; break;
    case scPageDown: p += FVisibleCount; break;
    case scTrack: p = trackPos; break;
    }
    p = std::min(p, Count() - FVisibleCount);
    p = std::max(p, 0);
    FTopIndex = p;
    viewport()->update();
    // FTopIndex is set before the guarded scroll bar update, and OnTopIndexChange fires on every
    // call, even when p did not change, so a partner list can follow.
    SetScrollPos(p);
    FireTopIndexChange();
}

void TExListBox::scrollContentsBy(int, int)
{
    // The rows are painted from TopIndex; nothing is moved pixel-wise.
}

// ---------------------------------------------------------------------------------------
// Events

void TExListBox::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QColor window = palette().color(QPalette::Base);
    // Only the exposed area is filled, and only rows whose band meets it are drawn.
    p.fillRect(event->rect(), window);
    p.setFont(font());
    const int last = std::min(FTopIndex + FVisibleCount, Count());
    const bool focused = hasFocus();
    for (int i = FTopIndex; i < last; ++i) {
        const QRect band = ItemRect(i);
        if (!band.intersects(event->rect()))
            continue;
        const bool sel = Selected(i);
        // The painter is saved around each row, so clip and pen changes made by OnDrawItem do not
        // reach the focus frame drawn after it.
        p.save();
        if (OnDrawItem) {
            OnDrawItem(*this, p, i, band, sel);
        } else {
            if (sel)
                p.fillRect(band, QColor(187, 255, 187));
            p.setClipRect(band);
            p.setPen(palette().color(QPalette::Text));
            // Rows given by an owner count have no strings; without OnDrawItem, such a row shows
            // only its selection fill.
            if (FRowCount < 0) {
                const std::string_view text = FItems[i];
                p.drawText(band.left() + 1, band.top() + QFontMetrics(font()).ascent(),
                           QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            }
        }
        p.restore();
        // The frame marks the current row only while the list has focus; focusIn and focusOut
        // repaint so that it appears and disappears.
        if (i == FItemIndex && focused) {
            p.setPen(QColor(128, 128, 128));
            p.setBrush(Qt::NoBrush);
            p.drawRect(band.left(), band.top(), band.width() - 1, band.height() - 1);
        }
    }
}

void TExListBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The base class runs first, so the viewport already has its new height when the rows are
    // worked out again.
    Resized();
}

void TExListBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FontChanged();
}

void TExListBox::keyPressEvent(QKeyEvent* event)
{
    // Without a current row, keys go on to the parent.
    if (FItemIndex < 0) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_PageUp: Scroll(scPageUp); break;
    case Qt::Key_PageDown: Scroll(scPageDown); break;
    // Home and End move the view only, not the current row; End asks for Count(), which Scroll
    // clips to the last page.
    case Qt::Key_Home: Scroll(scTrack, 0); break;
    case Qt::Key_End: Scroll(scTrack, Count()); break;
    case Qt::Key_Up:
        // Up and Down go through SetItemIndex: the selection shrinks to the new row, and the row
        // is scrolled into view.
        if (FItemIndex >= 1)
            SetItemIndex(FItemIndex - 1);
        break;
    case Qt::Key_Down:
        if (FItemIndex < Count() - 1)
            SetItemIndex(FItemIndex + 1);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void TExListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Only a left click on a row is handled here; any other press goes to the base class.
    const int r = event->button() == Qt::LeftButton ? ItemAtPos(pos.x(), pos.y()) : -1;
    if (r < 0) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl toggles a row and moves the anchor there. Shift selects anchor..row and keeps the
    // anchor, or only the row when there is no anchor. A plain click selects the row and makes it
    // the anchor.
    if (mods & Qt::ControlModifier) {
        FAnchor = r;
        SetSelected(r, !Selected(r));
    } else if (mods & Qt::ShiftModifier) {
        ClearSelection();
        SelectRange(FAnchor < 0 ? r : FAnchor, r);
    } else {
        ClearSelection();
        SetSelected(r, true);
        FAnchor = r;
    }
    // The clicked row is visible, so it becomes current without MakeVisible; FireTopIndexChange
    // then reports the new current row.
    FItemIndex = r;
    viewport()->update();
    FireTopIndexChange();
    event->accept();
}

void TExListBox::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging needs the left button held and an anchor from a click.
    if (!(event->buttons() & Qt::LeftButton) || FAnchor < 0) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const int r = ItemAtPos(pos.x(), pos.y());
    // Points outside the rows give -1 and are ignored, so a drag does not scroll. Skipping the
    // current row avoids redoing the same range on every move within one row.
    if (r >= 0 && r != FAnchor && r != FItemIndex) {
        ClearSelection();
        SelectRange(FAnchor, r);
        FItemIndex = r;
        viewport()->update();
        FireTopIndexChange();
    }
    event->accept();
}

void TExListBox::wheelEvent(QWheelEvent* event)
{
    const int dy = event->angleDelta().y();
    if (dy == 0) {
        event->ignore();
        return;
    }
    // Fine-grained wheels and touch pads deliver parts of a notch; steps are taken per notch.
    if ((dy > 0) != (FWheelRest > 0))
        FWheelRest = 0;
    FWheelRest += dy;
    const bool page = event->modifiers() & Qt::ControlModifier;
    while (FWheelRest >= kWheelNotch || FWheelRest <= -kWheelNotch) {
        const bool up = FWheelRest > 0;
        FWheelRest += up ? -kWheelNotch : kWheelNotch;
        if (page) {
            Scroll(up ? scPageUp : scPageDown);
        } else {
            for (int k = 0; k < 3; ++k)
                Scroll(up ? scLineUp : scLineDown);
        }
    }
    event->accept();
}

void TExListBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    // Focus changes caused by activating the window or by a popup do not fire OnEnter or OnExit.
    if (OnEnter && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        OnEnter(*this);
}

void TExListBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
    if (OnExit && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        OnExit(*this);
}

void TExListBox::contextMenuEvent(QContextMenuEvent* event)
{
    // Without a menu the event is ignored, so the parent may handle it.
    if (!FPopupMenu) {
        event->ignore();
        return;
    }
    FPopupMenu->exec(event->globalPos());
    event->accept();
}
