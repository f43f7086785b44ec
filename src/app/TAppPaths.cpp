/*
 * Builds every program path by appending a fixed file or folder name to the program folder.
 */
#include "app/TAppPaths.h"

#include "platform/ProgramFolder.h"

TAppPaths TAppPaths::ForFolder(const std::string& programFolder)
{
    TAppPaths p;
    // The slash is ensured first so each name can be appended as it is: "/opt/q" gives
    // "/opt/q/Quarvel.ini".
    p.ProgramFolder = platform::WithTrailingSlash(programFolder);
    p.SettingsFile = p.ProgramFolder + "Quarvel.ini";
    p.CatalogueFile = p.ProgramFolder + "projects.bin";
    p.RepositoryFolder = p.ProgramFolder + "database/";
    p.HelpFolder = p.ProgramFolder + "help/";
    p.KeilMenuFile = p.ProgramFolder + "Quarvel.SVCS";
    p.CompareProgram = p.ProgramFolder + "BCDiffer.dll";
    p.HighlighterFolder = p.ProgramFolder + "Highlighters/";
    return p;
}
