/*
 * Builds the folder tree of tvFiles from TAB-indented lines and converts between nodes and their
 * backslash-ended folder paths. Load keeps the last node of each level in a stack, so each line
 * hangs under the node one level up. NodePath climbs the parents. FindNode, ExpandedPaths and
 * Expand walk the tree breadth first through VisitNodes and compare NodePath strings. NearestNode
 * shortens a path one name at a time until FindNode matches it.
 */
#include "ui/main/TFolderTree.h"

#include "ui/main/TStateImageList.h"

#include <QSet>
#include <QTreeWidget>

QTreeWidgetItem* TFolderTree::Load(QTreeWidget* tree, const std::vector<std::string>& lines)
{
    tree->clear();
    std::vector<QTreeWidgetItem*> parents; // parents[level] = the last node at that level
    QTreeWidgetItem* top = nullptr;
    for (const std::string& line : lines) {
        size_t level = 0;
        while (level < line.size() && line[level] == '\t')
            ++level;
        const QString text = QString::fromStdString(line.substr(level));
        // A line indented more than one level past the line before is cut back. With two nodes in
        // parents, a line of five TABs gets level 2 and hangs under parents[1].
        if (level > parents.size())
            level = parents.size();
        QTreeWidgetItem* node = nullptr;
        if (level == 0) {
            node = new QTreeWidgetItem(tree, QStringList(text));
            // top is only the first top-level node, so only that node gets the top icon. Later
            // top-level lines become its siblings.
            if (!top)
                top = node;
        } else {
            node = new QTreeWidgetItem(parents[level - 1], QStringList(text));
        }
        node->setIcon(0, TStateImageList::NodeIcon(node == top));
        // Resizing and then pushing makes parents[level] the new node and drops deeper levels, so
        // a later line cannot hang under a node of a finished branch.
        parents.resize(level);
        parents.push_back(node);
    }
    return top;
}

QString TFolderTree::NodePath(const QTreeWidgetItem* node)
{
    QString path;
    for (; node; node = node->parent())
        path = node->text(0) + QLatin1Char('\\') + path;
    return path;
}

namespace {

template <typename TVisit>
void VisitNodes(const QTreeWidget* tree, TVisit visit)
{
    // Breadth first: the top-level nodes are queued, then the children of each node as it is
    // taken. A visit that returns false ends the walk.
    QList<QTreeWidgetItem*> open;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        open << tree->topLevelItem(i);
    while (!open.isEmpty()) {
        QTreeWidgetItem* node = open.takeFirst();
        if (!visit(node))
            return;
        for (int c = 0; c < node->childCount(); ++c)
            open << node->child(c);
    }
}

} // namespace

QTreeWidgetItem* TFolderTree::FindNode(const QTreeWidget* tree, const QString& path)
{
    QTreeWidgetItem* found = nullptr;
    // Every NodePath ends in '\', so an empty path can never match a node.
    if (path.isEmpty())
        return found;
    VisitNodes(tree, [&](QTreeWidgetItem* node) {
        if (NodePath(node) == path)
            found = node;
        // Returning false once a node is found stops the walk at the first match in breadth-first
        // order.
        return found == nullptr;
    });
    return found;
}

QTreeWidgetItem* TFolderTree::NearestNode(const QTreeWidget* tree, const QString& path)
{
    QString wanted = path;
    while (!wanted.isEmpty()) {
        if (QTreeWidgetItem* node = FindNode(tree, wanted))
            return node;
        // The folder above: the path without its last name.
        wanted.chop(1);
        // chop removes the trailing '\' and truncate keeps text up to the '\' before it.
        // "Demo\src\" becomes "Demo\". "Demo\" becomes empty, because lastIndexOf gives -1, and
        // that ends the loop.
        wanted.truncate(wanted.lastIndexOf(QLatin1Char('\\')) + 1);
    }
    return nullptr;
}

QStringList TFolderTree::ExpandedPaths(const QTreeWidget* tree)
{
    QStringList paths;
    VisitNodes(tree, [&](QTreeWidgetItem* node) {
        if (node->isExpanded())
            paths << NodePath(node);
        return true;
    });
    return paths;
}

void TFolderTree::Expand(const QTreeWidget* tree, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // A set gives one hash lookup per node instead of a search through the list.
    const QSet<QString> wanted(paths.begin(), paths.end());
    VisitNodes(tree, [&](QTreeWidgetItem* node) {
        if (wanted.contains(NodePath(node)))
            node->setExpanded(true);
        return true;
    });
}
