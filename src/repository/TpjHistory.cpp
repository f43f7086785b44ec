#include "repository/TpjHistory.h"

#include "platform/TDateTime.h"
#include "repository/ItemEncoding.h"

TpjHistory::TpjHistory(TProgressEvent onProgress)
    : Date(platform::Now()), OnProgress(std::move(onProgress))
{
}

int32_t TpjHistory::IndexOfFile(int32_t fileId) const
{
    for (size_t i = 0; i < FRecords.size(); ++i)
        if (FRecords[i].FileId == fileId)
            return static_cast<int32_t>(i);
    return -1;
}

const TVersionSum* TpjHistory::SumOf(int32_t fileId) const
{
    for (const TVersionSum& sum : Sums)
        if (sum.FileId == fileId)
            return &sum;
    return nullptr;
}

bool TpjHistory::LoadFromStream(TMemoryStream& stream)
{
    Remark.clear();
    FRecords.clear();
    stream.ResetTruncated();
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
        if (entries < 0 || static_cast<size_t>(entries) > stream.Remaining() / 12)
            return false;
        for (int32_t i = 1; i <= entries; ++i) {
            if (OnProgress)
                OnProgress(i, entries);
            TpjHisRec record;
            record.FileId = ReadInt(stream);
            record.FileName = ReadStr(stream);
            record.Action = ReadStr(stream);
            FRecords.push_back(std::move(record));
        }
    } catch (const EConvertError&) {
        return false;
    }
    // An item cut short by the end of the data would give a wrong report or path.
    return !stream.Truncated();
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
    for (const TpjHisRec& record : FRecords) {
        WriteNum(stream, record.FileId);
        WriteStr(stream, record.FileName);
        WriteStr(stream, record.Action);
    }
}
