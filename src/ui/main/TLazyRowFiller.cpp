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
    // Kept here rather than on the rows: a change of a row in the list costs a notification.
    FWaiting.reserve(FRows.size());
    FWaiting.insert(FRows.begin(), FRows.end());
    FillVisible();
    ScheduleSlice();
}

void TLazyRowFiller::Stop()
{
    ++FGeneration;
    FRows.clear();
    FWaiting.clear();
    FNext = 0;
    FFill = nullptr;
}

void TLazyRowFiller::FinishAll()
{
    while (FNext < FRows.size())
        FillRow(FRows[FNext++]);
    Stop();
}

void TLazyRowFiller::FillRow(QTreeWidgetItem* row)
{
    if (FWaiting.erase(row) > 0)
        FFill(row);
}

void TLazyRowFiller::FillVisible()
{
    // Before the list is shown its rows have no places: the slices and the show fill them.
    if (!Pending() || !FList->isVisible())
        return;
    const int height = FList->viewport()->height();
    int left = MaxVisibleRows;
    for (QTreeWidgetItem* row = FList->itemAt(0, 0); row && left > 0; row = FList->itemBelow(row), --left) {
        FillRow(row);
        if (FList->visualItemRect(row).bottom() >= height)
            break;
    }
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
        for (size_t end = std::min(FRows.size(), FNext + SliceRows); FNext < end; ++FNext)
            FillRow(FRows[FNext]);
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
    return QObject::eventFilter(watched, event);
}
