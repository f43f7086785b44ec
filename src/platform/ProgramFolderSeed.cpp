#include "platform/ProgramFolderSeed.h"

#include "platform/FileCopy.h"
#include "platform/FileHelpers.h"
#include "platform/ProgramFolder.h"

#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

bool LStat(const std::string& path, struct stat& st)
{
    return ::lstat(path.c_str(), &st) == 0;
}

// Copies one shipped file when the target is missing, or (refresh) is a regular file whose
// size or modification time differs from the shipped one. A copy carries the shipped file's
// modification time, so that a changed shipped file is told by its time alone.
void SeedFile(const std::string& source, const std::string& target, bool refresh)
{
    struct stat src {};
    if (!LStat(source, src) || !S_ISREG(src.st_mode))
        return;
    struct stat dst {};
    if (LStat(target, dst)) {
        const bool same = dst.st_size == src.st_size && dst.st_mtim.tv_sec == src.st_mtim.tv_sec
                          && dst.st_mtim.tv_nsec == src.st_mtim.tv_nsec;
        if (!refresh || !S_ISREG(dst.st_mode) || same)
            return;
    }
    if (!CopyFileTo(source, target, nullptr, false, false))
        return;
    SetReadOnly(target, false);
    const timespec times[2] = {src.st_atim, src.st_mtim};
    ::utimensat(AT_FDCWD, target.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Every regular file of a shipped sub-folder, into the same sub-folder of the program folder.
void SeedFolder(const std::string& source, const std::string& target, bool refresh)
{
    struct stat st {};
    if (!LStat(source, st) || !S_ISDIR(st.st_mode))
        return;
    if (!LStat(target, st)) {
        if (!CreateFolder(target))
            return;
    } else if (!S_ISDIR(st.st_mode)) {
        return; // a link or a file stands in the folder's place: leave it be
    }
    DIR* dir = ::opendir(source.c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        SeedFile(source + "/" + name, target + "/" + name, refresh);
    }
    ::closedir(dir);
}

} // namespace

void SeedProgramFolder(const std::string& folder, const std::string& shipped)
{
    const std::string dst = WithTrailingSlash(folder);
    const std::string src = WithTrailingSlash(shipped);
    std::error_code ec;
    std::filesystem::create_directories(dst, ec);
    if (!DirectoryExists(dst))
        return;
    SeedFile(src + "Quarvel.SVCS", dst + "Quarvel.SVCS", false);
    SeedFolder(src + "Highlighters", dst + "Highlighters", false);
    SeedFolder(src + "help", dst + "help", true);
}

} // namespace platform
