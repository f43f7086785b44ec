// Reading a history that agrees with its check file a record at a time: each record's bytes
// are read at the range the check file gives, checked against its checksum and parsed, and
// the actions stay in the file. Nothing but one record is held at once, so a long history
// costs its entries in memory, not its reports.
#include "repository/TProject.h"

#include "repository/HistoryFormat.h"
#include "repository/ItemEncoding.h"
#include "repository/THistoryIndex.h"

#include <algorithm>

bool TProject::LoadHistoryByRecords(const std::shared_ptr<const THistoryBytes>& file, const std::string& check)
{
    THistoryIndex index;
    if (!index.Load(check) || index.Version != THistoryIndex::CurrentVersion || index.Ranges.empty())
        return false;
    THistoryTail tail = TailOf(index.Ranges);
    // Every byte of the file in a range: no record cut short, none after the last.
    if (!file->SizeIs(tail.Size))
        return false;

    std::string bytes;
    auto agrees = [&](size_t range, uint64_t offset) {
        file->Read(static_cast<size_t>(offset), static_cast<size_t>(index.Ranges[range].Length), bytes);
        return index.RangeOf(bytes, 0, bytes.size()).Hash == index.Ranges[range].Hash;
    };
    if (!agrees(0, 0))
        return false;
    int32_t count = 0;
    try {
        TMemoryStream header = TMemoryStream::Borrowing(bytes);
        if (ReadStr(header) != kHistorySignature || ReadInt(header) > kHistoryVersion)
            return false;
        count = ReadInt(header);
        if (header.Truncated() || header.Remaining() != 0)
            return false;
    } catch (const EConvertError&) {
        return false;
    }
    if (count < 0 || static_cast<size_t>(count) + 1 != index.Ranges.size())
        return false;

    std::vector<std::unique_ptr<TpjHistory>> histories;
    uint64_t offset = index.Ranges[0].Length;
    for (int32_t i = 0; i < count; ++i) {
        const size_t range = static_cast<size_t>(i) + 1;
        if (!agrees(range, offset))
            return false;
        TMemoryStream stream = TMemoryStream::Borrowing(bytes);
        auto history = std::make_unique<TpjHistory>(OnProgress);
        if (!history->LoadFromStream(stream, file, static_cast<size_t>(offset)) || stream.Remaining() != 0)
            return false;
        if (static_cast<size_t>(i) < index.Sums.size())
            history->Sums = std::move(index.Sums[static_cast<size_t>(i)]);
        histories.push_back(std::move(history));
        offset += index.Ranges[range].Length;
    }

    // As a whole read of this history would leave it: whole, agreeing with its check file.
    ClearHistories();
    FHistories = std::move(histories);
    FHistoryLoaded = true;
    FHistoryWhole = true;
    FCheckState = THistoryCheck::Agrees;
    FRebuildFloor = std::clamp(index.RebuildFrom, 0, HistoryCount());
    FRebuildFrom = FRebuildFloor;
    FTail = std::move(tail);
    return true;
}
