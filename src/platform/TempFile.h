// Temporary files for comparisons of versions that exist only in memory.
#pragma once

#include <string>

namespace platform {

// Creates a new, empty, uniquely named file in the user's temporary folder ($TMPDIR, else
// /tmp) with the prefix "qua", and returns its full path. Throws EFileError when it cannot.
std::string MakeTempFileName();

} // namespace platform
