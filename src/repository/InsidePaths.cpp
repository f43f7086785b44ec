#include "repository/InsidePaths.h"

#include <filesystem>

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
    const std::filesystem::path normal = Normal(name);
    if (normal.empty() || normal == "." || normal.filename().empty())
        return false;
    return *normal.begin() != "..";
}

bool PathIsInside(const std::string& path, const std::string& folder)
{
    if (path.empty() || path[0] != '/')
        return false;
    const std::filesystem::path relative = Normal(path).lexically_relative(Normal(folder));
    if (relative.empty() || relative == ".")
        return false;
    return *relative.begin() != "..";
}
