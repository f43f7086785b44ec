// The paths that derive from the program folder, computed once at start-up.
#pragma once

#include <string>

struct TAppPaths {
    std::string ProgramFolder;    // with trailing '/'
    std::string SettingsFile;     // Quarvel.ini
    std::string CatalogueFile;    // projects.bin
    std::string RepositoryFolder; // database/
    std::string HelpFolder;       // help/ : one HTML page per help context
    std::string KeilMenuFile;     // Quarvel.SVCS
    std::string CompareProgram;   // BCDiffer.dll
    std::string HighlighterFolder; // Highlighters/

    static TAppPaths ForFolder(const std::string& programFolder);
};
