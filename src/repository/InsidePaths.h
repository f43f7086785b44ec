// Paths read from the repository's own files are input: these tell whether one stays in
// the folder it belongs to, with "." and ".." resolved by name.
#pragma once

#include <string>

// True when the relative name ('\' read as '/') names something below a folder: not empty,
// not absolute, and not leading out of it through "..".
bool NameStaysInside(const std::string& relativeName);

// True when path lies below folder (a path with or without a trailing '/').
bool PathIsInside(const std::string& path, const std::string& folder);
