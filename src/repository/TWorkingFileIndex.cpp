#include "repository/TWorkingFileIndex.h"

#include "repository/TProjects.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

TWorkingFileIndex::TWorkingFileIndex(const TProjects& root)
{
    for (int32_t p = 0; p < root.Count(); ++p) {
        const TProject* project = root.Projects(p);
        for (int32_t f = 0; f < project->FileCount(); ++f) {
            const TpjFile* file = project->Files(f);
            struct stat st{};
            if (::stat(file->FileName.c_str(), &st) == 0)
                FFiles.emplace(std::make_pair(st.st_dev, st.st_ino), file);
        }
    }
}

const TpjFile* TWorkingFileIndex::Holder(dev_t device, ino_t inode) const
{
    auto it = FFiles.find({device, inode});
    return it == FFiles.end() ? nullptr : it->second;
}

void TWorkingFileIndex::Add(dev_t device, ino_t inode, const TpjFile* file)
{
    FFiles.emplace(std::make_pair(device, inode), file);
}

std::string TWorkingFileIndex::Resolve(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    const std::string normal = absolute.lexically_normal().string();
    // A link in the file's place is replaced by the file it names. Linked folders on the way
    // stay as the user gave them (the IDE and the command line name the file that way);
    // they are there when the file is added, and the same file under two paths is found by
    // its inode.
    struct stat st{};
    char resolved[PATH_MAX];
    if (::lstat(normal.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(normal.c_str(), resolved))
        return resolved;
    return normal;
}
