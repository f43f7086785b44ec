// What changed in the repository, as reported to the front ends after an operation or after
// the model was read again because another process wrote: flags, combined.
#pragma once

enum TRepoChange : unsigned {
    rcNone = 0,
    rcProjects = 1,  // the project list: projects added, removed, renamed, counts, dates
    rcFiles = 2,     // files of a project: added, removed, states, folders, sizes
    rcFolders = 4,   // a project's folder tree
    rcHistory = 8,   // a project's check-ins
    rcCurrent = 16,  // another project became the current one
    rcAll = 31,
};
