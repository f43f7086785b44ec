/*
 * Answers the per-file and per-folder status questions from the model and the working files. Each
 * function is static and keeps no state, and touches the disk only for existence and content
 * checks.
 */
#include "repository/TRepositoryStatus.h"

#include "platform/FileHelpers.h"
#include "repository/TProjects.h"
#include "repository/TStatCache.h"

TFileStatus TRepositoryStatus::Of(const TpjFile& file, TStatCache* cache)
{
    TFileStatus status;
    status.Id = file.Id;
    status.State = file.State;
    status.Missing = !platform::FileExists(file.FileName);
    // Content is compared only for a checked-out file that exists; other states and missing files
    // keep Edited false.
    if (file.State == fsOut && !status.Missing) {
        try {
            status.Edited = cache ? !cache->SameContent(file.Owner->Id, file.Id, file.FileName, file.StoredPath())
                                  : !platform::SameFileContent(file.FileName, file.StoredPath());
        } catch (const std::exception&) {
            status.Edited = true;
        }
    }
    return status;
}

const char* TRepositoryStatus::ChangeText(const TFileStatus& status)
{
    if (status.Missing)
        return "Missing";
    return status.Edited ? "Edit" : "";
}

TFolderTotals TRepositoryStatus::FolderTotals(const TProject& project, const std::string& folderPath)
{
    TFolderTotals totals;
    project.GetFolderInfo(folderPath, totals.Latest, totals.TotalSize);
    std::string path = folderPath;
    // File folders end with a backslash, so "src" becomes "src\" before the exact comparison; an
    // empty path stays empty.
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    for (int32_t i = 0; i < project.FileCount(); ++i)
        if (project.Files(i)->Folder == path && project.Files(i)->State != fsIn)
            ++totals.Pending;
    return totals;
}

TProject* TRepositoryStatus::ProjectOfFile(const TProjects& root, const std::string& path)
{
    const TpjFile* file = root.FindFileOfPath(path);
    return file ? file->Owner : nullptr;
}
