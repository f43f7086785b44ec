// A project's folder tree as it is stored: one line per folder in tree order, the top folder
// (named like the project) first, each line the folder's name behind one TAB per level below
// the top. A folder path names the folders from the top down, each followed by a backslash
// ("Demo\src\"). Folder names compare ignoring the letter case of A-Z.
#pragma once

#include <string>
#include <vector>

class TFolderTreeText {
public:
    using TLines = std::vector<std::string>;

    static int Depth(const std::string& line);
    static std::string NameOf(const std::string& line);
    static bool SameName(const std::string& a, const std::string& b);
    // The names of a folder path ('\' or '/' separated, empty parts dropped).
    static std::vector<std::string> SplitPath(const std::string& path);

    // Line of the child of the folder at line parent with that name, or -1.
    static int FindChild(const TLines& tree, int parent, const std::string& name);
    // Line of the folder with that folder path (its first name must be the top folder's), or -1.
    static int FindPath(const TLines& tree, const std::string& folderPath);
    // The folder path of the folder at line ("Demo\src\").
    static std::string PathOf(const TLines& tree, int line);
    // One past the last line of the folder's sub-tree.
    static int EndOfSubtree(const TLines& tree, int line);
    // Adds a child as the last one of parent; returns its line.
    static int AddChild(TLines& tree, int parent, const std::string& name);
    // Moves the folder at line, with its sub-tree, to be the last child of the folder at
    // line target (which must not lie inside it).
    static void Move(TLines& tree, int line, int target);
};
