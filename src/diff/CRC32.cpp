/*
 * Computes the reflected CRC-32 eight bytes per step from tables built at compile time, finishing
 * with a byte-at-a-time tail. It also hashes single text lines, optionally without tabs and
 * spaces, or with ASCII letters lower-cased.
 */
#include "diff/CRC32.h"

#include <string>

namespace {

using TTable = std::array<std::uint32_t, 256>;
using TSliceTables = std::array<TTable, 8>;

constexpr std::uint32_t POLYNOMIAL = 0xEDB88320u;

constexpr TTable MakeTable()
{
    TTable table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (c >> 1) ^ POLYNOMIAL : c >> 1;
        table[n] = c;
    }
    return table;
}

// Tables for processing eight bytes per step ("slicing by 8"); slice 0 is the ordinary
// table. The result is the same as the byte-by-byte rule, only faster on long lines.
constexpr TSliceTables MakeSlices()
{
    TSliceTables s{};
    s[0] = MakeTable();
    for (int k = 1; k < 8; ++k)
        for (int n = 0; n < 256; ++n)
            s[k][n] = (s[k - 1][n] >> 8) ^ s[0][s[k - 1][n] & 0xFFu];
    return s;
}

constexpr TSliceTables SLICES = MakeSlices();

inline std::uint32_t Load32(const unsigned char* p)
{
    // Assembled little-endian whatever the host order, so the low byte is p[0], the byte the byte
    // rule first xors with crc & 0xFF.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

} // namespace

const std::array<std::uint32_t, 256>& CRC32Table = SLICES[0];

std::uint32_t CalcCRC32(std::uint32_t start, const void* buffer, std::size_t length)
{
    if (buffer == nullptr || length == 0)
        return start;
    const auto* p = static_cast<const unsigned char*>(buffer);
    std::uint32_t crc = start;
    while (length >= 8) {
        const std::uint32_t lo = Load32(p) ^ crc;
        const std::uint32_t hi = Load32(p + 4);
        crc = SLICES[7][lo & 0xFF] ^ SLICES[6][(lo >> 8) & 0xFF] ^ SLICES[5][(lo >> 16) & 0xFF] ^
              SLICES[4][lo >> 24] ^ SLICES[3][hi & 0xFF] ^ SLICES[2][(hi >> 8) & 0xFF] ^
              SLICES[1][(hi >> 16) & 0xFF] ^ SLICES[0][hi >> 24];
        p += 8;
        length -= 8;
    }
    while (length-- > 0)
        crc = (crc >> 8) ^ SLICES[0][(crc & 0xFF) ^ *p++];
    return crc;
}

std::uint32_t HashLine(std::string_view line, bool ignoreCase, bool ignoreBlanks)
{
    if (!ignoreCase && !ignoreBlanks)
        return CalcCRC32(0, line.data(), line.size());
    // With options set, the line is filtered into a copy: "A b" with both options becomes "ab".
    std::string copy;
    copy.reserve(line.size());
    for (char c : line) {
        if (ignoreBlanks && (c == '\t' || c == ' '))
            continue;
        if (ignoreCase && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        copy.push_back(c);
    }
    return CalcCRC32(0, copy.data(), copy.size());
}
