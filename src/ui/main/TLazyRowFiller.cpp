/*
 * Fills rows through the caller's fill function in two ways. FillVisible fills the rows on screen
 * whenever the scroll bar moves or the viewport is shown or resized. ScheduleSlice fills SliceRows
 * rows in list order on each zero-delay timer tick. FNext marks the next row for the slices. Stop
 * raises FGeneration, so a tick already queued finds itself stale and does nothing.
 */
#include "ui/main/TLazyRowFiller.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

TLazyRowFiller::TLazyRowFiller(QTreeWidget* list, QObject* parent) : QObject(parent), FList(list)
{
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FillVisible(); });
    list->viewport()->installEventFilter(this);
}

void TLazyRowFiller::Start(std::vector<QTreeWidgetItem*> rows, TFill fill)
{
    Stop();
    FRows = std::move(rows);
    FFill = std::move(fill);
    FillVisible();
    ScheduleSlice();
}

void TLazyRowFiller::Stop()
{
    ++FGeneration;
    FRows.clear();
    FNext = 0;
    FFill = nullptr;
}

void TLazyRowFiller::FinishAll()
{
    if (!Pending())
        return;
    while (FNext < FRows.size())
        FFill(FRows[FNext++]);
    Stop();
    UpdateView();
}

void TLazyRowFiller::UpdateView()
{
    FList->viewport()->update();
}

void TLazyRowFiller::FillVisible()
{
    // Before the list is shown its rows have no places: the slices and the show fill them.
    if (!Pending() || !FList->isVisible())
        return;
    const int height = FList->viewport()->height();
    int left = MaxVisibleRows;
    // Starts at the row at the top of the viewport and walks down until a row reaches the bottom
    // edge, MaxVisibleRows rows are done, or no rows are left.
    for (QTreeWidgetItem* row = FList->itemAt(0, 0); row && left > 0; row = FList->itemBelow(row), --left) {
        FFill(row);
        if (FList->visualItemRect(row).bottom() >= height)
            break;
    }
    UpdateView();
}

void TLazyRowFiller::ScheduleSlice()
{
    if (!Pending())
        return;
    const unsigned generation = FGeneration;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != FGeneration)
            return;
        FillVisible();
        // With 1200 rows, the ticks fill 0–499, 500–999 and 1000–1199, then call Stop.
        for (size_t end = std::min(FRows.size(), FNext + SliceRows); FNext < end; ++FNext)
            FFill(FRows[FNext]);
        if (Pending())
            ScheduleSlice();
        else
            Stop();
    });
}

bool TLazyRowFiller::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        FillVisible();
    // The filter never consumes an event; every event goes on to the list.
    return QObject::eventFilter(watched, event);
}
