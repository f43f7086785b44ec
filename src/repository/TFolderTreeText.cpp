/*
 * Walks and edits the TAB-indented folder tree as a flat list of lines: a folder's depth is its
 * count of leading TABs, and its sub-tree is the run of deeper lines right after it. Lookups go
 * from the top line down, child by child, and paths are rebuilt by walking upward to each
 * shallower line. Edits insert or splice whole runs of lines, re-indenting moved lines so each
 * stays one level deeper than its new parent.
 */
#include "repository/TFolderTreeText.h"

#include "repository/AsciiCase.h"

int TFolderTreeText::Depth(const std::string& line)
{
    size_t d = 0;
    while (d < line.size() && line[d] == '\t')
        ++d;
    return static_cast<int>(d);
}

std::string TFolderTreeText::NameOf(const std::string& line)
{
    return line.substr(static_cast<size_t>(Depth(line)));
}

bool TFolderTreeText::SameName(const std::string& a, const std::string& b)
{
    return SameIgnoringAsciiCase(a, b);
}

std::vector<std::string> TFolderTreeText::SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        // Both separators end a name, and repeated or trailing ones give no empty part:
        // "Demo\src\" and "/Demo//src" both give Demo, src.
        if (c == '\\' || c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

int TFolderTreeText::FindChild(const TLines& tree, int parent, const std::string& name)
{
    if (parent < 0 || parent >= static_cast<int>(tree.size()))
        return -1;
    const int d = Depth(tree[static_cast<size_t>(parent)]);
    for (size_t i = static_cast<size_t>(parent) + 1; i < tree.size(); ++i) {
        const int di = Depth(tree[i]);
        if (di <= d)
            break;
        // Only lines exactly one level deeper are direct children; deeper lines are grandchildren,
        // and the first line not deeper than the parent ends the search.
        if (di == d + 1 && SameName(NameOf(tree[i]), name))
            return static_cast<int>(i);
    }
    return -1;
}

int TFolderTreeText::FindPath(const TLines& tree, const std::string& folderPath)
{
    const std::vector<std::string> parts = SplitPath(folderPath);
    if (tree.empty() || parts.empty() || !SameName(NameOf(tree[0]), parts[0]))
        return -1;
    int line = 0;
    for (size_t i = 1; i < parts.size() && line >= 0; ++i)
        line = FindChild(tree, line, parts[i]);
    return line;
}

std::string TFolderTreeText::PathOf(const TLines& tree, int line)
{
    std::vector<std::string> names;
    int depth = Depth(tree[static_cast<size_t>(line)]) + 1;
    for (int i = line; i >= 0; --i) {
        const int d = Depth(tree[static_cast<size_t>(i)]);
        // Walking upward, each line shallower than the last one taken is the next ancestor; e.g.
        // from "\t\tlib" under "\tsrc" under "Demo" the names gathered are lib, src, Demo,
        // reversed into "Demo\src\lib\".
        if (d < depth) {
            names.push_back(NameOf(tree[static_cast<size_t>(i)]));
            depth = d;
        }
        if (d == 0)
            break;
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        path += *it + "\\";
    return path;
}

int TFolderTreeText::EndOfSubtree(const TLines& tree, int line)
{
    const int d = Depth(tree[static_cast<size_t>(line)]);
    size_t end = static_cast<size_t>(line) + 1;
    while (end < tree.size() && Depth(tree[end]) > d)
        ++end;
    return static_cast<int>(end);
}

int TFolderTreeText::AddChild(TLines& tree, int parent, const std::string& name)
{
    const int d = Depth(tree[static_cast<size_t>(parent)]);
    const int at = EndOfSubtree(tree, parent);
    // Inserting at the end of the parent's sub-tree makes the new folder its last child.
    tree.insert(tree.begin() + at, std::string(static_cast<size_t>(d + 1), '\t') + name);
    return at;
}

void TFolderTreeText::Move(TLines& tree, int line, int target)
{
    const int end = EndOfSubtree(tree, line);
    TLines moved(tree.begin() + line, tree.begin() + end);
    // One shift re-indents the whole run, e.g. a folder at depth 3 moved under a target at depth 0
    // gets shift -2, and its descendants keep their depth relative to it.
    const int shift = Depth(tree[static_cast<size_t>(target)]) + 1 - Depth(moved.front());
    for (std::string& l : moved) {
        const int d = Depth(l) + shift;
        l = std::string(static_cast<size_t>(d), '\t') + NameOf(l);
    }
    tree.erase(tree.begin() + line, tree.begin() + end);
    // Erasing the run moves every later line up by its length, so a target after it is adjusted
    // before its sub-tree end is found.
    if (target > line)
        target -= end - line;
    const int at = EndOfSubtree(tree, target);
    tree.insert(tree.begin() + at, moved.begin(), moved.end());
}
