/*
 * Writes the tree out depth first: each node's text after one TAB per level, followed by its
 * children one level deeper. Top-level nodes start at level 0.
 */
#include "ui/main/TFolderTreeLines.h"

#include <QTreeWidget>

namespace {

void AddNode(const QTreeWidgetItem* node, int level, std::vector<std::string>& lines)
{
    lines.push_back(std::string(static_cast<size_t>(level), '\t') + node->text(0).toStdString());
    for (int c = 0; c < node->childCount(); ++c)
        AddNode(node->child(c), level + 1, lines);
}

} // namespace

std::vector<std::string> TFolderTreeLines::Lines(const QTreeWidget* tree)
{
    std::vector<std::string> lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        AddNode(tree->topLevelItem(i), 0, lines);
    return lines;
}
