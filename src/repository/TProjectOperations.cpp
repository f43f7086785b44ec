// Adding files, checking out, undoing a check-out and deleting files.
#include "repository/TProject.h"

#include "platform/EFileError.h"
#include "platform/FileCopy.h"
#include "platform/FileHelpers.h"
#include "platform/TDurableBatch.h"
#include "platform/TPrompter.h"
#include "platform/WorkingFile.h"
#include "repository/TAddReport.h"
#include "repository/TProjects.h"
#include "repository/TRepoLock.h"
#include "repository/TRepoWrite.h"
#include "repository/TWorkingFileIndex.h"

#include <cerrno>
#include <sys/stat.h>

using namespace platform;

int32_t TProject::AddFiles(const std::vector<std::string>& files, const std::string& folderPath,
                           TAddReport* report)
{
    std::vector<TAddItem> items;
    items.reserve(files.size());
    for (const std::string& path : files)
        items.push_back({path, folderPath});
    return AddItems(items, report);
}

// Returns how many files were added; failures go into report, or, when none is passed, are shown
// through the prompter at the end. Identifiers are used up even by items that fail: adding three
// items from NextFileId 10 where the second fails gives files 10 and 12 and leaves NextFileId at
// 13.
int32_t TProject::AddItems(const std::vector<TAddItem>& items, TAddReport* report)
{
    TAddReport own;
    TAddReport& told = report ? *report : own;
    TRepoWrite write(*this);
    if (write.ProjectGone())
        return 0;
    const int32_t total = static_cast<int32_t>(items.size());
    std::vector<std::unique_ptr<TpjFile>> added;
    // Paths that a project holds already: another process may have added them since the
    // caller looked.
    auto index = Owner->PathIndex();
    TWorkingFileIndex inodes(*Owner);
    TDurableBatch batch;
    int32_t nextId = NextFileId;
    for (int32_t i = 0; i < total; ++i) {
        Progress(i + 1, total);
        const TAddItem& item = items[static_cast<size_t>(i)];
        auto file = std::make_unique<TpjFile>(this);
        file->Id = nextId++;
        file->Size = 0;
        file->Folder = item.Folder;
        // The file itself, absolute: a relative path or a link would later lead elsewhere.
        file->FileName = TWorkingFileIndex::Resolve(item.Path);
        file->StoredName = std::to_string(Id) + "\\" + std::to_string(file->Id);
        file->State = fsNew;
        // Because each accepted file enters index below, a path listed twice in items fails the
        // second time, naming this project.
        if (auto holder = index.find(file->FileName); holder != index.end()) {
            told.Failed.Add(file->FileName, "already in project " + holder->second->Owner->Name);
            continue;
        }
        struct stat st{};
        if (stat(file->FileName.c_str(), &st) != 0) {
            told.Failed.Add(item.Path, SystemErrorText(errno));
            continue; // not added; its identifier stays used
        }
        if (!S_ISREG(st.st_mode)) {
            told.Failed.Add(item.Path, "not a regular file");
            continue;
        }
        // Matching by device and inode catches the same file reached through another path or a
        // hard link, including one accepted earlier in this call.
        if (const TpjFile* same = inodes.Holder(st.st_dev, st.st_ino)) {
            told.Failed.Add(item.Path, "the same file as " + same->FileName + " in project " + same->Owner->Name);
            continue;
        }
        inodes.Add(st.st_dev, st.st_ino, file.get());
        // The stored copy carries the working file's bits, read-only. A failed copy is not
        // reported: the file is added all the same and its first check-in copies it again.
        batch.StageCopy(file->FileName, file->StoredPath(),
                        static_cast<int>(st.st_mode & 07777 & ~0222));
        index.emplace(file->FileName, file.get());
        added.push_back(std::move(file));
    }
    NextFileId = nextId;
    // All stored copies are made durable together, then put in place.
    try {
        batch.Flush();
        batch.Publish();
    } catch (const EFileError&) {
        // On a failed flush or publish the staged copies are dropped, yet the files are still
        // appended below as fsNew.
        batch.Abandon();
    }
    const int32_t count = static_cast<int32_t>(added.size());
    for (auto& file : added)
        AppendFile(std::move(file));
    // The catalogue is written only when something was added; a NextFileId advanced by failures
    // alone is not saved.
    if (count > 0)
        Owner->SaveCatalogue();
    told.Added += count;
    if (!report && !own.Failed.Empty())
        if (TPrompter* prompter = Owner->Prompter())
            prompter->ShowError("Add file Failed", own.Failed.Text("These files were not added:"));
    return count;
}

// The snapshot of what was seen is taken before the outside-change check, which may stop the
// check-out and return false; otherwise true is returned even when no file changed. Only fsIn
// files are handled; a result other than Done, Link or NotRegular leaves the file checked in
// without a message.
bool TProject::CheckOut(const std::vector<int32_t>& ids)
{
    const TRepoWrite::TSeen seen = TRepoWrite::Seen(*this, ids);
    if (!CheckOutsideChangesBeforeCheckOut(ids))
        return false;
    TRepoWrite write(*this, ids, &seen);
    if (write.ProjectGone())
        return false;
    int count = 0;
    std::string refused;
    for (int32_t id : write.Ids()) {
        TpjFile* file = FindFile(id);
        if (!file || file->State != fsIn)
            continue;
        const TWorkingResult result = SetWorkingReadOnly(file->FileName, false);
        if (result == TWorkingResult::Done) {
            file->State = fsOut;
            ++count;
        } else if (result == TWorkingResult::Link || result == TWorkingResult::NotRegular) {
            refused += "\r" + file->FileName + ": " + WorkingResultText(result);
        }
    }
    if (count > 0)
        Owner->SaveCatalogue();
    if (!refused.empty())
        if (TPrompter* prompter = Owner->Prompter())
            prompter->ShowError("Check out", "These files were not checked out:" + refused);
    return true;
}

// Reverses each pending state: a new file loses its stored copy and its entry, a file marked for
// deletion is checked in again, and a checked-out file gets the stored copy written back over its
// working file.
void TProject::UndoCheckOut(const std::vector<int32_t>& ids)
{
    TRepoWrite write(*this, ids);
    if (write.ProjectGone())
        return;
    const std::vector<int32_t>& kept = write.Ids();
    const int32_t total = static_cast<int32_t>(kept.size());
    // Files that could not be restored are told together at the end.
    TFailureList failed;
    for (int32_t i = 0; i < total; ++i) {
        Progress(i + 1, total);
        TpjFile* file = FindFile(kept[static_cast<size_t>(i)]);
        if (!file || file->State == fsIn)
            continue;
        switch (file->State) {
        case fsNew: {
            const std::string stored = file->StoredPath();
            // The stored copy is read-only, so it is made writable to be removed, and made
            // read-only again if removal fails.
            SetReadOnly(stored, false);
            // A stored copy that is already gone counts as deleted.
            if (platform::RemoveFile(stored))
                RemoveFile(file);
            else
                SetReadOnly(stored, true);
            break;
        }
        case fsDelete:
            file->State = fsIn;
            break;
        case fsOut: {
            // The working path is written only as the file itself, never through a link.
            int error = 0;
            const TWorkingResult writable = SetWorkingReadOnly(file->FileName, false);
            // A link or non-regular working path is refused before copying, so the stored copy is
            // never written through it.
            if (writable == TWorkingResult::Link || writable == TWorkingResult::NotRegular) {
                failed.Add(file->FileName, WorkingResultText(writable));
                break;
            }
            if (CopyFileTo(file->StoredPath(), file->FileName, &error, true, false)) {
                file->State = fsIn;
                SetWorkingReadOnly(file->FileName, true);
            } else {
                // ELOOP from the copy is reported as a link.
                failed.Add(file->FileName, error == ELOOP ? WorkingResultText(TWorkingResult::Link)
                                                          : SystemErrorText(error));
            }
            break;
        }
        default:
            break;
        }
    }
    // Saved even when nothing changed.
    Owner->SaveCatalogue();
    if (!failed.Empty())
        if (TPrompter* prompter = Owner->Prompter())
            prompter->ShowError("", failed.Text("These files were not restored:"));
}

// Returns false when the write keeps no identifier, or the file is missing or already marked
// deleted. A new file is dropped with its stored copy, a checked-in file is marked fsDelete, and a
// checked-out file is left as it is while true is still returned.
bool TProject::DeleteFile(int32_t id)
{
    TRepoWrite write(*this, {id});
    if (write.Ids().empty())
        return false;
    TpjFile* file = FindFile(id);
    if (!file || file->State == fsDelete)
        return false;
    if (file->State == fsNew) {
        const std::string stored = file->StoredPath();
        SetReadOnly(stored, false);
        if (platform::RemoveFile(stored))
            RemoveFile(file);
        else
            SetReadOnly(stored, true);
    } else if (file->State == fsIn) {
        file->State = fsDelete;
    }
    Owner->SaveCatalogue();
    return true;
}
