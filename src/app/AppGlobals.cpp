/*
 * Holds the program's paths and settings object in file-local globals that InitAppGlobals fills.
 * The accessors run InitAppGlobals with the default folder on first use, and a null settings
 * object marks "not yet set up".
 */
#include "app/AppGlobals.h"

#include "platform/ProgramFolder.h"

#include <memory>
#include <sys/stat.h>

namespace {
TAppPaths g_paths;
std::unique_ptr<TSettings> g_settings;
} // namespace

void InitAppGlobals(const std::string& programFolder)
{
    g_paths = TAppPaths::ForFolder(programFolder.empty() ? platform::ProgramFolder() : programFolder);
    g_settings = std::make_unique<TSettings>(g_paths.SettingsFile);
    ::mkdir(g_paths.RepositoryFolder.c_str(), 0755);
}

const TAppPaths& AppPaths()
{
    if (!g_settings)
        InitAppGlobals();
    return g_paths;
}

TSettings& AppSettings()
{
    if (!g_settings)
        InitAppGlobals();
    return *g_settings;
}
