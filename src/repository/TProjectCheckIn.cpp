// Check-in: all-or-nothing, and safe against the process being stopped at any point.
//
// Nothing the repository refers to is touched until the check-in commits. First every file
// is compared and its new stored copy (and backup) written under a temporary name; a
// reading error there ends the check-in with every temporary file removed and the model as
// it was. Then the history, its check file and the catalogue are written the same way, all
// are flushed together, and the journal naming the renames is written: the commit point.
// The renames follow. A process stopped before the journal leaves only temporary files;
// one stopped after it leaves a journal that the next start completes.
//
// A working file is read through one descriptor and stamped (file, size, modification
// time). It is made read-only right after its read, before the commit, and only while it
// is still the file of the stamp: a file saved meanwhile (or a path that became a link)
// stays as it is, writable, in its state, and is named to the user; the others check in.
#include "repository/TProject.h"

#include "diff/DiffReport.h"
#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "platform/IoLayer.h"
#include "platform/TDurableBatch.h"
#include "platform/TPrompter.h"
#include "platform/WorkingFile.h"
#include "repository/ERepositoryError.h"
#include "repository/TCatalogueCheck.h"
#include "repository/TCheckInJournal.h"
#include "repository/TProjects.h"
#include "repository/TRepoLock.h"
#include "repository/TXxHash64.h"
#include "repository/TRepoWrite.h"
#include "repository/TTextRebuild.h"

#include <algorithm>
#include <unordered_set>
#include <new>
#include <set>
#include <sys/stat.h>

using namespace platform;

namespace {

// Files at most this large are compared in memory once read; larger ones are compared in
// blocks first, so an unchanged large file is never held whole.
constexpr off_t kWholeCompareLimit = 16 * 1024 * 1024;

mode_t ReadOnlyModeOf(const std::string& path)
{
    struct stat st{};
    mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    return mode & ~static_cast<mode_t>(0222);
}

// The working file and the stored copy of an Out file, each read at most once; the
// working file's stamp is taken before it is read or compared.
struct TOutContents {
    TWorkingResult Result = TWorkingResult::Done;
    TFileStamp Stamp;
    bool Equal = false;
    std::string Working;
    std::string Stored;
};

// The message when memory runs out while a file is read or compared: its name and size
// (the larger of the working file and the stored copy), not the bare allocation error.
[[noreturn]] void NotEnoughMemory(const std::string& working, const std::string& stored)
{
    struct stat ws{}, ss{};
    const off_t wsize = stat(working.c_str(), &ws) == 0 ? ws.st_size : 0;
    const off_t ssize = stat(stored.c_str(), &ss) == 0 ? ss.st_size : 0;
    const long long mb = (static_cast<long long>(std::max(wsize, ssize)) + (1 << 20) - 1) >> 20;
    throw ERepositoryError("not enough memory to compare " + working + " (" + std::to_string(mb) + " MB)");
}

TOutContents ReadOutContents(const std::string& working, const std::string& stored)
try {
    TOutContents result;
    result.Result = StampWorkingFile(working, result.Stamp);
    if (result.Result != TWorkingResult::Done)
        return result;
    struct stat ss{};
    bool sameSize = stat(stored.c_str(), &ss) == 0 && result.Stamp.Size == ss.st_size;
    if (sameSize && result.Stamp.Size > kWholeCompareLimit && SameFileContent(working, stored)) {
        // Compared by path: a change during the comparison shows in the stamp when the file
        // is marked read-only.
        result.Equal = true;
        return result;
    }
    result.Result = ReadWorkingFile(working, result.Working, result.Stamp);
    if (result.Result == TWorkingResult::Failed)
        throw EFileError(EFileError::TKind::Read, working, errno);
    if (result.Result != TWorkingResult::Done)
        return result;
    result.Stored = ReadWholeFile(stored);
    result.Equal = result.Working == result.Stored;
    return result;
} catch (const std::bad_alloc&) {
    NotEnoughMemory(working, stored);
}

// One file's change of state, applied to the model only when the check-in commits.
struct TFileChange {
    TpjFile* File;
    TpjFileState NewState;
    int32_t NewSize;
    bool Remove;
};

} // namespace

bool TProject::CheckIn(const std::vector<int32_t>& ids, const std::vector<std::string>& remark,
                       bool keepCheckedOut)
{
    const TRepoWrite::TSeen seen = TRepoWrite::Seen(*this, ids);
    if (!CheckOutsideChanges())
        return false;
    TRepoLock::TGuard lock(Owner->Lock());
    TCheckInJournal::Recover(ProjectFolder());
    // From here to the last write the model is the disk's: read again if another process
    // wrote since, and the files named re-checked against it.
    TRepoWrite write(*this, ids, &seen);
    if (write.ProjectGone())
        return false;
    // The history file is rewritten from memory, so it must be complete there.
    if (!FHistoryLoaded)
        LoadHistory();
    // Its check file is written anew below: a damaged or disagreeing one is judged first.
    RepairHistoryCheck();

    auto history = std::make_unique<TpjHistory>();
    history->Remark = remark;
    const TDateTime now = history->Date;

    TDurableBatch batch;
    std::vector<TFileChange> changes;
    std::set<const TpjFile*> done;
    std::set<std::string> plannedBackups;
    int32_t backupCount = BackupCount;
    // Working files made read-only before the commit (made writable again if it fails), and
    // the files left as they are, "<path>: <why>".
    std::vector<std::string> marked;
    // Working files of files leaving the project: made writable after the commit, so that
    // the user may delete them.
    std::vector<std::string> released;
    std::vector<std::string> leftAlone;
    auto leave = [&](const TpjFile* f, TWorkingResult result) {
        leftAlone.push_back(f->FileName + ": " + WorkingResultText(result));
    };
    // Marks the working file read-only when the files do not stay checked out; false (the
    // file is left as it is) when it changed since its stamp or is no longer a file.
    auto markReadOnly = [&](const TpjFile* f, const TFileStamp& stamp) {
        if (keepCheckedOut)
            return true;
        const TWorkingResult result = MarkReadOnlyIfUnchanged(f->FileName, stamp);
        if (result != TWorkingResult::Done) {
            leave(f, result);
            return false;
        }
        marked.push_back(f->FileName);
        return true;
    };
    // A check-in that does not commit leaves every file it marked writable again.
    struct TUnmarkUnlessCommitted {
        std::vector<std::string>& Paths;
        bool Committed = false;
        ~TUnmarkUnlessCommitted()
        {
            if (!Committed)
                for (const std::string& path : Paths)
                    SetWorkingReadOnly(path, false);
        }
    } unmarkGuard{marked};
    auto unmark = [&](const TpjFile* f) {
        if (!keepCheckedOut && !marked.empty() && marked.back() == f->FileName) {
            SetWorkingReadOnly(f->FileName, false);
            marked.pop_back();
        }
    };
    const std::vector<int32_t>& kept = write.Ids();
    const int32_t total = static_cast<int32_t>(kept.size());

    for (int32_t i = 0; i < total; ++i) {
        TpjFile* f = FindFile(kept[static_cast<size_t>(i)]);
        // A file named twice is done at its first occurrence.
        if (!f || done.count(f) || !FileExists(f->FileName) || f->State == fsIn)
            continue;
        Progress(i + 1, total);
        const std::string stored = f->StoredPath();
        const TpjFileState finished = keepCheckedOut ? fsOut : fsIn;
        switch (f->State) {
        case fsNew: {
            // The working file is read once: its content is what the checksum of the added
            // version is taken from and what the stored copy receives. The stored copy taken
            // when the file was added usually still holds the same bytes and bits: then it
            // stays as it is (reading is cheaper than writing, flushing and replacing it).
            const mode_t mode = ReadOnlyModeOf(f->FileName);
            std::string added;
            TFileStamp stamp;
            const TWorkingResult read = ReadWorkingFile(f->FileName, added, stamp);
            if (read != TWorkingResult::Done) {
                leave(f, read); // no entry, the file stays New
                continue;
            }
            if (!markReadOnly(f, stamp))
                continue;
            struct stat st{};
            bool current = false;
            try {
                current = stat(stored.c_str(), &st) == 0 && (st.st_mode & 07777) == mode &&
                          static_cast<size_t>(st.st_size) == added.size() &&
                          ReadWholeFile(stored) == added;
            } catch (const EFileError&) {
                current = false; // written anew below
            }
            if (!current) {
                try {
                    batch.Stage(stored, added, mode);
                } catch (const EFileError&) {
                    unmark(f);
                    continue; // a failed copy: no entry, the file stays New
                }
            }
            history->AddRecord({f->Id, f->FileName, ActionAdd});
            history->Sums.push_back({f->Id, false, 0, true, TXxHash64::Hash(added)});
            changes.push_back({f, finished, static_cast<int32_t>(added.size()), false});
            break;
        }
        case fsOut: {
            TOutContents contents = ReadOutContents(f->FileName, stored);
            if (contents.Result != TWorkingResult::Done) {
                leave(f, contents.Result); // no entry, the file stays Out
                continue;
            }
            if (!markReadOnly(f, contents.Stamp))
                continue;
            if (contents.Equal) {
                changes.push_back({f, finished, f->Size, false});
                break;
            }
            const mode_t mode = ReadOnlyModeOf(f->FileName);
            std::string payload;
            bool reportFits = false;
            if (IsTextContent(contents.Stored) && IsTextContent(contents.Working)) {
                // A report is kept only when it gives the old content back byte for byte
                // (checked as the rebuilt text is produced, without writing it out).
                std::string report;
                try {
                    report = MakeDiffReportFromText(contents.Stored, contents.Working);
                    try {
                        reportFits = TTextRebuild::StepGives(contents.Working, report, contents.Stored);
                    } catch (const std::bad_alloc&) {
                        throw;
                    } catch (const std::exception&) {
                        reportFits = false;
                    }
                } catch (const std::bad_alloc&) {
                    NotEnoughMemory(f->FileName, stored);
                }
                if (reportFits)
                    payload = std::move(report);
            }
            if (reportFits) {
                try {
                    batch.Stage(stored, contents.Working, mode);
                } catch (const EFileError&) {
                    unmark(f);
                    continue; // a failed copy: no entry, the file stays Out
                }
            } else {
                // A backup of the old content under a number no file uses yet.
                int32_t n = backupCount;
                std::string backup;
                for (;; ++n) {
                    backup = ProjectFolder() + std::to_string(f->Id) + "," + std::to_string(n);
                    if (!PathExists(backup) && !plannedBackups.count(backup))
                        break;
                }
                try {
                    batch.Stage(backup, contents.Stored, ReadOnlyModeOf(stored));
                } catch (const EFileError&) {
                    unmark(f);
                    continue;
                }
                try {
                    batch.Stage(stored, contents.Working, mode);
                } catch (const EFileError&) {
                    batch.DropLast();
                    unmark(f);
                    continue;
                }
                plannedBackups.insert(backup);
                backupCount = n + 1;
                payload = std::string(ActionBackup) + backup;
            }
            history->AddRecord({f->Id, f->FileName, std::string(ActionChange) + payload});
            history->Sums.push_back({f->Id, true, TXxHash64::Hash(contents.Stored), true,
                                     TXxHash64::Hash(contents.Working)});
            changes.push_back({f, finished, static_cast<int32_t>(contents.Working.size()), false});
            break;
        }
        case fsDelete: {
            history->AddRecord({f->Id, f->FileName, ActionDelete});
            // The stored copy stays as the version before the deletion; its checksum is
            // recorded when it can be read (a missing one cannot be rebuilt anyway).
            try {
                history->Sums.push_back({f->Id, true, TXxHash64::Hash(ReadWholeFile(stored)), false, 0});
            } catch (const EFileError&) {
            }
            changes.push_back({f, fsDelete, f->Size, true});
            released.push_back(f->FileName);
            break;
        }
        default:
            continue;
        }
        done.insert(f);
    }

    // Apply to the model, keeping what is needed to put it back if writing fails.
    struct TSaved {
        TpjFile* File;
        TpjFileState State;
        int32_t Size;
    };
    std::vector<TSaved> saved;
    const TDateTime savedLastCheckIn = LastCheckIn;
    const int32_t savedBackupCount = BackupCount;
    std::vector<std::pair<size_t, std::unique_ptr<TpjFile>>> removed;
    LastCheckIn = now;
    BackupCount = backupCount;
    for (const TFileChange& change : changes) {
        saved.push_back({change.File, change.File->State, change.File->Size});
        change.File->State = change.NewState;
        change.File->Size = change.NewSize;
    }
    // The deleted files leave the list in one pass (with their places in it, for putting
    // them back), however many there are.
    std::unordered_set<const TpjFile*> leaving;
    for (const TFileChange& change : changes)
        if (change.Remove)
            leaving.insert(change.File);
    if (!leaving.empty()) {
        std::vector<std::unique_ptr<TpjFile>> kept;
        kept.reserve(FFiles.size());
        for (size_t i = 0; i < FFiles.size(); ++i) {
            if (leaving.count(FFiles[i].get()))
                removed.emplace_back(i, std::move(FFiles[i]));
            else
                kept.push_back(std::move(FFiles[i]));
        }
        FFiles = std::move(kept);
        Unindex();
    }
    AppendHistory(std::move(history));
    auto revert = [&]() {
        FHistories.pop_back();
        if (!removed.empty()) {
            std::vector<std::unique_ptr<TpjFile>> all;
            const size_t total = FFiles.size() + removed.size();
            all.reserve(total);
            for (size_t i = 0, r = 0, k = 0; i < total; ++i) {
                if (r < removed.size() && removed[r].first == i)
                    all.push_back(std::move(removed[r++].second));
                else
                    all.push_back(std::move(FFiles[k++]));
            }
            FFiles = std::move(all);
            Unindex();
        }
        for (const TSaved& s : saved) {
            s.File->State = s.State;
            s.File->Size = s.Size;
        }
        LastCheckIn = savedLastCheckIn;
        BackupCount = savedBackupCount;
    };

    const std::string journalPath = ProjectFolder() + TCheckInJournal::FileName;
    TCheckInJournal journal;
    // The history file takes the new record in place when it holds the others as they are
    // written (no older record is serialised or written again); otherwise it is written whole.
    std::vector<THistoryIndex::TRange> ranges;
    try {
        std::string historyBytes, checkBytes;
        const bool appended = BuildHistoryAppend(historyBytes, checkBytes, &ranges);
        if (!appended) {
            BuildHistoryFiles(historyBytes, checkBytes, &ranges);
            batch.Stage(HistoryPath(), historyBytes, 0644);
        } else {
            // The patch travels in the journal, which is flushed before it counts.
            journal.AddAppend(HistoryPath(), historyBytes);
        }
        batch.Stage(HistoryCheckPath(), checkBytes, 0644);
        // The catalogue's check file is renamed before the catalogue it accepts.
        const std::string catalogue = Owner->BuildCatalogue();
        batch.Stage(TCatalogueCheck::PathBeside(Owner->CatalogueFile()),
                    TCatalogueCheck::Build(catalogue, TCatalogueCheck::ReadBeside(Owner->CatalogueFile())), 0644);
        batch.Stage(Owner->CatalogueFile(), catalogue, 0644);
        batch.Flush();
        KeepUnreadableHistoryAside();
        Owner->KeepUnreadableCatalogueAside();
        for (const auto& item : batch.Items())
            journal.AddRename(item.TempPath, item.Target);
        journal.Write(journalPath);
    } catch (...) {
        revert();
        throw; // the batch removes its temporary files
    }

    // Committed: from here on a failure leaves the journal for the next start to complete.
    unmarkGuard.Committed = true;
    batch.Detach();
    FTail = THistoryTail(); // known again once the files are in place
    try {
        journal.Replay();
        platform::RemoveFile(journalPath);
        io::SyncFolder(ProjectFolder());
    } catch (...) {
        Owner->NoteRecoveryPending(ProjectFolder());
        Owner->Committed();
        throw;
    }
    FTail = TailOf(std::move(ranges));
    Owner->Committed();
    for (const std::string& path : released)
        SetWorkingReadOnly(path, false); // a failure changes nothing a rebuild needs
    Owner->Notify(rcProjects | rcFiles | rcHistory);
    if (!leftAlone.empty())
        if (TPrompter* prompter = Owner->Prompter()) {
            std::string text = "These files were not checked in and stay as they are:";
            for (const std::string& line : leftAlone)
                text += "\r" + line;
            prompter->ShowError("Check in", text);
        }
    return true;
}
