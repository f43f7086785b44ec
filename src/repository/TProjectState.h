// A project as it stood right after one of its check-ins: the files it held then, the
// working path each had, and the version of each. Positions are indexes into the
// project's check-ins, oldest first (0 is the first check-in).
#pragma once

#include "platform/TDateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TProject;

class TProjectState {
public:
    struct TFileAt {
        int32_t FileId = 0;
        std::string Path;         // the working path its latest entry recorded
        int32_t LastEntry = -1;   // position of the check-in whose entry made its version
    };

    // The files that held a version right after check-in `position` (added at or before it
    // and not deleted by then), in identifier order. None for a position outside the
    // history.
    static std::vector<TFileAt> FilesAt(const TProject& project, int32_t position);

    // Position of the latest check-in at or before `position` that touched the file, or -1.
    static int32_t LatestEntryAt(const TProject& project, int32_t fileId, int32_t position);

    // The content of a file right after check-in `position`: the version its latest entry
    // at or before that check-in made, rebuilt from the store. Nothing when the file had no
    // version then (not yet checked in, or deleted). isText: whether that content is text.
    // Errors as TProject::GetVersion.
    static std::optional<std::string> VersionAt(TProject& project, int32_t fileId, int32_t position,
                                                bool& isText);

    // The latest check-in made at or before `date`, or -1 when every check-in is later.
    static int32_t PositionAtDate(const TProject& project, TDateTime date);

    // How the front ends name a check-in: its index (1 = the newest) and its time,
    // "check-in 3, 07 Mar 2024 14:05:09".
    static std::string CheckInCaption(const TProject& project, int32_t position);
    // The first line of its comment (empty when it has none).
    static std::string CommentFirstLine(const TProject& project, int32_t position);
};
