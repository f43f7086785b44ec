// The folder tree of tvFiles as the project's folder tree text: one line per node, depth
// first, one TAB of indent per level below the top node (the form TFolderTree::Load reads).
#pragma once

#include <string>
#include <vector>

class QTreeWidget;

class TFolderTreeLines {
public:
    static std::vector<std::string> Lines(const QTreeWidget* tree);
};
