// The questions every front end asks of the repository, answered once: the state of a file
// with whether it was edited or is missing, the totals of a folder, and the project of a
// working path. The main window's lists and `quarvel-cli status` show the same answers.
#pragma once

#include "platform/TDateTime.h"
#include "repository/TpjFileState.h"

#include <cstdint>
#include <string>

class TProject;
class TProjects;
class TpjFile;

struct TFileStatus {
    int32_t Id = 0;
    TpjFileState State = fsNew;
    bool Missing = false; // the working file does not exist
    // Checked out and its content differs from the stored copy (a file that cannot be read
    // is not known to be unchanged, so it counts as edited).
    bool Edited = false;
};

struct TFolderTotals {
    TDateTime Latest = 0;  // the latest stored copy's time, 0 for none
    int32_t TotalSize = 0; // bytes at the last check-ins
    int32_t Pending = 0;   // files not checked in
};

class TStatCache;

class TRepositoryStatus {
public:
    // With a cache (loaded by the caller, saved when done), a checked-out file whose identity
    // is unchanged since it was last found equal to its stored copy is not read.
    static TFileStatus Of(const TpjFile& file, TStatCache* cache = nullptr);
    // "Edit", "Missing" or empty: the change column of the lists.
    static const char* ChangeText(const TFileStatus& status);
    // The files whose folder is exactly folderPath (sub-folders do not count).
    static TFolderTotals FolderTotals(const TProject& project, const std::string& folderPath);
    // The project holding a file of that working path, or null.
    static TProject* ProjectOfFile(const TProjects& root, const std::string& path);
};
