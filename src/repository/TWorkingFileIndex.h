// The working files of every project by the file they are on disk (device and inode), so
// that one file is never held under two paths (a link, a linked folder or a second hard
// link to it), and the resolution of a working path when it is added: absolute against the
// caller's working folder, "." and ".." removed, and a symbolic link in the file's place
// replaced by the file it names, so that the path stored names the file itself.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>

class TProjects;
class TpjFile;

class TWorkingFileIndex {
public:
    explicit TWorkingFileIndex(const TProjects& root);

    // The file of the repository that is the same file on disk, or null.
    const TpjFile* Holder(dev_t device, ino_t inode) const;
    void Add(dev_t device, ino_t inode, const TpjFile* file);

    static std::string Resolve(const std::string& path);

private:
    std::map<std::pair<dev_t, ino_t>, const TpjFile*> FFiles;
};
