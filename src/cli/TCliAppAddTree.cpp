// quarvel-cli add -r [--folder PATH] DIR...: every file below each folder joins the current
// project, the folder and its sub-folders becoming virtual folders of the same names.
#include "cli/TCliApp.h"

#include "repository/TAddReport.h"
#include "repository/TFolderTreeText.h"
#include "repository/TProjects.h"

#include <ostream>

TProject* TCliApp::ProjectWithFolder(const std::string& folder, std::string& path)
{
    TProject* project = CurrentProject();
    if (!project)
        return nullptr;
    if (project->Folders.empty()) {
        Fail("project [" + project->Name + "] has no folder tree");
        return nullptr;
    }
    // The top folder, then each named sub-folder, which must exist.
    int node = 0;
    for (const auto& part : TFolderTreeText::SplitPath(folder)) {
        node = TFolderTreeText::FindChild(project->Folders, node, part);
        if (node < 0) {
            Fail("project [" + project->Name + "] has no folder " + folder + " (make it with mkdir)");
            return nullptr;
        }
    }
    path = TFolderTreeText::PathOf(project->Folders, node); // the folders' own letter case
    return project;
}

int TCliApp::AddTree(const std::string& folder, const Args& folders)
{
    if (folders.empty())
        return Usage("add -r needs at least one folder");
    std::string folderPath;
    TProject* project = ProjectWithFolder(folder, folderPath);
    if (!project)
        return 1;

    TAddReport report;
    for (const std::string& f : folders)
        project->AddFolderTree(AbsolutePath(f), folderPath, report);
    Out << report.Added << " files added";
    if (report.AlreadyHeld > 0)
        Out << ", " << report.AlreadyHeld << " already in a project";
    Out << '\n';
    if (report.Failed.Empty())
        return 0;
    for (const std::string& line : report.Failed.Lines())
        Err << "quarvel-cli: not added: " << TCliPrompter::TerminalText(line) << '\n';
    return 1;
}
