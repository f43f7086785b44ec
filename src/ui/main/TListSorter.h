// Sorting a list by a click on a column's header: the first click sorts by that column
// ascending, the next one reverses it; the header shows the sort indicator. Cells compare by
// their sort value when they carry one (times, sizes, numbers), else by their text ignoring
// letter case. Rows whose payload is -1 (folder rows) stay before the others. A list that
// was never clicked keeps the order it is filled in.
#pragma once

#include <QObject>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

class TListSorter : public QObject {
    Q_OBJECT
public:
    static constexpr int SortRole = Qt::UserRole + 2;
    // The sort value of a cell.
    static void SetSortValue(QTreeWidgetItem* row, int column, double value);

    // Called before the rows are sorted by a column (to complete cells filled later).
    using TBeforeSort = std::function<void(int column)>;
    TListSorter(QTreeWidget* list, QObject* parent, TBeforeSort beforeSort = nullptr);

    int Column() const { return FColumn; } // -1: not sorted
    bool Descending() const { return FDescending; }
    // Sorts the rows as chosen; nothing when the list was never sorted. For fills, before
    // the selection is given back.
    void Apply();
    // What a click on a header does.
    void HeaderClicked(int column);

private:
    QTreeWidget* FList;
    TBeforeSort FBeforeSort;
    int FColumn = -1;
    bool FDescending = false;
};
