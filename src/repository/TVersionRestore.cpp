/*
 * Takes a file's version at a given check-in from its history and writes it over the working file.
 * When the file is still in the project, a file marked for removal is refused, a file that is In
 * is checked out first, a TRepoWrite is opened for it, and only a file then Out or New is written
 * and the owner notified. When the file has left the project, nothing happens unless asNewFile is
 * set; then its last recorded path is written and added to the project again. WriteWorking does
 * every write, refusing links and anything not a regular file.
 */
#include "repository/TVersionRestore.h"

#include "platform/AtomicWrite.h"
#include "platform/EFileError.h"
#include "platform/WorkingFile.h"
#include "repository/TProject.h"
#include "repository/TProjectState.h"
#include "repository/TProjects.h"
#include "repository/TRepoChange.h"
#include "repository/TRepoWrite.h"

#include <sys/stat.h>

#include <optional>

namespace {

using TResult = TVersionRestore::TResult;
using TOutcome = TVersionRestore::TOutcome;

TOutcome Outcome(TResult result, std::string message, std::string path)
{
    return {result, std::move(message), std::move(path)};
}

// Writes content over the working file itself (never through a link), keeping its
// permission bits and making it writable; a missing file is created.
TOutcome WriteWorking(const std::string& path, const std::string& content)
{
    // lstat, not stat, so a link in the file's place is seen as a link and refused instead of
    // being followed.
    struct stat st{};
    // Used only when the file does not exist yet.
    mode_t mode = 0644;
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return Outcome(TResult::Refused, path + ": " + platform::WorkingResultText(platform::TWorkingResult::Link), path);
        if (!S_ISREG(st.st_mode))
            return Outcome(TResult::Refused,
                           path + ": " + platform::WorkingResultText(platform::TWorkingResult::NotRegular), path);
        // Keeps every permission bit of the old file and adds owner write: an old mode of 0444
        // gives 0644.
        mode = (st.st_mode & 07777) | S_IWUSR;
    }
    try {
        platform::WriteFileAtomic(path, content, mode);
    } catch (const platform::EFileError& e) {
        return Outcome(TResult::WriteFailed, e.what(), path);
    }
    return Outcome(TResult::Done, {}, path);
}

} // namespace

TOutcome TVersionRestore::Restore(TProject& project, int32_t fileId, int32_t position, bool asNewFile,
                                  const std::string& folderPath)
{
    if (!project.HistoryLoaded())
        project.LoadHistory();
    // The working path from the latest check-in entry of the file; empty when no check-in holds
    // it. It is worked out only on the paths that report or write it.
    const auto recordedPath = [&] {
        const int32_t at = TProjectState::LatestEntryAt(project, fileId, project.HistoryCount() - 1);
        return at < 0 ? std::string() : project.Histories(at)->Record(project.Histories(at)->IndexOfFile(fileId)).FileName;
    };
    bool isText = true;
    std::optional<std::string> version = TProjectState::VersionAt(project, fileId, position, isText);
    if (!version)
        return Outcome(TResult::NoVersion, "The file has no version at that check-in.", recordedPath());

    // The file is still in the project: it is written where it is now, not at its recorded path.
    if (TpjFile* file = project.FindFile(fileId)) {
        if (file->State == fsDelete)
            return Outcome(TResult::MarkedForRemoval,
                           file->FileName + " is marked for removal: undo that before restoring a version.",
                           file->FileName);
        // A file that is In is checked out first; a refused check-out stops here, before anything
        // is written.
        if (file->State == fsIn) {
            if (!project.CheckOut({fileId}))
                return Outcome(TResult::NotCheckedOut,
                               "The file was not checked out: files changed outside Quarvel were not restored.",
                               file->FileName);
        }
        // The file is looked up again once the write is open, and an empty Ids() means it was not
        // granted, so the earlier pointer and state are not relied on.
        TRepoWrite write(project, {fileId});
        if (write.ProjectGone())
            return Outcome(TResult::ProjectGone, "The project was deleted by another program.", {});
        file = project.FindFile(fileId);
        if (!file || write.Ids().empty())
            return Outcome(TResult::NotCheckedOut, "The file was changed by another program.", recordedPath());
        // Only a file now Out or New is written.
        if (file->State != fsOut && file->State != fsNew)
            return Outcome(TResult::NotCheckedOut, file->FileName + " could not be checked out.", file->FileName);
        TOutcome written = WriteWorking(file->FileName, *version);
        // The owner is told only when the content was actually written.
        if (written.Result == TResult::Done)
            project.Owner->Notify(rcFiles);
        return written;
    }

    // The file has left the project.
    const std::string path = recordedPath();
    // Without asNewFile a file that has left the project is reported, never written.
    if (!asNewFile)
        return Outcome(TResult::LeftProject, path + " is no longer in project [" + project.Name + "].", path);
    TRepoWrite write(project);
    if (write.ProjectGone())
        return Outcome(TResult::ProjectGone, "The project was deleted by another program.", path);
    // Every project of the owner is searched, so a path held by any project is refused.
    if (const TpjFile* held = project.Owner->FindFileOfPath(path))
        return Outcome(TResult::PathTaken, "File: " + path + "\r\rAlready in project: " + held->Owner->Name + ".",
                       path);
    // The file is written before it is added; when adding fails it stays written and WriteFailed
    // is returned.
    TOutcome written = WriteWorking(path, *version);
    if (written.Result != TResult::Done)
        return written;
    // Without a folder path the first folder of the project is used, or the project name: an empty
    // Folders and the name "Demo" give "Demo\".
    const std::string folder =
        !folderPath.empty() ? folderPath : (project.Folders.empty() ? project.Name : project.Folders[0]) + "\\";
    if (project.AddFiles({path}, folder) != 1)
        return Outcome(TResult::WriteFailed, path + " was written but could not be added to the project.", path);
    return written;
}
