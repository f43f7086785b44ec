// Dragging and dropping in the main window. Folders dragged in the folder tree tvFiles and
// file rows dragged from lvFiles can be dropped on a node of tvFiles (the node under the
// mouse is the target); files dragged from the desktop (file URLs) can be dropped anywhere
// on the window. A drag's source control is the drag's own source (QDrag::source()).
#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QStringList>

#include <functional>

class QDropEvent;
class QPoint;
class QTreeWidgetItem;
class TFileCommands;
class TFmMain;

class TDragDropHandler : public QObject {
    Q_OBJECT
public:
    // Makes tvFiles and lvFiles drag sources, tvFiles and the window drop targets.
    TDragDropHandler(TFmMain& window, TFileCommands& commands);

    // Whether a drag from source (tvFiles or lvFiles) may be dropped on target.
    bool Accepts(const QObject* source, const QTreeWidgetItem* target) const;
    // Performs such a drop (after asking the user).
    void Drop(const QObject* source, QTreeWidgetItem* target);

    // The local files of a drop from outside the program; empty when it holds none.
    static QStringList DroppedFiles(const QDropEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TreeDragEvent(QEvent* event);
    bool WindowDragEvent(QEvent* event);
    // The commands run once the drop itself has ended (they show modal boxes).
    void Later(std::function<void()> work);
    // The node whose row is at a point of the tree's viewport, or null.
    QTreeWidgetItem* NodeAt(const QPoint& position) const;
    // Shows the node a drop would go to (null: none) as highlighted.
    void MarkTarget(QTreeWidgetItem* target);

    TFmMain& FMain;
    TFileCommands& FCommands;
    QPersistentModelIndex FMarked;
};
