/*
 * Saves and loads a history's check file: signature, version, RebuildFrom, one length and hash per
 * range and, from version 2, per check-in lists of file version sums, all ending in a checksum of
 * the preceding bytes. Load resets every field before reading, so nothing of an earlier load
 * survives into a new one. Load's checksum check and RangeOf hash by the file's Version through
 * HashHex.
 */
#include "repository/THistoryIndex.h"

#include "repository/Fnv64.h"
#include "repository/ItemEncoding.h"
#include "repository/TMemoryStream.h"
#include "repository/TXxHash64.h"

#include <optional>

namespace {

std::string HashHex(int32_t version, std::string_view bytes)
{
    // Version 1 hashes with Fnv64Hex and any other version with TXxHash64, so a file keeps being
    // checked with the hash it was written with.
    return version == 1 ? Fnv64Hex(bytes) : TXxHash64::HexOf(bytes);
}

// A version sum as a string item: 16 hexadecimal digits, or empty when there is none.
void WriteSum(TMemoryStream& stream, bool has, uint64_t value)
{
    // An empty item stands for a version with no sum.
    WriteStr(stream, has ? TXxHash64::Hex(value) : std::string());
}

// False when the item is neither empty nor 16 hexadecimal digits.
bool ReadSum(TMemoryStream& stream, bool& has, uint64_t& value)
{
    // Decoded into a buffer of its own: a history's check file holds two per version.
    uint32_t length = 0;
    const std::string_view body = SkipStr(stream, length);
    has = !body.empty();
    if (!has)
        return true;
    // Only a 16-byte body is decoded into the 16-byte buffer; any other non-empty size is
    // rejected.
    if (body.size() != 16)
        return false;
    char text[16];
    DecodeItemInto(body, length, text);
    std::optional<uint64_t> parsed = TXxHash64::ParseHex(std::string_view(text, sizeof text));
    if (parsed)
        value = *parsed;
    return parsed.has_value();
}

} // namespace

std::string THistoryIndex::Save() const
{
    TMemoryStream stream;
    WriteStr(stream, Signature);
    WriteNum(stream, CurrentVersion);
    WriteNum(stream, RebuildFrom);
    WriteNum(stream, static_cast<double>(Ranges.size()));
    for (const TRange& range : Ranges) {
        WriteNum(stream, static_cast<double>(range.Length));
        WriteStr(stream, range.Hash);
    }
    // Ranges holds one more entry than there are check-ins, e.g. 4 ranges give 3 sum lists; a
    // check-in without a list is written as zero sums, keeping the count Load expects.
    const size_t checkIns = Ranges.empty() ? 0 : Ranges.size() - 1;
    for (size_t i = 0; i < checkIns; ++i) {
        static const std::vector<TVersionSum> none;
        const std::vector<TVersionSum>& sums = i < Sums.size() ? Sums[i] : none;
        WriteNum(stream, static_cast<double>(sums.size()));
        for (const TVersionSum& sum : sums) {
            WriteNum(stream, sum.FileId);
            WriteSum(stream, sum.HasBefore, sum.Before);
            WriteSum(stream, sum.HasAfter, sum.After);
        }
    }
    WriteStr(stream, TXxHash64::HexOf(stream.Data()));
    return stream.Data();
}

bool THistoryIndex::Load(const std::string& text)
{
    Version = CurrentVersion;
    RebuildFrom = 0;
    Ranges.clear();
    Sums.clear();
    TMemoryStream stream(text);
    try {
        if (ReadStr(stream) != Signature)
            return false;
        Version = ReadInt(stream);
        if (Version != 1 && Version != 2)
            return false;
        RebuildFrom = ReadInt(stream);
        int32_t count = ReadInt(stream);
        // Every item takes at least four bytes: a larger count cannot be whole.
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
        // Version 1 files carry no sums, so Sums stays empty for them.
        if (Version >= 2) {
            // Starting at 1 reads count - 1 lists, one per check-in as Save writes them.
            for (int32_t i = 1; i < count; ++i) {
                int32_t sums = ReadInt(stream);
                if (sums < 0 || static_cast<size_t>(sums) > stream.Remaining() / 12)
                    return false;
                std::vector<TVersionSum>& list = Sums.emplace_back();
                for (int32_t k = 0; k < sums; ++k) {
                    TVersionSum sum;
                    sum.FileId = ReadInt(stream);
                    if (!ReadSum(stream, sum.HasBefore, sum.Before) ||
                        !ReadSum(stream, sum.HasAfter, sum.After))
                        return false;
                    list.push_back(sum);
                }
            }
        }
        size_t end = stream.Position();
        // The checksum covers every byte before it and must match the one computed with the file
        // version's hash.
        if (stream.Truncated() ||
            ReadStr(stream) != HashHex(Version, std::string_view(text).substr(0, end)))
            return false;
    } catch (const EConvertError&) {
        return false;
    }
    return !stream.Truncated() && RebuildFrom >= 0;
}

THistoryIndex::TRange THistoryIndex::RangeOf(const std::string& bytes, size_t begin,
                                             size_t end) const
{
    // Length and hash of bytes [begin, end), e.g. begin 10 and end 25 give length 15, hashed with
    // the loaded version's function.
    return {end - begin, HashHex(Version, std::string_view(bytes).substr(begin, end - begin))};
}
