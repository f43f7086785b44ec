// Renaming a project.
#include "repository/TProjects.h"

#include "repository/TRepoWrite.h"

bool TProjects::RenameProject(const std::string& oldName, const std::string& newName)
{
    TRepoWrite write(*this);
    // The name is the top folder of the tree text and the first part of every folder path.
    if (newName.empty() || newName.find_first_of("\\\t\r\n") != std::string::npos)
        return false;
    const int32_t index = IndexOf(oldName);
    if (index < 0)
        return false;
    const int32_t other = IndexOf(newName);
    // Finding its own index lets a project change only the letter case of its name.
    if (other >= 0 && other != index)
        return false;
    TProject* project = Projects(index);
    // An identical name is accepted without writing anything.
    if (project->Name == newName)
        return true;
    // The old top folder is taken from the tree when there is one. For example, with Folders[0]
    // "Alpha" and a new name "Beta", a file folder of "Alpha\src" becomes "Beta\src".
    const std::string oldTop = (project->Folders.empty() ? project->Name : project->Folders[0]) + "\\";
    const std::string newTop = newName + "\\";
    project->Name = newName;
    if (project->Folders.empty())
        project->Folders.push_back(newName);
    else
        project->Folders[0] = newName;
    for (int32_t i = 0; i < project->FileCount(); ++i) {
        TpjFile* file = project->Files(i);
        if (file->Folder.compare(0, oldTop.size(), oldTop) == 0)
            file->Folder = newTop + file->Folder.substr(oldTop.size());
    }
    SaveCatalogue();
    return true;
}
