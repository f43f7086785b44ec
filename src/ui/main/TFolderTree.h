// The folder tree of a project in the tree view tvFiles: loaded from the project's folder
// tree text (one line per folder, depth first, one TAB per level below the top folder), and
// the folder path of a node (the texts from the top node down, each followed by '\').
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

class TFolderTree {
public:
    // Clears the tree and loads the lines; returns the top node (null when there are none).
    // A line indented deeper than one level below the line before hangs under the deepest
    // node there is.
    static QTreeWidgetItem* Load(QTreeWidget* tree, const std::vector<std::string>& lines);
    // "Demo\src\" for the node src under the top node Demo; empty for no node.
    static QString NodePath(const QTreeWidgetItem* node);
    // The node of a folder path, or null.
    static QTreeWidgetItem* FindNode(const QTreeWidget* tree, const QString& path);
    // The node of a folder path or, when the tree no longer holds it, of the nearest folder
    // above it that it holds; null when there is none.
    static QTreeWidgetItem* NearestNode(const QTreeWidget* tree, const QString& path);
    // The folder paths of the expanded nodes, and expanding the nodes of such paths.
    static QStringList ExpandedPaths(const QTreeWidget* tree);
    static void Expand(const QTreeWidget* tree, const QStringList& paths);
};
