// Adding a whole folder from disk: its files, with its sub-folders mirrored as virtual folders.
#include "repository/TProject.h"

#include "platform/EFileError.h"
#include "repository/TAddReport.h"
#include "repository/TFolderTreeText.h"
#include "repository/TProjects.h"
#include "repository/TRepoWrite.h"
#include "repository/TWorkingFileIndex.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// One folder found on disk: its names below the folder added ("" for that folder itself)
// and its files, both in name order.
struct TScannedFolder {
    std::vector<std::string> Names;
    std::vector<std::string> Files;
};

bool UsableFolderName(const std::string& name)
{
    return !name.empty() && name.find_first_of("\\\t\r\n") == std::string::npos;
}

bool IsInside(const std::string& path, const std::string& folder)
{
    return !folder.empty() && (path + "/").compare(0, folder.size(), folder) == 0;
}

// Walks the folder depth-first without following links. Folders are listed before the
// folders below them, so that every parent exists when a child is made.
void Scan(const fs::path& folder, std::vector<std::string> names, const std::string& programFolder,
          std::vector<TScannedFolder>& found, TFailureList& failed)
{
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::none, error);
    if (error) {
        failed.Add(folder.string(), error.message());
        return;
    }
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : it) {
        const fs::file_status status = entry.symlink_status(error);
        if (error) {
            failed.Add(entry.path().string(), error.message());
            continue;
        }
        if (fs::is_symlink(status))
            failed.Add(entry.path().string(), "a link, which is not followed");
        else if (fs::is_directory(status))
            folders.push_back(entry.path());
        else if (fs::is_regular_file(status))
            files.push_back(entry.path());
        else
            failed.Add(entry.path().string(), "not a regular file");
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    TScannedFolder here;
    here.Names = names;
    for (const fs::path& f : files)
        here.Files.push_back(f.string());
    found.push_back(std::move(here));
    for (const fs::path& sub : folders) {
        const std::string name = sub.filename().string();
        if (IsInside(sub.string(), programFolder)) {
            failed.Add(sub.string(), "the program's own folder, not added");
            continue;
        }
        if (!UsableFolderName(name)) {
            failed.Add(sub.string(), "a folder name cannot contain a backslash, a tab or a line break");
            continue;
        }
        std::vector<std::string> below = names;
        below.push_back(name);
        Scan(sub, std::move(below), programFolder, found, failed);
    }
}

} // namespace

bool TProject::AddFolderTree(const std::string& diskFolder, const std::string& targetFolderPath,
                             TAddReport& report)
{
    // The folder as the files will be stored: absolute, without a trailing slash.
    std::string top = TWorkingFileIndex::Resolve(diskFolder);
    while (top.size() > 1 && top.back() == '/')
        top.pop_back();
    std::error_code error;
    const fs::file_status status = fs::symlink_status(top, error);
    if (error || !fs::is_directory(status)) {
        report.Failed.Add(top, error ? error.message() : "not a folder");
        return false;
    }
    const std::string programFolder = Owner->ProgramFolder();
    if (IsInside(top, programFolder) || IsInside(programFolder, top + "/")) {
        report.Failed.Add(top, "holds the program's own folder, not added");
        return false;
    }
    const std::string topName = fs::path(top).filename().string();
    if (!topName.empty() && !UsableFolderName(topName)) {
        report.Failed.Add(top, "a folder name cannot contain a backslash, a tab or a line break");
        return false;
    }

    // The disk is read before the lock is taken: the walk may take a while.
    std::vector<TScannedFolder> found;
    Scan(top, {}, programFolder, found, report.Failed);

    TRepoWrite write(*this);
    if (write.ProjectGone())
        return false;
    if (Folders.empty())
        Folders.push_back(Name);
    const int target = TFolderTreeText::FindPath(Folders, targetFolderPath);
    if (target < 0) {
        report.Failed.Add(top, "the folder " + targetFolderPath + " is no longer in project " + Name);
        return false;
    }

    // The folders, made where missing (a folder of that name is joined), each found folder's
    // files with its folder path.
    bool treeChanged = false;
    const auto childOf = [&](int parent, const std::string& name) {
        int line = TFolderTreeText::FindChild(Folders, parent, name);
        if (line < 0) {
            line = TFolderTreeText::AddChild(Folders, parent, name);
            treeChanged = true;
        }
        return line;
    };
    const auto held = Owner->PathIndex();
    std::vector<TAddItem> items;
    for (const TScannedFolder& folder : found) {
        int line = topName.empty() ? target : childOf(target, topName);
        for (const std::string& name : folder.Names)
            line = childOf(line, name);
        const std::string path = TFolderTreeText::PathOf(Folders, line);
        for (const std::string& file : folder.Files) {
            // Files a project holds already are the exclusion list: passed over, not failures.
            if (held.count(TWorkingFileIndex::Resolve(file))) {
                ++report.AlreadyHeld;
                continue;
            }
            items.push_back({file, path});
        }
    }
    const int32_t added = items.empty() ? 0 : AddItems(items, &report);
    if (treeChanged && added == 0)
        Owner->SaveCatalogue();
    return true;
}
