/*
 * Finds the project name and stored file name of the first file in state fsIn that is the same
 * file as a given path, searching projects and their files in order.
 */
#include "repository/CheckedInHolder.h"

#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "repository/TProjects.h"
#include "repository/TWorkingFileIndex.h"

#include <sys/stat.h>

std::optional<TCheckedInHolder> CheckedInHolderOf(const TProjects& root, const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    const std::string resolved = TWorkingFileIndex::Resolve(path);
    struct stat target{};
    // When the path does not exist, only an exact name match is possible.
    const bool exists = ::stat(resolved.c_str(), &target) == 0;
    for (int32_t p = 0; p < root.Count(); ++p) {
        const TProject* project = root.Projects(p);
        for (int32_t f = 0; f < project->FileCount(); ++f) {
            const TpjFile* file = project->Files(f);
            if (file->State != fsIn)
                continue;
            // Besides the exact name, two names whose stat gives the same device and inode,
            // through links or different spellings, count as the same file.
            bool same = file->FileName == resolved;
            struct stat held{};
            if (!same && exists && ::stat(file->FileName.c_str(), &held) == 0)
                same = held.st_dev == target.st_dev && held.st_ino == target.st_ino;
            if (same)
                return TCheckedInHolder{project->Name, file->FileName};
        }
    }
    return std::nullopt;
}

std::optional<TCheckedInHolder> CheckedInHolderOf(const std::string& programFolder, const std::string& path)
{
    TProjects root(programFolder);
    std::string catalogue;
    try {
        catalogue = platform::ReadWholeFile(root.CatalogueFile());
    } catch (const platform::EFileError&) {
        // An unreadable catalogue means no holder is known, not an error.
        return std::nullopt;
    }
    root.ParseCatalogue(catalogue);
    return CheckedInHolderOf(root, path);
}
