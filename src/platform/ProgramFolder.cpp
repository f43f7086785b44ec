#include "platform/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

std::string WithTrailingSlash(const std::string& path)
{
    if (path.empty())
        return "/";
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (p != "/")
        p += '/';
    return p;
}

std::string ExecutableFolder()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return WithTrailingSlash(std::filesystem::current_path(ec).string());
    return WithTrailingSlash(exe.parent_path().string());
}

std::string ProgramFolder()
{
    const char* home = std::getenv("QUARVEL_HOME");
    if (home && *home) {
        std::error_code ec;
        std::filesystem::path p = std::filesystem::absolute(home, ec);
        return WithTrailingSlash(ec ? std::string(home) : p.lexically_normal().string());
    }
    return ExecutableFolder();
}

} // namespace platform
