// Folders of working paths, for moving a project's files to another folder as a whole:
// working paths are absolute, '/'-separated and compared exactly.
#pragma once

#include <string>
#include <vector>

// The folder without trailing '/' ("" for the root folder "/").
std::string FolderWithoutSlash(const std::string& folder);
// True when path lies in folder or in a folder below it.
bool IsInFolder(const std::string& path, const std::string& folder);
// The path with the beginning folder oldFolder replaced by newFolder; path must lie in
// oldFolder.
std::string ReplaceFolder(const std::string& path, const std::string& oldFolder,
                          const std::string& newFolder);
// The deepest folder that holds every path ("/" when only the root does; "" for no paths).
std::string CommonFolder(const std::vector<std::string>& paths);
