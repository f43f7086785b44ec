/*
 * Holds one check-in and its entries, reading actions lazily from the history file's bytes.
 * LoadFromStream with a source records where each action's bytes lie instead of decoding them;
 * Bring decodes one into the mutable FRecords when Record or Records asks, while ActionWord and
 * ActionOf decode a copy and store nothing. FSources is either empty (entries built in memory) or
 * one per entry, which AddRecord keeps. SaveToStream copies a still-pending action's bytes as they
 * were read.
 */
#include "repository/TpjHistory.h"

#include "platform/TDateTime.h"
#include "repository/ItemEncoding.h"

#include <algorithm>
#include <utility>

TpjHistory::TpjHistory(TProgressEvent onProgress)
    : Date(platform::Now()), OnProgress(std::move(onProgress))
{
}

std::string TpjHistory::PendingBytes(size_t i, size_t limit) const
{
    // limit caps how many bytes are read from the source; by default the whole item is read.
    return FSource->Read(FSources[i].Offset, std::min<size_t>(FSources[i].Length, limit));
}

void TpjHistory::Bring(size_t i) const
{
    if (!Pending(i))
        return;
    // Once decoded the action stays in memory and is never read from the source again.
    FRecords[i].Action = DecodeItem(PendingBytes(i), FSources[i].Length);
    FSources[i].Pending = false;
}

const TpjHisRec& TpjHistory::Record(int32_t i) const
{
    // at() throws for a bad index before any bytes are read.
    const TpjHisRec& record = FRecords.at(static_cast<size_t>(i));
    Bring(static_cast<size_t>(i));
    return record;
}

const std::vector<TpjHisRec>& TpjHistory::Records() const
{
    for (size_t i = 0; i < FSources.size(); ++i)
        Bring(i);
    return FRecords;
}

std::string TpjHistory::ActionWord(int32_t i) const
{
    const size_t k = static_cast<size_t>(i);
    if (!Pending(k))
        return FRecords.at(k).Action.substr(0, 6);
    // The chain runs from the first byte: the first six decode on their own.
    return DecodeItem(PendingBytes(k, 6), FSources[k].Length);
}

std::string TpjHistory::ActionOf(int32_t i) const
{
    const size_t k = static_cast<size_t>(i);
    if (!Pending(k))
        return FRecords.at(k).Action;
    // Decodes a copy on each call; the entry stays pending.
    return DecodeItem(PendingBytes(k), FSources[k].Length);
}

void TpjHistory::AddRecord(TpjHisRec record)
{
    FRecords.push_back(std::move(record));
    // A new entry gets a source that is not pending, so FSources stays one per entry.
    if (!FSources.empty())
        FSources.emplace_back();
}

void TpjHistory::ClearRecords()
{
    FRecords.clear();
    FSources.clear();
}

int32_t TpjHistory::IndexOfFile(int32_t fileId) const
{
    for (size_t i = 0; i < FRecords.size(); ++i)
        if (FRecords[i].FileId == fileId)
            return static_cast<int32_t>(i);
    return -1;
}

bool TpjHistory::SameAs(const TpjHistory& other) const
{
    if (Date != other.Date || Remark != other.Remark || Count() != other.Count())
        return false;
    for (size_t i = 0; i < FRecords.size(); ++i) {
        const TpjHisRec& x = FRecords[i];
        const TpjHisRec& y = other.FRecords[i];
        if (x.FileId != y.FileId || x.FileName != y.FileName)
            return false;
        // Encoded bytes of equal length are equal exactly when the texts are.
        const bool bothPending = Pending(i) && other.Pending(i);
        // Three cases: both pending at the same offset of the same source compare lengths only,
        // without reading; both pending elsewhere compare the encoded bytes; otherwise the decoded
        // texts are compared.
        const bool same =
            bothPending && FSource == other.FSource && FSources[i].Offset == other.FSources[i].Offset
                ? FSources[i].Length == other.FSources[i].Length
            : bothPending ? FSources[i].Length == other.FSources[i].Length && PendingBytes(i) == other.PendingBytes(i)
                          : ActionOf(static_cast<int32_t>(i)) == other.ActionOf(static_cast<int32_t>(i));
        if (!same)
            return false;
    }
    return true;
}

const TVersionSum* TpjHistory::SumOf(int32_t fileId) const
{
    // The first match is returned.
    for (const TVersionSum& sum : Sums)
        if (sum.FileId == fileId)
            return &sum;
    return nullptr;
}

bool TpjHistory::LoadFromStream(TMemoryStream& stream, std::shared_ptr<const THistoryBytes> source, size_t base)
{
    Remark.clear();
    ClearRecords();
    FSource.reset();
    // Reset first so that Truncated() below reflects only this read.
    stream.ResetTruncated();
    const bool lazy = source != nullptr;
    try {
        if (ReadStr(stream) != Signature || ReadInt(stream) > Version)
            return false;
        Date = ReadFloat(stream);
        int32_t lines = ReadInt(stream);
        // Every item takes at least four bytes: a larger count cannot be whole.
        if (lines < 0 || static_cast<size_t>(lines) > stream.Remaining() / 4)
            return false;
        for (int32_t i = 0; i < lines; ++i)
            Remark.push_back(ReadStr(stream));
        int32_t entries = ReadInt(stream);
        // Each entry is taken to need at least 12 bytes, giving the same kind of bound as the
        // lines.
        if (entries < 0 || static_cast<size_t>(entries) > stream.Remaining() / 12)
            return false;
        for (int32_t i = 1; i <= entries; ++i) {
            if (OnProgress)
                OnProgress(i, entries);
            TpjHisRec record;
            record.FileId = ReadInt(stream);
            record.FileName = ReadStr(stream);
            if (lazy) {
                TActionSource at;
                std::string_view body = SkipStr(stream, at.Length);
                // The body ends at the stream position, so position minus body size is its start;
                // adding base gives its place in the source: base 1000, position 60 and a body of
                // 20 give offset 1040.
                at.Offset = base + stream.Position() - body.size();
                at.Pending = true;
                FSources.push_back(at);
            } else {
                record.Action = ReadStr(stream);
            }
            FRecords.push_back(std::move(record));
        }
    } catch (const EConvertError&) {
        // Records are cleared on every failure, so no partly read check-in is left behind.
        ClearRecords();
        return false;
    }
    // An item cut short by the end of the data would give a wrong report or path.
    if (stream.Truncated()) {
        ClearRecords();
        return false;
    }
    // The source is kept only for a record read whole; on failure FSource stays empty.
    if (lazy)
        FSource = std::move(source);
    return true;
}

void TpjHistory::SaveToStream(TMemoryStream& stream) const
{
    WriteStr(stream, Signature);
    WriteNum(stream, Version);
    WriteNum(stream, Date);
    WriteNum(stream, static_cast<double>(Remark.size()));
    for (const std::string& line : Remark)
        WriteStr(stream, line);
    WriteNum(stream, static_cast<double>(FRecords.size()));
    for (size_t i = 0; i < FRecords.size(); ++i) {
        const TpjHisRec& record = FRecords[i];
        WriteNum(stream, record.FileId);
        WriteStr(stream, record.FileName);
        if (Pending(i)) {
            // The item as read: its length field and the encoded bytes, which WriteStr would
            // give again for the decoded text.
            stream.Write(FSource->Read(FSources[i].Offset - 4, FSources[i].Length + 4));
        } else {
            WriteStr(stream, record.Action);
        }
    }
}
