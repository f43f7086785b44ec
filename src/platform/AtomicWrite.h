// Writing one whole file so that a crash leaves either the old or the new content: a
// temporary name in the same folder, checked writes, fsync, rename over the target, fsync of
// the folder.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform {

// Throws EFileError (Create or Write) naming the target when any step fails; the temporary
// file is removed then and the target is untouched.
void WriteFileAtomic(const std::string& path, std::string_view content, mode_t mode = 0644);

// Writes content to a new temporary file in folder (name prefix given) and returns its
// path. durable: fsync before returning. Throws EFileError on failure (nothing left).
std::string WriteTempFile(const std::string& folder, const std::string& prefix,
                          std::string_view content, mode_t mode, bool durable);

// Copies source to a new temporary file in folder, with the source's permission bits (or
// mode when it is >= 0). False with errno set on failure (nothing left behind).
bool CopyToTempFile(const std::string& source, const std::string& folder,
                    const std::string& prefix, int mode, bool durable, std::string& tempPath);

// The marker in the names of temporary files, so that leftovers of a stopped process can
// be recognised.
inline constexpr const char* TempMarker = ".qvtmp-";

} // namespace platform
