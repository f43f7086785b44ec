// Rebuilding the history's check file when it is damaged or disagrees with the history: the
// history is not condemned on the word of its check file alone. Its versions are proved
// against the checksums recorded at each check-in; what proves sound (or has nothing to
// prove it) stays rebuildable.
#include "repository/TProject.h"

#include "platform/AtomicWrite.h"
#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "platform/KeepAside.h"
#include "repository/ERepositoryError.h"
#include "repository/TProjects.h"
#include "repository/TRepoLock.h"

#include <algorithm>
#include <exception>
#include <set>

using namespace platform;

void TProject::RepairHistoryCheck()
{
    if (!FHistoryLoaded || !FHistoryWhole ||
        (FCheckState != THistoryCheck::Damaged && FCheckState != THistoryCheck::Disagrees))
        return;
    TRepoLock::TGuard lock(Owner->Lock());
    if (Owner->IsStale())
        throw ERepositoryError("The repository was changed by another Quarvel process; the check file of the "
                               "history of project [" + Name + "] was not rebuilt. Try again.");
    const int32_t count = HistoryCount();
    FRebuildFrom = FRebuildFloor;
    int32_t soundFrom = FRebuildFloor;
    // Every version of every file the history names, one walk per file.
    std::set<int32_t> fileIds;
    for (int32_t i = FRebuildFloor; i < count; ++i)
        for (const TpjHisRec& record : Histories(i)->Records())
            fileIds.insert(record.FileId);
    for (const int32_t fileId : fileIds) {
        WalkVersions(fileId, true, [&](const TWalkedVersion& v) {
            if (v.History < FRebuildFloor)
                return true;
            try {
                if (v.Error)
                    std::rethrow_exception(v.Error);
                // A version that does not match its sum, or one where the sums say there
                // was none, is wrong.
                CheckVersionSum(v.History, fileId, v.Before, v.Content);
                const TVersionSum* sum = Histories(v.History)->SumOf(fileId);
                if (v.Content && sum && !(v.Before ? sum->HasBefore : sum->HasAfter))
                    soundFrom = std::max(soundFrom, v.History + 1);
            } catch (const EFileError&) {
                // A stored or backup copy that cannot be read: no question of the history.
            } catch (const std::exception&) {
                soundFrom = std::max(soundFrom, v.History + 1);
            }
            return true;
        });
    }
    FRebuildFrom = std::clamp(soundFrom, 0, count);

    std::string historyBytes, checkBytes;
    std::vector<THistoryIndex::TRange> ranges;
    BuildHistoryFiles(historyBytes, checkBytes, &ranges);
    if (PathExists(HistoryCheckPath()))
        KeepAside(HistoryCheckPath());
    // The history as read; rewritten only where its bytes differ from what it reads as.
    bool same = false;
    try {
        same = ReadWholeFile(HistoryPath()) == historyBytes;
    } catch (const EFileError&) {
    }
    FTail = THistoryTail();
    if (!same) {
        KeepAside(HistoryPath());
        WriteFileAtomic(HistoryPath(), historyBytes, 0644);
    }
    WriteFileAtomic(HistoryCheckPath(), checkBytes, 0644);
    FTail = TailOf(std::move(ranges));
    FCheckState = THistoryCheck::Agrees;
    FRebuildFloor = FRebuildFrom;
    Owner->Committed();
}
