/*
 * Tells by name alone, without touching the disk, whether a relative name stays below its folder
 * or an absolute path lies below a folder.
 */
#include "repository/InsidePaths.h"

#include <filesystem>
#include <string_view>

namespace {

std::filesystem::path Normal(const std::string& path)
{
    return std::filesystem::path(path).lexically_normal();
}

} // namespace

bool NameStaysInside(const std::string& relativeName)
{
    std::string name = relativeName;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.empty() || name[0] == '/')
        return false;
    // The usual name ("7/123"): every component a plain name, nothing to resolve.
    bool plain = true;
    // The loop runs to begin == size, so a trailing '/' yields an empty last part; "7/123/" then
    // takes the slower check below, where its empty filename rejects it.
    for (size_t begin = 0; plain && begin <= name.size();) {
        size_t end = name.find('/', begin);
        if (end == std::string::npos)
            end = name.size();
        const std::string_view part(name.data() + begin, end - begin);
        plain = !part.empty() && part != "." && part != "..";
        begin = end + 1;
    }
    if (plain)
        return true;
    const std::filesystem::path normal = Normal(name);
    if (normal.empty() || normal == "." || normal.filename().empty())
        return false;
    return *normal.begin() != "..";
}

bool PathIsInside(const std::string& path, const std::string& folder)
{
    if (path.empty() || path[0] != '/')
        return false;
    // The folder itself gives "." and is not inside; "/repo/db/7/x" against "/repo/db/" gives
    // "7/x".
    const std::filesystem::path relative = Normal(path).lexically_relative(Normal(folder));
    if (relative.empty() || relative == ".")
        return false;
    return *relative.begin() != "..";
}
