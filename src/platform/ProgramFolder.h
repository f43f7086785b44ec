// Where the program's own files live. QUARVEL_HOME, when set, names the folder. Otherwise it
// is the folder of the running executable when this user may write there and the shipped data
// is not installed apart from it (a per-user install); else, for a program installed for the
// whole machine, the user's own $XDG_DATA_HOME/quarvel (default ~/.local/share/quarvel),
// seeded on first use with the shipped rule files, help pages and IDE menu file.
#pragma once

#include <string>

namespace platform {

// What the choice of the program folder depends on.
struct TProgramFolderFacts {
    std::string HomeOverride;       // QUARVEL_HOME; empty when unset
    std::string ExecutableFolder;   // with a trailing '/'
    bool ExecutableFolderWritable = false;
    bool SharedDataApart = false;   // <executable folder>/../share/quarvel/ is a folder
    std::string DataHome;           // XDG_DATA_HOME; empty when unset
    std::string UserHome;           // the user's home folder
};

// The facts of this process: its environment, its executable and the file system.
TProgramFolderFacts CurrentProgramFolderFacts();

// The program folder the facts give, with a trailing '/'. A relative QUARVEL_HOME is taken
// from the working folder; a relative XDG_DATA_HOME is ignored, as the XDG rules say.
std::string ChooseProgramFolder(const TProgramFolderFacts& facts);

// Where the shipped data lies: the executable folder when it holds the IDE menu file or the
// rule folder, else <executable folder>/../share/quarvel/.
std::string ShippedDataFolder(const std::string& executableFolder);

// Folder of the running executable, with a trailing '/'.
std::string ExecutableFolder();

// The program folder of this process (ChooseProgramFolder of the current facts). A folder in
// the user's data home is made and seeded (SeedProgramFolder) before it is returned.
std::string ProgramFolder();

// True when this user may create files in the folder: the system grants it, and the folder's
// permission bits for the user's class (owner, group, others) include write. The second test
// makes a read-only folder read-only for root too.
bool FolderWritable(const std::string& folder);

// The path with exactly one trailing '/'.
std::string WithTrailingSlash(const std::string& path);

} // namespace platform
