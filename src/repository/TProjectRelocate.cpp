// Moving the working paths of a project's files to another folder, for a project whose
// folder was moved, renamed or mounted elsewhere. Only the catalogue changes; no file on
// disk is touched.
#include "repository/TProject.h"

#include "platform/FileHelpers.h"
#include "platform/TPrompter.h"
#include "repository/TProjects.h"
#include "repository/TRepoWrite.h"
#include "repository/WorkingFolders.h"

#include <map>

using namespace platform;

bool TProject::Relocate(const std::string& oldFolder, const std::string& newFolder)
{
    // On the fresh model: another process may have changed the project since the caller looked.
    TRepoWrite write(*this);
    if (write.ProjectGone())
        return false;
    auto refuse = [&](const std::string& text) {
        if (TPrompter* prompter = Owner->Prompter())
            prompter->ShowError("Relocate files", text);
        return false;
    };
    const std::string from = FolderWithoutSlash(oldFolder);
    const std::string to = FolderWithoutSlash(newFolder);
    if (newFolder.empty() || newFolder[0] != '/' || oldFolder.empty() || oldFolder[0] != '/')
        return refuse("The folders must be given as absolute paths: \"" + oldFolder + "\", \"" +
                      newFolder + "\".");
    if (!DirectoryExists(to.empty() ? "/" : to))
        return refuse(PathExists(newFolder) ? "\"" + newFolder + "\" is not a folder."
                                            : "The folder \"" + newFolder + "\" does not exist.");

    // The new paths, and the paths every other file keeps.
    std::map<TpjFile*, std::string> moved;
    for (const auto& file : FFiles)
        if (IsInFolder(file->FileName, from))
            moved[file.get()] = ReplaceFolder(file->FileName, from, to);
    if (moved.empty())
        return refuse("No file of project [" + Name + "] lies in the folder \"" + oldFolder + "\".");
    std::map<std::string, const TProject*> kept;
    for (int32_t p = 0; p < Owner->Count(); ++p) {
        const TProject* project = Owner->Projects(p);
        for (int32_t f = 0; f < project->FileCount(); ++f) {
            TpjFile* file = project->Files(f);
            if (!moved.count(file))
                kept.emplace(file->FileName, project);
        }
    }
    for (const auto& [file, path] : moved) {
        auto held = kept.find(path);
        if (held != kept.end())
            return refuse("The file " + path + " is already in project [" + held->second->Name + "].");
    }

    std::map<TpjFile*, std::string> before;
    for (auto& [file, path] : moved) {
        before[file] = file->FileName;
        file->FileName = path;
    }
    Unindex();
    try {
        Owner->SaveCatalogue();
    } catch (...) {
        // The model keeps matching the catalogue on disk.
        for (const auto& [file, path] : before)
            file->FileName = path;
        Unindex();
        throw;
    }
    return true;
}
