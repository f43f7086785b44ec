// Reading the repository again when another process wrote since the model was read, and
// telling the front ends what changed.
#include "repository/TProjects.h"

#include "platform/FileHelpers.h"
#include "repository/TCatalogueCheck.h"
#include "repository/TRepoLock.h"

#include <algorithm>

// Stores the stamp and catalogue identity the model now matches and sets FStampKnown, so IsStale
// compares against them from here on.
void TProjects::RecordLoaded(const TRepoGeneration::TStamp& stamp, const TFileIdentity& catalogue)
{
    FLoadedStamp = stamp;
    FCatalogueIdentity = catalogue;
    FStampKnown = true;
}

// Checks from cheapest to costliest: the generation counter, then the catalogue file's identity,
// then every loaded history. The identity check still notices another process's write when that
// process failed to advance the generation.
bool TProjects::IsStale() const
{
    // A root that never read the catalogue has nothing to be stale against.
    if (!FStampKnown)
        return false;
    if (!(FGeneration.Read() == FLoadedStamp))
        return true;
    if (!(TFileIdentity::Of(CatalogueFile()) == FCatalogueIdentity))
        return true;
    return std::any_of(FProjects.begin(), FProjects.end(), [](const auto& project) {
        return project->HistoryLoaded() && project->HistoryChangedOnDisk();
    });
}

void TProjects::Committed()
{
    // Advance reads the counter and writes the next value. Storing the stamp it returns means this
    // process's own write does not make its model look stale.
    FLoadedStamp = FGeneration.Advance();
    FCatalogueIdentity = TFileIdentity::Of(CatalogueFile());
    FStampKnown = true;
    for (const auto& project : FProjects)
        if (project->HistoryLoaded())
            project->RecordHistoryIdentity();
}

bool TProjects::Holds(const TProject* project) const
{
    return std::any_of(FProjects.begin(), FProjects.end(),
                       [project](const auto& p) { return p.get() == project; });
}

// Retired objects stay owned by the root, so pointers that front ends still hold remain valid
// until the root is freed. A null pointer is ignored.
void TProjects::Retire(std::unique_ptr<TProject> project)
{
    if (project)
        FRetiredProjects.push_back(std::move(project));
}

void TProjects::Retire(std::unique_ptr<TpjFile> file)
{
    if (file)
        FRetiredFiles.push_back(std::move(file));
}

void TProjects::Retire(std::unique_ptr<TpjHistory> history)
{
    if (history)
        FRetiredHistories.push_back(std::move(history));
}

// Flags pile up while the lock is held. The lock's OnReleased callback, set in the constructor,
// delivers them once.
void TProjects::Notify(unsigned changes)
{
    FPendingChanges |= changes;
    if (!FLock->Held())
        DeliverChanges();
}

void TProjects::DeliverChanges()
{
    // With no OnChange handler, the flags are not cleared and wait for a later delivery.
    if (FPendingChanges == rcNone || !OnChange)
        return;
    const unsigned changes = FPendingChanges;
    // Cleared before the call, so a Notify made from inside OnChange starts a new set instead of
    // being lost.
    FPendingChanges = rcNone;
    OnChange(changes);
}

unsigned TProjects::Refresh()
{
    if (!IsStale())
        return rcNone;
    // The generation and the catalogue's identity are taken before the catalogue is read:
    // a write that lands in between makes the model look older than it is, never newer.
    const TRepoGeneration::TStamp stamp = FGeneration.Read();
    const TFileIdentity identity = TFileIdentity::Of(CatalogueFile());
    unsigned changes = rcNone;
    if (identity.Exists) {
        std::vector<std::unique_ptr<TProject>> fresh;
        int32_t current = -1;
        std::string data;
        const bool intact = TCatalogueCheck::ReadJudged(*this, data) != TCatalogueCheck::TVerdict::Mismatch;
        if (intact && ParseProjects(this, data, fresh, current)) {
            FCatalogueUnreadable = false;
            const TProject* before = Current();
            // Matched projects are moved out of old, which leaves null entries behind. That is why
            // the search skips nulls and why only unmatched projects are retired below.
            std::vector<std::unique_ptr<TProject>> old = std::move(FProjects);
            FProjects.clear();
            bool reordered = old.size() != fresh.size();
            for (auto& candidate : fresh) {
                auto same = std::find_if(old.begin(), old.end(), [&](const auto& p) {
                    return p && p->Id == candidate->Id;
                });
                if (same == old.end()) {
                    changes |= rcProjects;
                    FProjects.push_back(std::move(candidate));
                    continue;
                }
                // A project found at a position other than its new one marks a reorder. For
                // example, with old [A, B] and fresh [B, A], B sits at old position 1 while
                // FProjects is still empty.
                if (static_cast<size_t>(same - old.begin()) != FProjects.size())
                    reordered = true;
                // The existing object takes over the fresh data in place, so pointers to it and
                // its files stay valid.
                changes |= (*same)->MergeFrom(*candidate);
                FProjects.push_back(std::move(*same));
            }
            for (auto& gone : old) {
                if (gone) {
                    changes |= rcProjects;
                    Retire(std::move(gone));
                }
            }
            if (reordered)
                changes |= rcProjects;
            CurrentIndex = (current >= -1 && current < Count()) ? current : -1;
            // Current project identity is compared by pointer. This works because a surviving
            // project keeps its object.
            if (Current() != before)
                changes |= rcCurrent | rcProjects | rcFiles | rcFolders | rcHistory;
        } else {
            // A damaged catalogue is kept aside by the next write; until then the model
            // stays as it was, rather than as an empty repository.
            FCatalogueUnreadable = true;
        }
    }
    for (const auto& project : FProjects) {
        if (project->HistoryLoaded() && project->HistoryChangedOnDisk()) {
            project->ReloadHistory();
            changes |= rcHistory;
        }
    }
    // A project that became current through this refresh may not have its history loaded yet.
    if (TProject* current = Current(); current && !current->HistoryLoaded()) {
        current->LoadHistory();
        changes |= rcHistory;
    }
    // Records the stamp and identity taken before the read, not any that are newer.
    RecordLoaded(stamp, identity);
    Notify(changes);
    return changes;
}


TpjFile* TProjects::FindFileOfPath(const std::string& path) const
{
    for (const auto& project : FProjects)
        if (TpjFile* file = project->FindFileByPath(path))
            return file;
    return nullptr;
}

std::unordered_map<std::string, TpjFile*> TProjects::PathIndex() const
{
    std::unordered_map<std::string, TpjFile*> index;
    for (const auto& project : FProjects)
        for (int32_t i = 0; i < project->FileCount(); ++i)
            index.emplace(project->Files(i)->FileName, project->Files(i));
    return index;
}
