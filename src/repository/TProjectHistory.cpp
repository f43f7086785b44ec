// The history file and the version store of a project.
#include "repository/TProject.h"

#include "diff/DiffReport.h"
#include "diff/TextLines.h"
#include "platform/AtomicWrite.h"
#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "platform/KeepAside.h"
#include "repository/ERepositoryError.h"
#include "repository/HistoryFormat.h"
#include "repository/InsidePaths.h"
#include "repository/ItemEncoding.h"
#include "repository/THistoryAppend.h"
#include "repository/THistoryBytes.h"
#include "repository/THistoryIndex.h"
#include "repository/TProjects.h"
#include "repository/TRepoChange.h"
#include "repository/TRepoLock.h"
#include "repository/TTextRebuild.h"
#include "repository/TXxHash64.h"

#include <algorithm>
#include <cerrno>

using namespace platform;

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
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        throw EFileError(EFileError::TKind::Open, path, errno);
    auto file = std::make_shared<const THistoryBytes>(fd, path);
    std::optional<std::string> check;
    if (PathExists(HistoryCheckPath())) {
        try {
            check = ReadWholeFile(HistoryCheckPath());
        } catch (const EFileError&) {
            check = std::string(); // unreadable: as damaged
        }
    }
    // A history that agrees with its check file record by record is read a record at a time
    // and keeps its actions in the file; any other is read whole and judged as a whole.
    if (check && LoadHistoryByRecords(file, *check))
        return;
    file.reset();
    ParseHistory(ReadWholeFile(path), check);
    // Read without the lock, a history that another process is extending can look damaged
    // for a moment (its new record written, its count not yet; or the new check file beside
    // the old history). Such a reading is not taken for the file's state: the next look at
    // the repository reads the history again, under the lock before anything is written.
    if (!Owner->Lock().Held() &&
        (!FHistoryWhole || FCheckState == THistoryCheck::Disagrees || FCheckState == THistoryCheck::Damaged))
        FHistoryIdentity = TFileIdentity();
}

void TProject::ParseHistory(std::string bytes, const std::optional<std::string>& check)
{
    ClearHistories();
    FTail = THistoryTail();
    // Shared by the check-ins, whose actions stay in it until asked for.
    const auto source = std::make_shared<const THistoryBytes>(std::move(bytes));
    const std::string& data = *source->Memory();
    FHistoryLoaded = true;
    FHistoryWhole = true;
    FRebuildFrom = 0;
    FRebuildFloor = 0;
    FCheckState = check ? THistoryCheck::Agrees : THistoryCheck::Missing;
    THistoryIndex index;
    const bool haveIndex = check && index.Load(*check);
    if (check && !haveIndex)
        FCheckState = THistoryCheck::Damaged;
    auto matches = [&](size_t range, size_t begin, size_t end) {
        if (!haveIndex)
            return true;
        if (range >= index.Ranges.size())
            return false;
        THistoryIndex::TRange actual = index.RangeOf(data, begin, end);
        return actual.Length == index.Ranges[range].Length &&
               actual.Hash == index.Ranges[range].Hash;
    };
    // A record that disagrees with an intact check file may still be sound: the check file
    // may be the stale one. The version sums the check file recorded for it can prove it;
    // a record it recorded no sums for cannot be told from a damaged one. Records after the
    // last one it knows (check-ins written without a check file) are unproven, not damaged.
    auto provable = [&](size_t i) {
        return haveIndex && index.Version >= 2 && (i >= index.Sums.size() || !index.Sums[i].empty());
    };

    TMemoryStream stream = TMemoryStream::Borrowing(data);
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
    // The header (with the count) is judged with the records that follow it.
    if (stream.Truncated() || (!matches(0, 0, stream.Position()) && !(haveIndex && index.Version >= 2))) {
        FHistoryWhole = false;
        return;
    }
    bool disagrees = !matches(0, 0, stream.Position());
    for (int32_t i = 0; i < count; ++i) {
        size_t begin = stream.Position();
        auto history = std::make_unique<TpjHistory>(OnProgress);
        if (!history->LoadFromStream(stream, source)) {
            FHistoryWhole = false;
            break;
        }
        if (!matches(static_cast<size_t>(i) + 1, begin, stream.Position())) {
            if (!provable(static_cast<size_t>(i))) {
                FHistoryWhole = false;
                break;
            }
            disagrees = true;
        }
        // The version sums belong to the record the check file describes, which this is.
        if (static_cast<size_t>(i) < index.Sums.size())
            history->Sums = std::move(index.Sums[static_cast<size_t>(i)]);
        FHistories.push_back(std::move(history));
    }
    if (haveIndex && index.Ranges.size() != static_cast<size_t>(count) + 1 && !disagrees)
        FHistoryWhole = false;
    // Bytes after the last record counted: check-ins the count leaves out, or damage.
    if (FHistoryWhole && stream.Remaining() > 0)
        FHistoryWhole = false;
    FRebuildFloor = std::clamp(haveIndex ? index.RebuildFrom : 0, 0, HistoryCount());
    FRebuildFrom = FRebuildFloor;
    if (disagrees && FHistoryWhole)
        FCheckState = THistoryCheck::Disagrees;
    // Check-ins after the last one read may have changed any file, so none of those read
    // can be rebuilt from the stored copies. A history that disagrees with its check file
    // is not rebuilt from until its versions are proved (RepairHistoryCheck); a damaged
    // check file alone proves nothing either way: the versions are then unproven.
    if (!FHistoryWhole || FCheckState == THistoryCheck::Disagrees)
        FRebuildFrom = HistoryCount();
    // Every byte as the check file of the current kind describes it: a new record can be
    // added in place.
    if (FHistoryWhole && FCheckState == THistoryCheck::Agrees && haveIndex &&
        index.Version == THistoryIndex::CurrentVersion && index.Ranges.size() == static_cast<size_t>(count) + 1)
        FTail = TailOf(std::move(index.Ranges));
}

TProject::THistoryTail TProject::TailOf(std::vector<THistoryIndex::TRange> ranges)
{
    uint64_t size = 0;
    for (const THistoryIndex::TRange& range : ranges)
        size += range.Length;
    return {true, size, std::move(ranges)};
}

bool TProject::BuildHistoryAppend(std::string& patch, std::string& check,
                                  std::vector<THistoryIndex::TRange>* ranges) const
{
    // The file on disk holds every check-in but the newest, at least one, and its header
    // takes the new count without changing length.
    const size_t count = FHistories.size();
    if (!FTail.Known || count < 2 || FTail.Ranges.size() != count || !FHistoryWhole)
        return false;
    TMemoryStream header;
    WriteHistoryHeader(header, static_cast<int32_t>(count));
    if (header.Size() != FTail.Ranges[0].Length)
        return false;
    TMemoryStream record;
    FHistories.back()->SaveToStream(record);

    THistoryIndex index;
    index.RebuildFrom = FRebuildFrom;
    index.Ranges = FTail.Ranges;
    index.Ranges[0] = index.RangeOf(header.Data(), 0, header.Size());
    index.Ranges.push_back(index.RangeOf(record.Data(), 0, record.Size()));
    for (const auto& h : FHistories)
        index.Sums.push_back(h->Sums);
    check = index.Save();

    THistoryAppend append;
    append.Offset = FTail.Size;
    append.Header = std::move(header.Data());
    append.Tail = std::move(record.Data());
    // The guard is the last record already there: a history file replaced meanwhile is not
    // written into.
    const THistoryIndex::TRange& last = FTail.Ranges.back();
    append.GuardLength = last.Length;
    const std::optional<uint64_t> hash = TXxHash64::ParseHex(last.Hash);
    if (!hash)
        return false;
    append.GuardHash = *hash;
    patch = append.Save();
    if (ranges)
        *ranges = std::move(index.Ranges);
    return true;
}

void TProject::BuildHistoryFiles(std::string& history, std::string& check,
                                 std::vector<THistoryIndex::TRange>* ranges) const
{
    TMemoryStream stream;
    THistoryIndex index;
    index.RebuildFrom = FRebuildFrom;
    WriteHistoryHeader(stream, HistoryCount());
    index.Ranges.push_back(index.RangeOf(stream.Data(), 0, stream.Size()));
    for (const auto& h : FHistories) {
        size_t begin = stream.Size();
        h->SaveToStream(stream);
        index.Ranges.push_back(index.RangeOf(stream.Data(), begin, stream.Size()));
        index.Sums.push_back(h->Sums);
    }
    history = std::move(stream.Data());
    check = index.Save();
    if (ranges)
        *ranges = std::move(index.Ranges);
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
    RepairHistoryCheck();
    std::string history, check;
    std::vector<THistoryIndex::TRange> ranges;
    BuildHistoryFiles(history, check, &ranges);
    KeepUnreadableHistoryAside();
    FTail = THistoryTail();
    WriteFileAtomic(HistoryPath(), history, 0644);
    WriteFileAtomic(HistoryCheckPath(), check, 0644);
    FTail = TailOf(std::move(ranges));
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
    if (PathIsInside(storedPath, Owner->RepositoryFolder()) && FileExists(storedPath))
        return storedPath;
    // The program folder may have moved since the backup was recorded: the backup of the
    // same name in this project's folder. A path that names anything else is damage.
    const std::string name = ExtractFileName(storedPath);
    const size_t comma = name.find(',');
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (comma == std::string::npos || !digits(name.substr(0, comma)) || !digits(name.substr(comma + 1)))
        throw ERepositoryError("The history of project [" + Name + "] names a backup copy outside its "
                               "repository folder (" + storedPath + "); it is damaged and was not read.");
    const std::string local = ProjectFolder() + name;
    if (!PathIsInside(storedPath, Owner->RepositoryFolder()) || FileExists(local))
        return local;
    return storedPath;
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
    isText = true; // an out parameter: what the caller passed in means nothing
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
        target, [&](int32_t position, bool wantedBefore) { return position == target && wantedBefore == before; });
    Progress(count, count);
    if (error)
        std::rethrow_exception(error);
    // What is given back must hash to the sum the check-in recorded for that version, if it
    // recorded one.
    CheckVersionSum(target, fileId, before, version ? &*version : nullptr);
    return version;
}
