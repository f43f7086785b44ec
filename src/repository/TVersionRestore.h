// Taking an earlier version of a file back: the version becomes the working file's content.
// A file that is In is checked out first (with the usual check for outside changes); the
// next check-in records the content like any edit, and undoing the check-out brings the
// latest version back. A file that has left the project is written back and added to the
// project again as a new file, only when the caller asks for that.
#pragma once

#include <cstdint>
#include <string>

class TProject;

class TVersionRestore {
public:
    enum class TResult {
        Done,
        NoVersion,        // the file had no version right after that check-in
        NotCheckedOut,    // the check-out was refused (outside changes not repaired, a link)
        MarkedForRemoval, // the file is marked for removal: undo that first
        LeftProject,      // the file is no longer in the project and asNewFile was false
        PathTaken,        // as a new file: a project already holds its working path
        Refused,          // the working path is a link or not a regular file
        WriteFailed,      // the working file could not be written (Message says why)
        ProjectGone,      // another process deleted the project
    };
    struct TOutcome {
        TResult Result = TResult::Done;
        std::string Message; // for the user, empty when Done
        std::string Path;    // the working file written (or that would have been)
    };

    // The version of file `fileId` right after check-in `position` becomes its working
    // content. folderPath: the virtual folder of a file added again ("" for the top folder).
    static TOutcome Restore(TProject& project, int32_t fileId, int32_t position, bool asNewFile = false,
                            const std::string& folderPath = "");
};
