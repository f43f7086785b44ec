/*
 * Keeps a file under a fresh timestamped name, as a hard link when possible and as a byte copy
 * otherwise. It then flushes the new name's folder entry so the name survives a crash.
 */
#include "platform/KeepAside.h"

#include "platform/EFileError.h"
#include "platform/FileCopy.h"
#include "platform/FileHelpers.h"
#include "platform/IoLayer.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace platform {

std::string KeepAside(const std::string& path)
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".unreadable-" + stamp;
    std::string name = base;
    // For example, when base is taken, base-2 is tried, then base-3, until a free name is found.
    for (int n = 2; PathExists(name); ++n)
        name = base + "-" + std::to_string(n);
    if (::link(path.c_str(), name.c_str()) != 0) {
        int error = 0;
        if (!CopyFileTo(path, name, &error))
            throw EFileError(EFileError::TKind::Create, name, error);
    }
    // A name without a folder part is flushed in the working folder.
    io::SyncFolder(ExtractFilePath(name).empty() ? "./" : ExtractFilePath(name));
    return name;
}

} // namespace platform
