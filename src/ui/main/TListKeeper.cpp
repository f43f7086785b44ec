/*
 * Saves and restores a flat list's selection, current row and scroll position across a refill.
 * Rows are matched by a key stored in column 0 under KeyRole, not by row number. Take records the
 * keys of the selected top-level rows, the current row's key, both scroll values and the key of
 * the first row in view. Restore looks for those keys among the new rows. Rows without a key are
 * never selected, made current or used as the anchor.
 */
#include "ui/main/TListKeeper.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>

void TListKeeper::SetKey(QTreeWidgetItem* row, const QString& key)
{
    row->setData(0, KeyRole, key);
}

QString TListKeeper::KeyOf(const QTreeWidgetItem* row)
{
    return row ? row->data(0, KeyRole).toString() : QString();
}

TListKeeper TListKeeper::Take(const QTreeWidget* list)
{
    TListKeeper kept;
    kept.FTaken = true;
    if (const QItemSelectionModel* model = list->selectionModel()) {
        const QItemSelection selection = model->selection();
        qsizetype rows = 0;
        for (const QItemSelectionRange& range : selection)
            rows += range.parent().isValid() ? 0 : range.height();
        kept.FSelected.reserve(rows);
        for (const QItemSelectionRange& range : selection) {
            if (range.parent().isValid())
                continue;
            for (int row = range.top(); row <= range.bottom(); ++row) {
                const QString key = KeyOf(list->topLevelItem(row));
                if (!key.isEmpty())
                    kept.FSelected.insert(key);
            }
        }
    }
    kept.FCurrent = KeyOf(list->currentItem());
    kept.FVertical = list->verticalScrollBar()->value();
    kept.FHorizontal = list->horizontalScrollBar()->value();
    // A list scrolled to the very top stays there, so that rows put in above the first one
    // show; otherwise the first row in view is the anchor.
    if (kept.FVertical > 0)
        kept.FTop = KeyOf(list->itemAt(QPoint(0, 0)));
    return kept;
}

void TListKeeper::Restore(QTreeWidget* list) const
{
    if (!FTaken)
        return;
    QAbstractItemModel* model = list->model();
    QItemSelectionModel* selectionModel = list->selectionModel();
    const int lastColumn = std::max(1, list->columnCount()) - 1;
    QItemSelection selection;
    QTreeWidgetItem* current = nullptr;
    QTreeWidgetItem* top = nullptr;
    int runStart = -1; // the first row of a run of rows to select
    const int count = list->topLevelItemCount();
    // The loop runs one step past the last row with row set to null, so a run that reaches the end
    // is closed. Selected rows 3, 4, 5 and 9 give the ranges 3–5 and 9–9, each across every
    // column.
    for (int i = 0; i <= count; ++i) {
        QTreeWidgetItem* row = i < count ? list->topLevelItem(i) : nullptr;
        const QString key = KeyOf(row);
        const bool selected = row && !key.isEmpty() && FSelected.contains(key);
        if (selected && runStart < 0)
            runStart = i;
        if (!selected && runStart >= 0) {
            // One range per run, instead of one per row, keeps the selection small for long lists.
            selection.select(model->index(runStart, 0), model->index(i - 1, lastColumn));
            runStart = -1;
        }
        if (!row || key.isEmpty())
            continue;
        // When keys repeat, the first matching row wins.
        if (!current && key == FCurrent)
            current = row;
        if (!top && key == FTop)
            top = row;
    }
    if (selectionModel) {
        if (current)
            selectionModel->setCurrentIndex(list->indexFromItem(current), QItemSelectionModel::NoUpdate);
        if (!selection.isEmpty())
            selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    if (top)
        list->scrollToItem(top, QAbstractItemView::PositionAtTop);
    else
        list->verticalScrollBar()->setValue(FTop.isEmpty() ? 0 : FVertical);
    list->horizontalScrollBar()->setValue(FHorizontal);
    MatchFocusAndSelection(list);
}

void TListKeeper::MatchFocusAndSelection(QTreeWidget* list)
{
    QItemSelectionModel* selectionModel = list->selectionModel();
    if (!selectionModel)
        return;
    const QModelIndex current = selectionModel->currentIndex();
    if (!selectionModel->hasSelection()) {
        // With no selection but a current row, the whole current row is selected.
        if (current.isValid())
            selectionModel->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return;
    }
    // A current row outside the selection moves to the first selected top-level row, so focus and
    // selection agree.
    if (!current.isValid() || !selectionModel->isRowSelected(current.row(), current.parent())) {
        // The first selected row, from the selected ranges (a list of every selected row
        // costs as much as the rows).
        int first = -1;
        for (const QItemSelectionRange& range : selectionModel->selection())
            if (!range.parent().isValid() && (first < 0 || range.top() < first))
                first = range.top();
        if (first >= 0)
            selectionModel->setCurrentIndex(list->model()->index(first, 0), QItemSelectionModel::NoUpdate);
    }
}
