// Which check-in last changed each line of a version of a text file. Found in one walk over
// the stored reports, newest first: each report says which lines of the newer text its
// check-in added or modified, and where the others were in the older text, so the lines are
// followed back without rebuilding the older texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TProject;

class TAnnotate {
public:
    struct TResult {
        bool IsText = true;                  // false: a binary version, no lines
        std::vector<std::string> Lines;      // the lines of the version, without line ends
        std::vector<int32_t> Positions;      // per line: the check-in that wrote it (-1: unknown)
    };

    // The lines of the file's version right after check-in `position` (see
    // TProjectState::VersionAt). Throws ERepositoryError when the file has no version there,
    // and the errors of rebuilding (a stored file that cannot be read, a report that does
    // not fit). Lines older than a damaged part of the history stay unknown (-1).
    static TResult Run(TProject& project, int32_t fileId, int32_t position);
};
