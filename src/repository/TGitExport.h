// The whole history of a project as a stream for `git fast-import`: one commit per
// check-in, oldest first, on the branch refs/heads/main, with the check-in's time and
// comment; every file at its path as an export lays it out (TProjectExport), changed and
// added files as new contents, deletions as deletions, a file whose path changed removed at
// the old path; labels as tags. Each file's versions are rebuilt in one walk and written
// as blobs before the commits, so nothing but their marks is held in memory.
#pragma once

#include "repository/TProjectExport.h"

#include <iosfwd>
#include <string>
#include <vector>

class TProject;

class TGitExport {
public:
    // Throws what rebuilding a version throws; nothing is written after such an error.
    static void Write(TProject& project, std::ostream& out,
                      TProjectExport::TLayout layout = TProjectExport::TLayout::VirtualFolders);

    // A path as fast-import reads it: in double quotes, with C escapes.
    static std::string QuotePath(const std::string& path);
    // A label name made a valid tag name (characters git refuses become '-').
    static std::string TagName(const std::string& label);
};
