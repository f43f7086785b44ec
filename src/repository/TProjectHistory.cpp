// The history file and the version store of a project.
#include "repository/TProject.h"

#include "diff/DiffReport.h"
#include "diff/TextLines.h"
#include "platform/AtomicWrite.h"
#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "platform/KeepAside.h"
#include "repository/ERepositoryError.h"
#include "repository/ItemEncoding.h"
#include "repository/THistoryIndex.h"
#include "repository/TProjects.h"
#include "repository/TRepoChange.h"
#include "repository/TRepoLock.h"
#include "repository/TTextRebuild.h"
#include "repository/TXxHash64.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* kHistorySignature = "{382B4703-964C-4E47-9AA8-AA50AA9C1621}";
constexpr int kHistoryVersion = 10;

} // namespace

std::string TProject::HistoryCheckPath() const
{
    return ProjectFolder() + "History.chk";
}

void TProject::LoadHistory()
{
    ClearHistories();
    FHistoryLoaded = true;
    FHistoryWhole = true;
    FRebuildFrom = 0;
    // Taken before reading: a write in between makes the history look stale, never fresh.
    RecordHistoryIdentity();
    const std::string path = HistoryPath();
    if (!PathExists(path))
        return;
    std::string data = ReadWholeFile(path);
    std::optional<std::string> check;
    if (PathExists(HistoryCheckPath())) {
        try {
            check = ReadWholeFile(HistoryCheckPath());
        } catch (const EFileError&) {
            check = std::string(); // unreadable: as damaged
        }
    }
    ParseHistory(data, check);
}

void TProject::ParseHistory(const std::string& data, const std::optional<std::string>& check)
{
    ClearHistories();
    FHistoryLoaded = true;
    FHistoryWhole = true;
    FRebuildFrom = 0;
    THistoryIndex index;
    bool haveIndex = false;
    bool damagedIndex = false;
    if (check) {
        haveIndex = index.Load(*check);
        damagedIndex = !haveIndex;
    }
    auto matches = [&](size_t range, size_t begin, size_t end) {
        if (!haveIndex)
            return true;
        if (range >= index.Ranges.size())
            return false;
        THistoryIndex::TRange actual = index.RangeOf(data, begin, end);
        return actual.Length == index.Ranges[range].Length &&
               actual.Hash == index.Ranges[range].Hash;
    };

    TMemoryStream stream(data);
    int32_t count = 0;
    try {
        if (ReadStr(stream) != kHistorySignature || ReadInt(stream) > kHistoryVersion) {
            FHistoryWhole = false;
            return;
        }
        count = ReadInt(stream);
    } catch (const EConvertError&) {
        FHistoryWhole = false;
        return;
    }
    if (stream.Truncated() || !matches(0, 0, stream.Position())) {
        FHistoryWhole = false;
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        size_t begin = stream.Position();
        auto history = std::make_unique<TpjHistory>(OnProgress);
        if (!history->LoadFromStream(stream) ||
            !matches(static_cast<size_t>(i) + 1, begin, stream.Position())) {
            FHistoryWhole = false;
            break;
        }
        // The version sums belong to the record the check file describes, which this is.
        if (static_cast<size_t>(i) < index.Sums.size())
            history->Sums = std::move(index.Sums[static_cast<size_t>(i)]);
        FHistories.push_back(std::move(history));
    }
    if (haveIndex && index.Ranges.size() != static_cast<size_t>(count) + 1)
        FHistoryWhole = false;
    FRebuildFrom = haveIndex ? index.RebuildFrom : 0;
    // Check-ins after the last one read may have changed any file, so none of those read
    // can be rebuilt from the stored copies; nor can they when the check file is damaged.
    if (!FHistoryWhole || damagedIndex)
        FRebuildFrom = HistoryCount();
    FRebuildFrom = std::clamp(FRebuildFrom, 0, HistoryCount());
}

void TProject::BuildHistoryFiles(std::string& history, std::string& check) const
{
    TMemoryStream stream;
    THistoryIndex index;
    index.RebuildFrom = FRebuildFrom;
    WriteStr(stream, kHistorySignature);
    WriteNum(stream, kHistoryVersion);
    WriteNum(stream, HistoryCount());
    index.Ranges.push_back(index.RangeOf(stream.Data(), 0, stream.Size()));
    for (const auto& h : FHistories) {
        size_t begin = stream.Size();
        h->SaveToStream(stream);
        index.Ranges.push_back(index.RangeOf(stream.Data(), begin, stream.Size()));
        index.Sums.push_back(h->Sums);
    }
    history = std::move(stream.Data());
    check = index.Save();
}

void TProject::KeepUnreadableHistoryAside()
{
    if (!FHistoryWhole && PathExists(HistoryPath()))
        KeepAside(HistoryPath());
    FHistoryWhole = true;
}

void TProject::SaveHistory()
{
    TRepoLock::TGuard lock(Owner->Lock());
    if (Owner->IsStale())
        throw ERepositoryError("The repository was changed by another Quarvel process; the history of project [" +
                               Name + "] was not saved. Try again.");
    std::string history, check;
    BuildHistoryFiles(history, check);
    KeepUnreadableHistoryAside();
    WriteFileAtomic(HistoryPath(), history, 0644);
    WriteFileAtomic(HistoryCheckPath(), check, 0644);
    Owner->Committed();
    Owner->Notify(rcHistory);
}

std::string TProject::RebuildFromReport(const std::string& after, const std::string& report)
{
    TTextRebuild rebuild;
    rebuild.SetContent(after);
    rebuild.ApplyReport(report);
    return rebuild.Content();
}

std::string TProject::ResolveBackup(const std::string& storedPath) const
{
    if (FileExists(storedPath))
        return storedPath;
    // The program folder may have moved since the backup was recorded.
    std::string local = ProjectFolder() + ExtractFileName(storedPath);
    return FileExists(local) ? local : storedPath;
}

std::optional<std::string> TProject::GetVersion(const TpjHistory* history, int32_t fileId,
                                                bool before, bool& isText)
{
    // The stored copy and the reports are read as one state: no writer between them, and
    // check-ins that another process added since the history was read are walked too.
    TRepoLock::TGuard lock(Owner->Lock());
    Owner->Refresh();
    const int32_t count = HistoryCount();
    int32_t target = -1;
    for (int32_t i = 0; i < count; ++i)
        if (FHistories[static_cast<size_t>(i)].get() == history)
            target = i;
    if (target < 0)
        throw ERepositoryError("The check-in is not one of project [" + Name + "].");
    if (target < FRebuildFrom)
        throw ERepositoryError("The history of project [" + Name +
                               "] was damaged; versions of its older check-ins cannot be rebuilt.");

    std::optional<std::string> version;
    std::exception_ptr error;
    WalkVersions(
        fileId, isText,
        [&](const TWalkedVersion& v) {
            if (v.History != target || v.Before != before)
                return true;
            isText = v.IsText;
            error = v.Error;
            if (v.Content)
                version = *v.Content;
            return false;
        },
        target);
    Progress(count, count);
    if (error)
        std::rethrow_exception(error);
    // What is given back must hash to the sum the check-in recorded for that version, if it
    // recorded one.
    CheckVersionSum(target, fileId, before, version ? &*version : nullptr);
    return version;
}
