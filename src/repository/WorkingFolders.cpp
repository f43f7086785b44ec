/*
 * Path helpers that compare folders as plain string prefixes; each first strips trailing '/'
 * through FolderWithoutSlash, so "/a/b" and "/a/b/" act alike.
 */
#include "repository/WorkingFolders.h"

std::string FolderWithoutSlash(const std::string& folder)
{
    std::string f = folder;
    while (!f.empty() && f.back() == '/')
        f.pop_back();
    return f;
}

bool IsInFolder(const std::string& path, const std::string& folder)
{
    const std::string f = FolderWithoutSlash(folder) + "/";
    // The path must be longer than the folder plus '/', so a folder does not lie in itself; for
    // the root, f is "/" and any longer path matches.
    return path.size() > f.size() && path.compare(0, f.size(), f) == 0;
}

std::string ReplaceFolder(const std::string& path, const std::string& oldFolder,
                          const std::string& newFolder)
{
    return FolderWithoutSlash(newFolder) + path.substr(FolderWithoutSlash(oldFolder).size());
}

std::string CommonFolder(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return {};
    // The folder of the first path, shortened until it holds all the others.
    std::string folder = paths.front().substr(0, paths.front().rfind('/') + 1);
    for (const std::string& path : paths) {
        while (!folder.empty() && path.compare(0, folder.size(), folder) != 0) {
            folder.pop_back();
            // Drops the trailing '/' and cuts back to the previous one: "/a/bc/" becomes "/a/".
            folder = folder.substr(0, folder.rfind('/') + 1);
        }
    }
    const std::string common = FolderWithoutSlash(folder);
    return common.empty() ? std::string("/") : common;
}
