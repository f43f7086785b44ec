/*
 * Decides where the program's own files live. CurrentProgramFolderFacts reads the environment, the
 * executable's location and the folder permissions. ChooseProgramFolder turns those facts into a
 * folder and touches the file system only to make an override absolute. ProgramFolder joins the
 * two and seeds a chosen folder in the user's data home from the shipped data.
 */
#include "platform/ProgramFolder.h"

#include "platform/ProgramFolderSeed.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string UserHomeFolder()
{
    std::string home = Env("HOME");
    if (!home.empty())
        return home;
    std::vector<char> buf(16384);
    passwd pw {};
    passwd* found = nullptr;
    // HOME comes first; otherwise the password entry of the effective user is used. A buffer that
    // is too small makes getpwuid_r fail, and the result is then empty.
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return std::string();
}

bool InGroup(gid_t gid)
{
    if (gid == ::getegid())
        return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    // The loop uses got, not n, in case fewer groups came back on the second call.
    const int got = ::getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<size_t>(i)] == gid)
            return true;
    return false;
}

} // namespace

// For example, "" gives "/", "/a//" gives "/a/" and "///" gives "/".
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
    // When /proc/self/exe cannot be read, the working folder is used instead.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return WithTrailingSlash(std::filesystem::current_path(ec).string());
    return WithTrailingSlash(exe.parent_path().string());
}

bool FolderWritable(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return false;
    // Only one class's bit counts, chosen as the permission check picks it: owner, else group,
    // else others. Root passes access regardless, so this test is what makes a read-only folder
    // count as unwritable.
    const mode_t bit = st.st_uid == ::geteuid() ? S_IWUSR : InGroup(st.st_gid) ? S_IWGRP : S_IWOTH;
    return (st.st_mode & bit) != 0;
}

std::string ShippedDataFolder(const std::string& executableFolder)
{
    const std::string exe = WithTrailingSlash(executableFolder);
    struct stat st {};
    // Either marker alone makes the executable folder the shipped data folder.
    if (::stat((exe + "Quarvel.SVCS").c_str(), &st) == 0 || IsFolder(exe + "Highlighters"))
        return exe;
    return exe + "../share/quarvel/";
}

TProgramFolderFacts CurrentProgramFolderFacts()
{
    TProgramFolderFacts f;
    f.HomeOverride = Env("QUARVEL_HOME");
    f.ExecutableFolder = ExecutableFolder();
    f.ExecutableFolderWritable = FolderWritable(f.ExecutableFolder);
    f.SharedDataApart = IsFolder(f.ExecutableFolder + "../share/quarvel");
    f.DataHome = Env("XDG_DATA_HOME");
    f.UserHome = UserHomeFolder();
    return f;
}

std::string ChooseProgramFolder(const TProgramFolderFacts& facts)
{
    if (!facts.HomeOverride.empty()) {
        std::error_code ec;
        // A relative override is resolved against the working folder; when that fails it is used
        // as given.
        std::filesystem::path p = std::filesystem::absolute(facts.HomeOverride, ec);
        return WithTrailingSlash(ec ? facts.HomeOverride : p.lexically_normal().string());
    }
    if (facts.ExecutableFolderWritable && !facts.SharedDataApart)
        return WithTrailingSlash(facts.ExecutableFolder);
    std::string dataHome;
    // A relative XDG_DATA_HOME is skipped in favour of the home folder.
    if (!facts.DataHome.empty() && facts.DataHome.front() == '/')
        dataHome = facts.DataHome;
    else if (!facts.UserHome.empty() && facts.UserHome.front() == '/')
        dataHome = WithTrailingSlash(facts.UserHome) + ".local/share";
    else
        return WithTrailingSlash(facts.ExecutableFolder); // no home at all: nowhere else to go
    // A DataHome of "/d/" gives "/d/quarvel/"; with no DataHome and a UserHome of "/home/u", the
    // result is "/home/u/.local/share/quarvel/".
    return WithTrailingSlash(std::filesystem::path(WithTrailingSlash(dataHome) + "quarvel")
                                 .lexically_normal().string());
}

std::string ProgramFolder()
{
    const TProgramFolderFacts facts = CurrentProgramFolderFacts();
    const std::string folder = ChooseProgramFolder(facts);
    // Seeding happens only for a folder apart from the executable folder and with no override.
    if (facts.HomeOverride.empty() && folder != WithTrailingSlash(facts.ExecutableFolder))
        SeedProgramFolder(folder, ShippedDataFolder(facts.ExecutableFolder));
    return folder;
}

} // namespace platform
