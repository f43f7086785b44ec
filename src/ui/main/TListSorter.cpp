/*
 * Sorts a tree list's top-level rows by a clicked column. HeaderClicked chooses the column and
 * direction, notes the selection with TListKeeper, runs Apply and gives the selection back. Fills
 * call Apply alone, which repeats the last choice, or does nothing before any click.
 */
#include "ui/main/TListSorter.h"

#include "ui/main/TFmMain.h"
#include "ui/main/TListKeeper.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

void TListSorter::SetSortValue(QTreeWidgetItem* row, int column, double value)
{
    row->setData(column, SortRole, value);
}

TListSorter::TListSorter(QTreeWidget* list, QObject* parent, TBeforeSort beforeSort)
    : QObject(parent), FList(list), FBeforeSort(std::move(beforeSort))
{
    // Without clickable sections the header emits no sectionClicked; the indicator stays hidden
    // until a first sort.
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(false);
    connect(list->header(), &QHeaderView::sectionClicked, this, &TListSorter::HeaderClicked);
}

void TListSorter::Apply()
{
    if (FColumn < 0)
        return;
    if (FBeforeSort)
        FBeforeSort(FColumn);
    const int column = FColumn;
    const bool descending = FDescending;
    const auto compare = [column](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const QVariant va = a->data(column, SortRole), vb = b->data(column, SortRole);
        // A sort value counts only when both cells carry one; otherwise the pair compares by text.
        if (va.isValid() && vb.isValid()) {
            const double x = va.toDouble(), y = vb.toDouble();
            return x < y ? -1 : y < x ? 1 : 0;
        }
        return QString::compare(a->text(column), b->text(column), Qt::CaseInsensitive);
    };
    // All rows out in one step (one at a time costs a notification each).
    QList<QTreeWidgetItem*> rows = FList->invisibleRootItem()->takeChildren();
    // The stable sort keeps equal rows in fill order; descending only flips the test on c, so
    // folder rows still come first.
    std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        // Folder rows first, whichever way the list is sorted.
        const bool folderA = TFmMain::Payload(a) == -1, folderB = TFmMain::Payload(b) == -1;
        if (folderA != folderB)
            return folderA;
        const int c = compare(a, b);
        return descending ? c > 0 : c < 0;
    });
    FList->addTopLevelItems(rows);
    FList->header()->setSortIndicatorShown(true);
    FList->header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TListSorter::HeaderClicked(int column)
{
    // Clicking column 2 twice gives column 2 ascending, then column 2 descending; a click on
    // another column restarts ascending.
    if (column == FColumn) {
        FDescending = !FDescending;
    } else {
        FColumn = column;
        FDescending = false;
    }
    // Taking the rows out to sort them drops their selection: it is given back after.
    const TListKeeper kept = TListKeeper::Take(FList);
    // Painting stays off until the selection is back, so the list is drawn once.
    FList->setUpdatesEnabled(false);
    Apply();
    kept.Restore(FList);
    FList->setUpdatesEnabled(true);
}
