// Changes of a project's folder tree and of its files' folders, made on the fresh model.
#include "repository/TProject.h"

#include "repository/TFolderTreeText.h"
#include "repository/TProjects.h"
#include "repository/TRepoWrite.h"

#include <unordered_set>

bool TProject::AddFolder(const std::string& parentPath, const std::string& name)
{
    TRepoWrite write(*this);
    if (write.ProjectGone() || name.empty() || name.find_first_of("\\\t\r\n") != std::string::npos)
        return false;
    if (Folders.empty())
        Folders.push_back(Name);
    const int parent = TFolderTreeText::FindPath(Folders, parentPath);
    if (parent < 0 || TFolderTreeText::FindChild(Folders, parent, name) >= 0)
        return false;
    TFolderTreeText::AddChild(Folders, parent, name);
    Owner->SaveCatalogue();
    return true;
}

bool TProject::DeleteFolder(const std::string& folderPath)
{
    TRepoWrite write(*this);
    if (write.ProjectGone())
        return false;
    const int line = TFolderTreeText::FindPath(Folders, folderPath);
    // The top folder stays; a folder that holds files (also in its sub-folders) stays.
    if (line <= 0 || CountFilesInFolder(TFolderTreeText::PathOf(Folders, line)) > 0)
        return false;
    Folders.erase(Folders.begin() + line, Folders.begin() + TFolderTreeText::EndOfSubtree(Folders, line));
    Owner->SaveCatalogue();
    return true;
}

bool TProject::MoveFolder(const std::string& folderPath, const std::string& targetParentPath)
{
    TRepoWrite write(*this);
    if (write.ProjectGone())
        return false;
    const int line = TFolderTreeText::FindPath(Folders, folderPath);
    const int target = TFolderTreeText::FindPath(Folders, targetParentPath);
    if (line <= 0 || target < 0)
        return false;
    if (target >= line && target < TFolderTreeText::EndOfSubtree(Folders, line))
        return false; // not below itself
    const std::string name = TFolderTreeText::NameOf(Folders[static_cast<size_t>(line)]);
    if (TFolderTreeText::FindChild(Folders, target, name) >= 0)
        return false;
    const std::string oldPath = TFolderTreeText::PathOf(Folders, line);
    const std::string newPath = TFolderTreeText::PathOf(Folders, target) + name + "\\";
    TFolderTreeText::Move(Folders, line, target);
    // RenameFolder stores the catalogue; the lock held here keeps both in one write.
    RenameFolder(oldPath, newPath);
    return true;
}

bool TProject::MoveFiles(const std::vector<int32_t>& ids, const std::string& folderPath)
{
    TRepoWrite write(*this, ids);
    if (write.ProjectGone())
        return false;
    const int line = TFolderTreeText::FindPath(Folders, folderPath);
    if (line < 0)
        return false; // another process removed the folder meanwhile
    const std::string path = TFolderTreeText::PathOf(Folders, line);
    const std::unordered_set<int32_t> wanted(write.Ids().begin(), write.Ids().end());
    for (const auto& file : FFiles)
        if (wanted.count(file->Id))
            file->Folder = path;
    Owner->SaveCatalogue();
    return true;
}

bool TProject::RenameVirtualFolder(const std::string& folderPath, const std::string& newName)
{
    TRepoWrite write(*this);
    if (write.ProjectGone() || newName.empty() || newName.find_first_of("\\\t\r\n") != std::string::npos)
        return false;
    const int line = TFolderTreeText::FindPath(Folders, folderPath);
    if (line <= 0)
        return false; // the top folder is named after the project
    const std::string& old = Folders[static_cast<size_t>(line)];
    const int depth = TFolderTreeText::Depth(old);
    if (TFolderTreeText::NameOf(old) == newName)
        return true;
    // Its parent: the nearest line above it one level up.
    int parent = line - 1;
    while (parent > 0 && TFolderTreeText::Depth(Folders[static_cast<size_t>(parent)]) >= depth)
        --parent;
    const int same = TFolderTreeText::FindChild(Folders, parent, newName);
    if (same >= 0 && same != line)
        return false;
    const std::string oldPath = TFolderTreeText::PathOf(Folders, line);
    Folders[static_cast<size_t>(line)] = std::string(static_cast<size_t>(depth), '\t') + newName;
    const std::string newPath = TFolderTreeText::PathOf(Folders, line);
    // RenameFolder stores the catalogue; the lock held here keeps both in one write.
    RenameFolder(oldPath, newPath);
    return true;
}
