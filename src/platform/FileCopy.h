// The one file copy routine. It refuses an existing read-only target (EACCES, even when the
// process could write it, as root can), copies the bytes and the permission bits of the
// source, and writes through a temporary file in the target's folder that is renamed over
// the target, so a target is never left half-written.
#pragma once

#include <string>

namespace platform {

// True on success. On failure errno holds the reason, also returned through *error when
// given. With durable, the copy is flushed to disk before the rename, and the folder after.
// A target that is a symbolic link is replaced where the link points, unless followLink is
// false: then it is refused with ELOOP (a working path never leads elsewhere).
bool CopyFileTo(const std::string& source, const std::string& target, int* error = nullptr,
                bool durable = true, bool followLink = true);

} // namespace platform
