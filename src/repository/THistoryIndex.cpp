#include "repository/THistoryIndex.h"

#include "repository/Fnv64.h"
#include "repository/ItemEncoding.h"
#include "repository/TMemoryStream.h"

std::string THistoryIndex::Save() const
{
    TMemoryStream stream;
    WriteStr(stream, Signature);
    WriteNum(stream, 1);
    WriteNum(stream, RebuildFrom);
    WriteNum(stream, static_cast<double>(Ranges.size()));
    for (const TRange& range : Ranges) {
        WriteNum(stream, static_cast<double>(range.Length));
        WriteStr(stream, range.Hash);
    }
    WriteStr(stream, Fnv64Hex(stream.Data()));
    return stream.Data();
}

bool THistoryIndex::Load(const std::string& text)
{
    RebuildFrom = 0;
    Ranges.clear();
    TMemoryStream stream(text);
    try {
        if (ReadStr(stream) != Signature || ReadInt(stream) != 1)
            return false;
        RebuildFrom = ReadInt(stream);
        int32_t count = ReadInt(stream);
        if (count < 0 || static_cast<size_t>(count) > stream.Remaining() / 8)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            TRange range;
            double length = ReadFloat(stream);
            if (length < 0)
                return false;
            range.Length = static_cast<uint64_t>(length);
            range.Hash = ReadStr(stream);
            Ranges.push_back(std::move(range));
        }
        size_t end = stream.Position();
        if (stream.Truncated() || ReadStr(stream) != Fnv64Hex(std::string_view(text).substr(0, end)))
            return false;
    } catch (const EConvertError&) {
        return false;
    }
    return !stream.Truncated() && RebuildFrom >= 0;
}

THistoryIndex::TRange THistoryIndex::RangeOf(const std::string& bytes, size_t begin, size_t end)
{
    return {end - begin, Fnv64Hex(std::string_view(bytes).substr(begin, end - begin))};
}
