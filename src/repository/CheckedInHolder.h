// Which project, if any, holds a working file checked in (state In). Such a file is read-only
// on disk and its stored copy is the truth about it: a program that writes over it makes the
// repository's state false, and the next outside-change repair would bring the stored text
// back over what was written. The viewers ask before they save.
#pragma once

#include <optional>
#include <string>

class TProjects;

struct TCheckedInHolder {
    std::string Project;     // the project's name
    std::string WorkingPath; // the working path as the project holds it
};

// The first project, in catalogue order, holding the file at path with state In: the same
// path once made absolute and normalised (a link in the file's place counts as the file it
// names), or the same file on disk under another path (a second hard link, a linked folder).
std::optional<TCheckedInHolder> CheckedInHolderOf(const TProjects& root, const std::string& path);

// The same question asked of the catalogue of a program folder as it is on disk now, for
// windows that hold no model of their own. A missing or unreadable catalogue holds nothing.
std::optional<TCheckedInHolder> CheckedInHolderOf(const std::string& programFolder, const std::string& path);
