// Writing a project as it stood right after one of its check-ins into a folder: every file
// it held then, in the version it had then. Files are laid out either in their virtual
// folders (made real folders below the target) or at their working paths relative to the
// common folder of those paths. Folder and file names come from the repository files and
// are input: a name that could lead out of the target ("", ".", "..", a '/') is written with
// '_' in its place, and nothing is ever written through a link or outside the target.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "repository/TProjectState.h"

class TProject;

class TProjectExport {
public:
    enum class TLayout { VirtualFolders, WorkingPaths };

    struct TResult {
        int32_t Files = 0;                 // files written
        std::vector<std::string> Problems; // what was not written as it should have been
    };

    // The relative path ('/' separated) of each file in the target, by file identifier:
    // virtual folders below the project's top folder (a file that has left the project
    // goes to the top), or working paths below their common folder. Two files that would
    // share a path: the later identifier gets "~<id>" after its name.
    static std::map<int32_t, std::string> RelativePaths(const TProject& project,
                                                        const std::vector<TProjectState::TFileAt>& files,
                                                        TLayout layout);

    // Writes the files of check-in `position` into targetFolder, which is made when it is
    // missing and must otherwise be an empty folder (nothing of the user's is replaced).
    // Throws EFileError when the target cannot be made or written, ERepositoryError when it
    // is not empty; versions that cannot be rebuilt are reported in Problems.
    static TResult Export(TProject& project, int32_t position, const std::string& targetFolder, TLayout layout);

    // A name made safe as one path component.
    static std::string SafeComponent(const std::string& name);
};
