// Bringing a project in memory up to date with a fresh copy read from disk.
#include "repository/TProject.h"

#include "repository/TProjects.h"
#include "repository/TRepoChange.h"

#include <unordered_map>

// Keeps the existing TpjFile objects, matched by identifier, and copies the fresh values into
// them, so pointers held elsewhere stay valid; files only the fresh copy has are moved out of it
// and adopted. Returns the rc flags of what differed, rcNone when nothing did.
unsigned TProject::MergeFrom(TProject& fresh)
{
    unsigned changes = rcNone;
    if (Name != fresh.Name || LastCheckIn != fresh.LastCheckIn || CreateTime != fresh.CreateTime)
        changes |= rcProjects;
    if (Folders != fresh.Folders)
        changes |= rcFolders;
    Name = fresh.Name;
    LastCheckIn = fresh.LastCheckIn;
    CreateTime = fresh.CreateTime;
    Folders = fresh.Folders;
    NextFileId = fresh.NextFileId;
    BackupCount = fresh.BackupCount;

    std::unordered_map<int32_t, size_t> position;
    for (size_t i = 0; i < FFiles.size(); ++i)
        position.emplace(FFiles[i]->Id, i);
    std::vector<std::unique_ptr<TpjFile>> merged;
    merged.reserve(fresh.FFiles.size());
    bool filesChanged = FFiles.size() != fresh.FFiles.size();
    for (auto& candidate : fresh.FFiles) {
        auto it = position.find(candidate->Id);
        // A null slot means an earlier fresh file with the same identifier already took this
        // object, so the duplicate is adopted as a new file.
        if (it == position.end() || !FFiles[it->second]) {
            candidate->Owner = this;
            merged.push_back(std::move(candidate));
            filesChanged = true;
            continue;
        }
        std::unique_ptr<TpjFile> file = std::move(FFiles[it->second]);
        // A shift in order counts as a change: a file at old position 2 that lands at merged
        // position 1 sets filesChanged.
        if (it->second != merged.size() || file->State != candidate->State ||
            file->Folder != candidate->Folder || file->FileName != candidate->FileName ||
            file->Size != candidate->Size || file->StoredName != candidate->StoredName)
            filesChanged = true;
        file->Size = candidate->Size;
        file->Folder = candidate->Folder;
        file->FileName = candidate->FileName;
        file->StoredName = candidate->StoredName;
        file->State = candidate->State;
        merged.push_back(std::move(file));
    }
    // Slots that still hold a file are those the fresh copy no longer lists; they go to the owner
    // rather than being destroyed here.
    for (auto& gone : FFiles)
        if (gone)
            Owner->Retire(std::move(gone));
    FFiles = std::move(merged);
    Unindex();
    if (filesChanged)
        changes |= rcFiles | rcProjects;
    return changes;
}

// True when either the history or its check file differs from the identity recorded at the last
// read.
bool TProject::HistoryChangedOnDisk() const
{
    return !(TFileIdentity::Of(HistoryPath()) == FHistoryIdentity) ||
           !(TFileIdentity::Of(HistoryCheckPath()) == FCheckIdentity);
}

void TProject::RecordHistoryIdentity()
{
    FHistoryIdentity = TFileIdentity::Of(HistoryPath());
    FCheckIdentity = TFileIdentity::Of(HistoryCheckPath());
}

void TProject::ReloadHistory()
{
    std::vector<std::unique_ptr<TpjHistory>> old = std::move(FHistories);
    FHistories.clear();
    LoadHistory();
    // Check-ins are only ever appended: those read before keep their objects (windows may
    // show them), with what was read now.
    for (size_t i = 0; i < FHistories.size() && i < old.size(); ++i) {
        // Unmatched old objects stay in old and are retired below; the newly read ones at those
        // positions are kept.
        if (old[i] && old[i]->SameAs(*FHistories[i])) {
            *old[i] = *FHistories[i];
            FHistories[i] = std::move(old[i]);
        }
    }
    for (auto& gone : old)
        if (gone)
            Owner->Retire(std::move(gone));
}
