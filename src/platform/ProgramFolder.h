// Where the program's own files live: the folder of the running executable, unless the
// environment variable QUARVEL_HOME names another folder.
#pragma once

#include <string>

namespace platform {

// Folder of the running executable, with a trailing '/'.
std::string ExecutableFolder();

// QUARVEL_HOME when set and not empty, else ExecutableFolder(); always with a trailing '/'.
std::string ProgramFolder();

// The path with exactly one trailing '/'.
std::string WithTrailingSlash(const std::string& path);

} // namespace platform
