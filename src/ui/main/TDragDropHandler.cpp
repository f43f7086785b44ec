/*
 * Handles drag-and-drop for the folder tree's viewport and the main window through one event
 * filter. Drags that start in tvFiles or lvFiles are checked with Accepts on every move, and the
 * node under the mouse is highlighted through MarkTarget. On a drop, the move is posted with Later
 * and done by TFileCommands once the drop has ended. A drag from outside that carries local file
 * URLs is accepted on the tree or the window and handed to AddDroppedFiles. FMarked, the
 * highlighted node kept as a persistent index, is the only state between events.
 */
#include "ui/main/TDragDropHandler.h"

#include "ui/main/TFileCommands.h"
#include "ui/main/TFmMain.h"

#include <QDragMoveEvent>
#include <QHeaderView>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <functional>

TDragDropHandler::TDragDropHandler(TFmMain& window, TFileCommands& commands)
    : QObject(&window), FMain(window), FCommands(commands)
{
    QTreeWidget* tree = FMain.tvFiles();
    tree->setDragEnabled(true);
    tree->setAcceptDrops(true);
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    // Drag events arrive at the viewport, not at the tree widget itself, so the filter is put
    // there.
    tree->viewport()->installEventFilter(this);
    QTreeWidget* list = FMain.lvFiles();
    list->setDragEnabled(true);
    // The file list can start drags but takes no drops.
    list->setDragDropMode(QAbstractItemView::DragOnly);
    FMain.setAcceptDrops(true);
    FMain.installEventFilter(this);
}

QStringList TDragDropHandler::DroppedFiles(const QDropEvent* event)
{
    QStringList paths;
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    return paths;
}

bool TDragDropHandler::Accepts(const QObject* source, const QTreeWidgetItem* target) const
{
    if (!target)
        return false;
    const QTreeWidget* tree = FMain.tvFiles();
    const QTreeWidgetItem* selected = tree->currentItem();
    if (source == tree) {
        // The dragged folder is the tree's current node. It cannot be dropped on itself, a
        // top-level node (one without a parent) is never moved, and the target must not already
        // hold a child with the same text.
        return selected && target != selected && selected->parent()
               && !TFileCommands::FindFolderChild(target, selected->text(0));
    }
    if (source == FMain.lvFiles()) {
        const QTreeWidget* list = FMain.lvFiles();
        // File rows need at least one selected row, and the target must differ from the tree's
        // current node.
        return TFmMain::FirstSelected(list) && target != selected;
    }
    return false;
}

void TDragDropHandler::Drop(const QObject* source, QTreeWidgetItem* target)
{
    if (!Accepts(source, target))
        return;
    if (source == FMain.tvFiles())
        FCommands.MoveFolder(FMain.tvFiles()->currentItem(), target);
    else
        FCommands.MoveSelectedFiles(target);
}

QTreeWidgetItem* TDragDropHandler::NodeAt(const QPoint& position) const
{
    // The node of the row under the mouse, also to the right of its text (where the tree's
    // only column may end before the view does).
    QTreeWidget* tree = FMain.tvFiles();
    const int left = tree->header()->sectionViewportPosition(0);
    const int right = left + tree->header()->sectionSize(0) - 1;
    // True only when the column has no width; then no node is hit.
    if (right < left)
        return nullptr;
    // x is clamped into column 0. With the column spanning 0 to 199, a mouse at x = 350 tests x =
    // 199, so the row still counts to the right of its text.
    return tree->itemAt(QPoint(std::clamp(position.x(), left, right), position.y()));
}

void TDragDropHandler::Later(std::function<void()> work)
{
    // A zero timer with this as context runs the work after control returns to the event loop, and
    // drops it if the handler is destroyed first.
    QTimer::singleShot(0, this, std::move(work));
}

void TDragDropHandler::MarkTarget(QTreeWidgetItem* target)
{
    QTreeWidget* tree = FMain.tvFiles();
    QTreeWidgetItem* marked = FMarked.isValid() ? tree->itemFromIndex(FMarked) : nullptr;
    // Nothing changes while the mouse stays over the same node.
    if (marked == target)
        return;
    if (marked) {
        // Clearing the role data restores the view's default colours instead of painting new ones.
        marked->setData(0, Qt::BackgroundRole, QVariant());
        marked->setData(0, Qt::ForegroundRole, QVariant());
    }
    // A persistent index becomes invalid when its node is removed, so a later call then clears
    // nothing.
    FMarked = target ? QPersistentModelIndex(tree->indexFromItem(target)) : QPersistentModelIndex();
    if (target) {
        target->setBackground(0, tree->palette().brush(QPalette::Highlight));
        target->setForeground(0, tree->palette().brush(QPalette::HighlightedText));
    }
}

bool TDragDropHandler::TreeDragEvent(QEvent* event)
{
    QTreeWidget* tree = FMain.tvFiles();
    auto* drop = static_cast<QDropEvent*>(event);
    const QObject* source = drop->source();
    const bool internal = source == tree || source == FMain.lvFiles();
    if (!internal) {
        // Files from outside: the same as a drop on the window.
        const QStringList files = DroppedFiles(drop);
        if (files.isEmpty()) {
            event->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // Only the drop itself adds files; enter and move events are just accepted.
        if (event->type() == QEvent::Drop)
            Later([this, files] { FCommands.AddDroppedFiles(files); });
        return true;
    }

    QTreeWidgetItem* target = NodeAt(drop->position().toPoint());
    switch (event->type()) {
    case QEvent::DragEnter:
        // Entering is always accepted, so that the moves over the nodes are reported.
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        return true;
    case QEvent::DragMove:
        if (Accepts(source, target)) {
            MarkTarget(target);
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
        } else {
            MarkTarget(nullptr);
            drop->ignore();
        }
        return true;
    case QEvent::Drop: {
        MarkTarget(nullptr);
        if (!Accepts(source, target)) {
            drop->ignore();
            return true;
        }
        // Reported as a copy: the view that started the drag removes the dragged items
        // after a move, and the commands below move the nodes and rows themselves.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        const QPersistentModelIndex index(tree->indexFromItem(target));
        const bool fromTree = source == tree;
        // The target is carried as a persistent index and the source as a flag, and both are
        // turned back into objects when the work runs; a node removed meanwhile cancels the move.
        Later([this, index, fromTree] {
            if (!index.isValid())
                return;
            Drop(fromTree ? static_cast<QObject*>(FMain.tvFiles()) : FMain.lvFiles(),
                 FMain.tvFiles()->itemFromIndex(index));
        });
        return true;
    }
    default:
        // Other event types are not handled here and go on to the tree.
        return false;
    }
}

bool TDragDropHandler::WindowDragEvent(QEvent* event)
{
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList files = DroppedFiles(drop);
    if (files.isEmpty()) {
        event->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop)
        Later([this, files] { FCommands.AddDroppedFiles(files); });
    return true;
}

bool TDragDropHandler::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::DragLeave && watched == FMain.tvFiles()->viewport())
        MarkTarget(nullptr);
    const bool dragEvent = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
    if (dragEvent) {
        if (watched == FMain.tvFiles()->viewport())
            return TreeDragEvent(event);
        if (watched == &FMain)
            return WindowDragEvent(event);
    }
    return QObject::eventFilter(watched, event);
}
