// What a refill of a list keeps: the selected rows, the current row and the scroll position.
// Each row carries a key (KeyRole) that names what it shows (a file, a project, a check-in,
// a folder); after the refill the rows with the same keys are selected and current again,
// and the row that was at the top of the view is at the top again. Rows that are gone are
// simply not there: the rest keep their state.
#pragma once

#include <QSet>
#include <QString>
#include <Qt>

class QTreeWidget;
class QTreeWidgetItem;

class TListKeeper {
public:
    static constexpr int KeyRole = Qt::UserRole + 1;
    static void SetKey(QTreeWidgetItem* row, const QString& key);
    static QString KeyOf(const QTreeWidgetItem* row);

    // Nothing kept: a refill with it leaves the list as filled, scrolled to the top.
    TListKeeper() = default;
    // Notes the state of the list's top-level rows.
    static TListKeeper Take(const QTreeWidget* list);
    // Gives the rows the list holds now the state noted for their keys (one pass over the
    // rows, one selection change).
    void Restore(QTreeWidget* list) const;

    // The row that has the focus is a selected row: with nothing selected, the focused row
    // becomes selected; with rows selected, the focus moves to the first of them when it
    // is elsewhere. So a row never looks selected without the commands seeing it selected.
    static void MatchFocusAndSelection(QTreeWidget* list);

    const QSet<QString>& Selected() const { return FSelected; }
    const QString& Current() const { return FCurrent; }

private:
    bool FTaken = false;
    QSet<QString> FSelected;
    QString FCurrent;
    QString FTop; // the row at the top of the view; empty when scrolled to the very top
    int FVertical = 0;
    int FHorizontal = 0;
};
