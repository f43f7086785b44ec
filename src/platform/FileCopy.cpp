/*
 * Copies source over target through a temporary file beside the target that a link resolves to.
 * The target is checked first, then CopyToTempFile writes the bytes with the source's mode, and a
 * rename puts the copy in place.
 */
#include "platform/FileCopy.h"

#include "platform/AtomicWrite.h"
#include "platform/FileHelpers.h"
#include "platform/IoLayer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace platform {

bool CopyFileTo(const std::string& source, const std::string& target, int* error,
                bool durable, bool followLink)
{
    // Sets the same code in *error and errno and returns false.
    auto fail = [&](int e) {
        if (error)
            *error = e;
        errno = e;
        return false;
    };
    std::string dest = target;
    struct stat st{};
    if (lstat(target.c_str(), &st) == 0) {
        // A link keeps pointing where it did: the copy replaces the file it names.
        if (S_ISLNK(st.st_mode) && !followLink)
            return fail(ELOOP);
        // If realpath fails dest stays the link path; if stat fails st is cleared, so the folder
        // and read-only checks below do not refuse.
        if (S_ISLNK(st.st_mode)) {
            char resolved[PATH_MAX];
            if (realpath(target.c_str(), resolved))
                dest = resolved;
            if (stat(dest.c_str(), &st) != 0)
                st = {};
        }
        if (S_ISDIR(st.st_mode))
            return fail(EISDIR);
        if (st.st_mode != 0 && (st.st_mode & S_IWUSR) == 0)
            return fail(EACCES); // read-only target: refused even where root could write
    }
    // The temporary file goes in the destination's folder so the rename stays within one file
    // system.
    std::string folder = ExtractFilePath(dest);
    if (folder.empty())
        folder = "./";
    std::string temp;
    if (!CopyToTempFile(source, folder, "." + ExtractFileName(dest), -1, durable, temp))
        return fail(errno);
    if (io::Rename(temp, dest) != 0) {
        int e = errno;
        io::Unlink(temp);
        return fail(e);
    }
    if (durable && !io::SyncFolder(folder))
        return fail(errno);
    if (error)
        *error = 0;
    return true;
}

} // namespace platform
