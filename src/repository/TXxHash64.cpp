/*
 * Computes the 64-bit XXH64 sum of a byte range and turns a sum into and from its 16-digit text.
 * An input of 32 bytes or more is read in 32-byte stripes by four accumulators, which are then
 * merged into one; a shorter input starts from the seed plus kPrime5. Either way the length is
 * added, the remaining 0 to 31 bytes are folded in 8, then 4, then 1 at a time, and a final mix
 * spreads the bits.
 */
#include "repository/TXxHash64.h"

#include <bit>
#include <cstring>

namespace {

// Every step below multiplies by these values: changing any of them changes every sum, so recorded
// sums would no longer match.
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// Lanes are read little-endian whatever the machine, so a sum means the same everywhere.
inline uint64_t Read64(const unsigned char* p)
{
    uint64_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap64(value);
    return value;
}

inline uint64_t Read32(const unsigned char* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    return value;
}

// Folds one 8-byte lane into an accumulator: multiply, add, rotate left 31, multiply.
inline uint64_t Round(uint64_t accumulator, uint64_t lane)
{
    accumulator += lane * kPrime2;
    accumulator = std::rotl(accumulator, 31);
    return accumulator * kPrime1;
}

// Folds one stripe accumulator into the combined value after the stripes are done.
inline uint64_t MergeAccumulator(uint64_t accumulator, uint64_t lane)
{
    accumulator ^= Round(0, lane);
    return accumulator * kPrime1 + kPrime4;
}

} // namespace

uint64_t TXxHash64::Hash(std::string_view bytes, uint64_t seed)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t length = bytes.size();
    const unsigned char* const end = p + length;
    uint64_t acc;

    if (length >= 32) {
        // Stripes of 32 bytes, four lanes of 8 bytes, each into its own accumulator.
        uint64_t acc1 = seed + kPrime1 + kPrime2;
        uint64_t acc2 = seed + kPrime2;
        uint64_t acc3 = seed;
        uint64_t acc4 = seed - kPrime1;
        // The loop runs while a whole stripe remains. For 70 bytes, stripes start at 0 and 32; p
        // reaches 64, past 38, so 6 bytes are left: no 8-byte step, one 4-byte step, then 2 single
        // bytes.
        const unsigned char* const lastStripe = end - 32;
        do {
            acc1 = Round(acc1, Read64(p));
            acc2 = Round(acc2, Read64(p + 8));
            acc3 = Round(acc3, Read64(p + 16));
            acc4 = Round(acc4, Read64(p + 24));
            p += 32;
        } while (p <= lastStripe);
        acc = std::rotl(acc1, 1) + std::rotl(acc2, 7) + std::rotl(acc3, 12) + std::rotl(acc4, 18);
        acc = MergeAccumulator(acc, acc1);
        acc = MergeAccumulator(acc, acc2);
        acc = MergeAccumulator(acc, acc3);
        acc = MergeAccumulator(acc, acc4);
    } else {
        acc = seed + kPrime5;
    }
    // The whole length is added, not just the tail left after the stripes.
    acc += static_cast<uint64_t>(length);

    // The last 0 to 31 bytes: 8 at a time, then 4, then one by one.
    for (; end - p >= 8; p += 8) {
        acc ^= Round(0, Read64(p));
        acc = std::rotl(acc, 27) * kPrime1 + kPrime4;
    }
    if (end - p >= 4) {
        acc ^= Read32(p) * kPrime1;
        acc = std::rotl(acc, 23) * kPrime2 + kPrime3;
        p += 4;
    }
    for (; p < end; ++p) {
        // The byte is promoted and multiplied as a 64-bit value, so the product wraps modulo 2^64.
        acc ^= *p * kPrime5;
        acc = std::rotl(acc, 11) * kPrime1;
    }

    // Final mix, so that every input bit reaches every output bit.
    acc ^= acc >> 33;
    acc *= kPrime2;
    acc ^= acc >> 29;
    acc *= kPrime3;
    acc ^= acc >> 32;
    return acc;
}

std::string TXxHash64::Hex(uint64_t value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    // Filled from the last digit backwards, four bits each: 0x1F gives "000000000000001f".
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<size_t>(i)] = kDigits[value & 0xF];
    return text;
}

std::optional<uint64_t> TXxHash64::ParseHex(std::string_view text)
{
    // Anything but exactly 16 digits, including a prefix, sign or space, gives none;
    // "00000000000000FF" gives 255.
    if (text.size() != 16)
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    return value;
}
