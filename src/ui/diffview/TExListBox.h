// The line list of one side of the difference viewer: a scrolling control that keeps its own
// strings and one selection flag per row, paints only the visible rows (normally through
// OnDrawItem), runs its own vertical scroll bar and reports every change of its first
// visible row or current row through OnTopIndexChange, which is what lets two lists scroll
// in step. Rows are stretched so that a whole number of them fills the client height.
#pragma once

#include "ui/diffview/TPackedLines.h"

#include <QAbstractScrollArea>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QPainter;

class TExListBox : public QAbstractScrollArea {
    Q_OBJECT

public:
    // (list, painter of the visible area, row, band of the row, row selected)
    using TDrawItemEvent =
        std::function<void(TExListBox& sender, QPainter& canvas, int index, const QRect& rect, bool selected)>;
    using TNotifyEvent = std::function<void(TExListBox& sender)>;

    // Scroll requests, as a scroll bar or the keys make them.
    enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scTrack };

    explicit TExListBox(QWidget* parent = nullptr);

    // --- Items: the rows' strings. Every change outside BeginUpdate/EndUpdate, and the end of
    // an update, resets the selection flags' size, scrolls to the top and repaints.
    const TPackedLines& Items() const { return FItems; }
    int Count() const { return FRowCount >= 0 ? FRowCount : FItems.Count(); }
    // Rows without strings of their own, for an owner that draws them from its own store
    // (OnDrawItem); Items stays empty. Counts as a change of the items.
    void SetRowCount(int rows);
    void SetItems(const std::vector<std::string>& lines); // copies them
    void AddItem(std::string_view text);
    void ClearItems();
    void ReserveItems(std::size_t lines, std::size_t bytes) { FItems.Reserve(lines, bytes); }
    void BeginUpdate();
    void EndUpdate();

    int ItemIndex() const { return FItemIndex; }
    // On a change: selection cleared, the row selected (unless -1) and brought into view.
    void SetItemIndex(int index);
    int TopIndex() const { return FTopIndex; }
    // Sets the first visible row and the scroll position; does not fire OnTopIndexChange.
    void SetTopIndex(int index);
    int Anchor() const { return FAnchor; }
    int VisibleCount() const { return FVisibleCount; }
    double ItemHeight() const { return FItemHeight; }

    bool Selected(int index) const;
    void SetSelected(int index, bool on);
    void ClearSelection();
    // Every selected row lies in SelectionLow()..SelectionHigh() (an empty span when none is).
    int SelectionLow() const { return FSelLo; }
    int SelectionHigh() const { return FSelHi; }
    // Scrolls row index into view (if needed) and then fires OnTopIndexChange either way.
    void MakeVisible(int index);
    // Row under a point of the client area, -1 if none.
    int ItemAtPos(int x, int y) const;
    // Band of a visible row in client coordinates (empty for a row that is not visible).
    QRect ItemRect(int index) const;
    // The same scroll routine as the scroll bar, the keys and the wheel use.
    void Scroll(TScrollCode code, int trackPos = 0);

    void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }
    QMenu* PopupMenu() const { return FPopupMenu; }

    TDrawItemEvent OnDrawItem;
    TNotifyEvent OnTopIndexChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ItemsChanged();
    void FontChanged();
    void Resized();
    void UpdateScrollRange();
    void SetScrollPos(int pos);
    void ScrollBarMoved(int value);
    void SelectRange(int from, int to);
    void FireTopIndexChange();
    int ClientHeight() const;

    TPackedLines FItems;
    int FRowCount = -1; // rows of an owner-held store; -1 while the strings are the rows
    // One flag per row; FSelLo..FSelHi bounds every row that may be set, so that clearing the
    // selection costs the selected span, not the whole list.
    std::vector<std::uint8_t> FSelected;
    int FSelLo = 0;
    int FSelHi = -1;
    int FItemIndex = -1;
    int FAnchor = -1;
    int FTopIndex = 0;
    int FVisibleCount = 0;
    double FItemHeight = 10.0;
    // Natural row height of the font: the basis of the row count when the list is resized.
    double FFontHeight = 10.0;
    int FUpdateCount = 0;
    int FWheelRest = 0;
    bool FSettingScrollBar = false;
    QMenu* FPopupMenu = nullptr;
};
