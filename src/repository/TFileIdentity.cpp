/*
 * Reads a path's identity with lstat, so a final link is described itself rather than its target;
 * when lstat fails every field keeps its default.
 */
#include "repository/TFileIdentity.h"

#include <sys/stat.h>

TFileIdentity TFileIdentity::Of(const std::string& path)
{
    TFileIdentity id;
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return id;
    id.Exists = true;
    id.Device = static_cast<uint64_t>(st.st_dev);
    id.Inode = static_cast<uint64_t>(st.st_ino);
    id.Size = static_cast<int64_t>(st.st_size);
    // Seconds and nanoseconds combine into one count, e.g. 2 s and 5 ns give 2000000005.
    id.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ChangedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}
