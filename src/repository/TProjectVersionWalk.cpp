// Rebuilding one file's versions: every version around every check-in in one walk from the
// stored copy back to the oldest check-in, so rebuilding all of them costs one pass over
// the history instead of one pass per version.
#include "repository/TProject.h"

#include "platform/FileHelpers.h"
#include "repository/ERepositoryError.h"
#include "repository/TProjects.h"
#include "repository/TRepoLock.h"
#include "repository/TTextRebuild.h"
#include "repository/TXxHash64.h"

#include <utility>

using namespace platform;

void TProject::WalkVersions(int32_t fileId, bool isText,
                            const std::function<bool(const TWalkedVersion&)>& visit, int32_t alsoAt,
                            const std::function<bool(int32_t position, bool before)>& wanted)
{
    // The stored copy and the reports are read as one state: no writer between them.
    TRepoLock::TGuard lock(Owner->Lock());
    Owner->Refresh();
    const int32_t count = HistoryCount();
    bool stopped = false;
    auto give = [&](int32_t position, bool before, const std::string* content, std::exception_ptr error) {
        if (stopped || (wanted && !wanted(position, before)))
            return;
        if (position < FRebuildFrom)
            error = std::make_exception_ptr(ERepositoryError(
                "The history of project [" + Name +
                "] was damaged; versions of its older check-ins cannot be rebuilt."));
        if (error)
            content = nullptr;
        stopped = !visit({position, before, content, isText, error});
    };
    auto giveBoth = [&](int32_t position, const std::string* after, const std::string* before,
                        const std::exception_ptr& error) {
        give(position, false, after, error);
        give(position, true, before, error);
    };

    // Check-ins whose versions are whatever the walk ends with (or an older addition gives).
    std::vector<int32_t> pending;
    std::exception_ptr failed; // a step that failed fails every older version too
    auto fail = [&](int32_t position) {
        failed = std::current_exception();
        give(position, true, nullptr, failed);
        for (int32_t p : pending)
            giveBoth(p, nullptr, nullptr, failed);
        pending.clear();
    };

    TTextRebuild text;
    // The text after the steps so far, written out only for a version the visitor wants.
    auto giveText = [&](int32_t position, bool before) {
        if (stopped || (wanted && !wanted(position, before)))
            return;
        give(position, before, &text.Content(), nullptr);
    };
    try {
        if (TpjFile* file = FindFile(fileId)) {
            std::string content = ReadWholeFile(file->StoredPath());
            isText = IsTextContent(content);
            text.SetContent(std::move(content));
        }
    } catch (...) {
        failed = std::current_exception();
    }
    bool added = false; // an addition was passed: older check-ins get what it gave
    for (int32_t i = count - 1; i >= 0 && !stopped; --i) {
        Progress(count - i, count);
        const TpjHistory* h = FHistories[static_cast<size_t>(i)].get();
        const int32_t k = h->IndexOfFile(fileId);
        if (k < 0) {
            if (i != alsoAt)
                continue;
            if (failed)
                giveBoth(i, nullptr, nullptr, failed);
            else if (added)
                giveBoth(i, &text.Content(), nullptr, nullptr);
            else
                pending.push_back(i);
            continue;
        }
        if (failed) {
            giveBoth(i, nullptr, nullptr, failed);
            continue;
        }
        if (added) {
            giveBoth(i, &text.Content(), nullptr, nullptr);
            continue;
        }
        // The action is brought from the history's bytes for this step only, not kept in
        // the check-in as well as in the walk.
        std::string action = h->ActionOf(k);
        const std::string word = action.substr(0, 6);
        if (word == ActionAdd) {
            added = true;
            const std::string& content = text.Content();
            for (int32_t p : pending)
                giveBoth(p, &content, nullptr, nullptr);
            pending.clear();
            giveBoth(i, &content, nullptr, nullptr);
        } else if (word == ActionDelete) {
            give(i, false, nullptr, nullptr);
            try {
                std::string content = ReadWholeFile(StoredPath(fileId));
                isText = IsTextContent(content);
                text.SetContent(std::move(content));
            } catch (...) {
                fail(i);
                continue;
            }
            giveText(i, true);
        } else if (word == ActionChange) {
            giveText(i, false);
            try {
                if (action.compare(6, 6, ActionBackup) != 0) {
                    action.erase(0, 6);
                    text.ApplyReport(std::move(action));
                    isText = true;
                } else {
                    isText = false;
                    text.SetContent(ReadWholeFile(ResolveBackup(action.substr(12))));
                }
            } catch (...) {
                fail(i);
                continue;
            }
            giveText(i, true);
        } else {
            pending.push_back(i);
        }
    }
    if (!stopped && !pending.empty()) {
        const std::string* content = failed ? nullptr : &text.Content();
        for (int32_t p : pending)
            giveBoth(p, content, content, failed);
    }
}

void TProject::CheckVersionSum(int32_t position, int32_t fileId, bool before, const std::string* version) const
{
    // A history or stored copy replaced by an older or foreign one would otherwise rebuild
    // a wrong version without notice.
    const TpjHistory* history = Histories(position);
    const TVersionSum* sum = history->SumOf(fileId);
    if (!sum || !(before ? sum->HasBefore : sum->HasAfter))
        return;
    if (version && TXxHash64::Hash(*version) == (before ? sum->Before : sum->After))
        return;
    const int32_t k = history->IndexOfFile(fileId);
    const std::string file = k >= 0 ? history->Record(k).FileName : "file " + std::to_string(fileId);
    throw ERepositoryError("The version " + std::string(before ? "before" : "after") + " of " + file +
                           " at check-in " + std::to_string(HistoryCount() - position) + " of project [" + Name +
                           "] does not match its recorded checksum; the history or the stored copies "
                           "were changed after that check-in.");
}
