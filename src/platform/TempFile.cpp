/*
 * Creates a unique empty file under the temporary folder with mkstemp and returns its name.
 */
#include "platform/TempFile.h"

#include "platform/EFileError.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace platform {

std::string MakeTempFileName()
{
    std::string folder = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && *t)
        folder = t;
    // Keeps a lone "/" while trimming trailing slashes, so "/tmp/" gives "/tmp/quaXXXXXX".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string pattern = folder + "/quaXXXXXX";
    // mkstemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw EFileError(EFileError::TKind::Create, pattern, errno);
    ::close(fd);
    return std::string(name.data());
}

} // namespace platform
