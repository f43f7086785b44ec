// Keeping a file that could not be read under a new name before it is replaced, so that
// nothing the user had is destroyed silently.
#pragma once

#include <string>

namespace platform {

// Links (or, where links are not possible, copies) path to path + ".unreadable-<date>-<time>"
// (with "-2", "-3" ... when that name is taken) and returns the new name; the file itself
// stays in place until its replacement is renamed over it. Throws EFileError on failure.
std::string KeepAside(const std::string& path);

} // namespace platform
