// Fills the columns of a long list that come from the disk (a file's time and size) a slice
// at a time, so a list of many rows appears at once: the rows in view first and whenever
// the view moves or is resized, the others a slice at a time while the program is idle.
// The rows must stay in the list until Stop (call it before the list is cleared).
#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

class TLazyRowFiller : public QObject {
public:
    // Called for the rows given and for the rows in view, a row possibly more than once: it
    // fills a row that waits and passes over the others. The list's view is updated after
    // each batch of calls.
    using TFill = std::function<void(QTreeWidgetItem* row)>;

    TLazyRowFiller(QTreeWidget* list, QObject* parent);

    // Forgets the rows of an earlier start.
    void Start(std::vector<QTreeWidgetItem*> rows, TFill fill);
    void Stop();
    bool Pending() const { return FNext < FRows.size(); }
    // Fills every row that is still waiting, now.
    void FinishAll();

    // Rows filled per slice while idle, and at most in view.
    static constexpr size_t SliceRows = 500;
    static constexpr int MaxVisibleRows = 300;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* FList;
    std::vector<QTreeWidgetItem*> FRows; // in list order
    size_t FNext = 0;
    TFill FFill;
    unsigned FGeneration = 0;

    void FillVisible();
    void ScheduleSlice();
    void UpdateView();
};
