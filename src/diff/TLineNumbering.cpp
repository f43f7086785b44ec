#include "diff/TLineNumbering.h"

#include <cstring>
#include <stdexcept>

#include "diff/TLineIndex.h"

namespace {

constexpr std::uint32_t EMPTY = 0xFFFFFFFFu;

// A hash of the line's bytes, eight at a time. Only the table uses it: equal hashes are
// confirmed by comparing the text. The last bytes are read without a loop: the eight bytes
// that end the line (they overlap bytes already hashed, whose place the shift drops), or for
// a short line two overlapping four-byte reads or three single bytes; the length is part of
// the hash, so the overlapping reads cannot make lines of different lengths collide more.
std::uint32_t HashText(std::string_view line)
{
    constexpr std::uint64_t K = 0x9E3779B97F4A7C15ull;
    const char* p = line.data();
    const std::size_t size = line.size();
    std::size_t n = size;
    std::uint64_t h = n * K;
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * K;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        std::uint64_t w;
        if (size >= 8) {
            std::memcpy(&w, p + n - 8, 8);
            w >>= 8 * (8 - n);
        } else if (n >= 4) {
            std::uint32_t a, b;
            std::memcpy(&a, p, 4);
            std::memcpy(&b, p + n - 4, 4);
            w = a | static_cast<std::uint64_t>(b) << 32;
        } else {
            w = static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) |
                static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
                static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
        }
        h = (h ^ w) * K;
    }
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return static_cast<std::uint32_t>(h >> 32);
}

// Open addressing with linear probing. A slot is four bytes: the line's number + 1 (0 for
// an empty slot) in the low bits, and in the bits the numbers leave free a few bits of the
// line's hash, which spare most text comparisons of lines that only share a slot.
template <typename TLines>
class TTable {
public:
    TTable(const TLines& lines1, const TLines& lines2) : FLines1(lines1), FLines2(lines2)
    {
        const std::uint64_t total = static_cast<std::uint64_t>(lines1.size()) + lines2.size() + 1;
        while (FNumberBits < 32 && (std::uint64_t{1} << FNumberBits) <= total)
            ++FNumberBits;
        FNumberMask = FNumberBits >= 32 ? 0xFFFFFFFFu : (1u << FNumberBits) - 1;
        // The first text bounds the number of distinct lines in most comparisons; the table
        // doubles when more than three quarters full.
        std::size_t capacity = 1024;
        while (3 * capacity < 4 * lines1.size() + 4)
            capacity *= 2;
        Resize(capacity);
    }

    // Starts loading the slot where a line with this hash is looked for.
    void Prefetch(std::uint32_t hash) const { __builtin_prefetch(&FSlots[Home(hash)]); }

    // The number of the line, given its hash; a line not yet known gets number.
    std::uint32_t Find(std::string_view line, std::uint32_t hash, std::uint32_t number)
    {
        const std::uint32_t tag = Tag(hash);
        std::size_t i = Home(hash);
        for (;;) {
            const std::uint32_t slot = FSlots[i];
            if (slot == 0)
                break;
            if ((slot & ~FNumberMask) == tag) {
                const std::uint32_t known = (slot & FNumberMask) - 1;
                if (Text(known) == line)
                    return known;
            }
            i = (i + 1) & FMask;
        }
        FSlots[i] = tag | (number + 1);
        ++FUsed;
        return number;
    }

    // More than three quarters full: time to Grow.
    bool Full() const { return FUsed * 4 > FSlots.size() * 3; }

    // Doubles the table. The slots keep only part of each hash, so the lines known so far
    // are hashed again, walked in text order (forEachKnown(add) calls add(line, number) for
    // each): reading the texts in order is far quicker than in the order of the slots.
    template <typename TForEachKnown>
    void Grow(TForEachKnown&& forEachKnown)
    {
        Resize(FSlots.size() * 2);
        // Each line's slot is prefetched AHEAD lines before it is filled.
        constexpr std::size_t AHEAD = 16;
        std::uint32_t hashes[AHEAD], numbers[AHEAD];
        std::size_t count = 0;
        auto place = [this](std::uint32_t hash, std::uint32_t number) {
            std::size_t i = Home(hash);
            while (FSlots[i] != 0)
                i = (i + 1) & FMask;
            FSlots[i] = Tag(hash) | (number + 1);
            ++FUsed;
        };
        forEachKnown([&](std::string_view line, std::uint32_t number) {
            const std::size_t k = count++ % AHEAD;
            if (count > AHEAD)
                place(hashes[k], numbers[k]);
            hashes[k] = HashText(line);
            numbers[k] = number;
            Prefetch(hashes[k]);
        });
        for (std::size_t n = count > AHEAD ? count - AHEAD : 0; n < count; ++n)
            place(hashes[n % AHEAD], numbers[n % AHEAD]);
    }

private:
    std::size_t Home(std::uint32_t hash) const { return (hash * 0x9E3779B1u) >> FShift & FMask; }
    std::uint32_t Tag(std::uint32_t hash) const { return FNumberBits >= 32 ? 0 : hash << FNumberBits; }

    std::string_view Text(std::uint32_t number) const
    {
        return number < FLines1.size() ? FLines1[number] : FLines2[number - FLines1.size()];
    }

    void Resize(std::size_t capacity)
    {
        // The old slots go first, so that the two tables are never held at once.
        FSlots.clear();
        FSlots.shrink_to_fit();
        FSlots.assign(capacity, 0);
        FUsed = 0;
        FMask = capacity - 1;
        FShift = 0;
        while ((std::size_t{1} << (32 - FShift)) > capacity && FShift < 31)
            ++FShift;
    }

    const TLines& FLines1;
    const TLines& FLines2;
    std::vector<std::uint32_t> FSlots;
    std::size_t FMask = 0;
    unsigned FShift = 0;
    std::size_t FUsed = 0;
    unsigned FNumberBits = 1;
    std::uint32_t FNumberMask = 1;
};

template <typename TLines>
void NumberLines(const TLines& lines1, const TLines& lines2, std::vector<std::uint32_t>& numbers1,
                 std::vector<std::uint32_t>& numbers2)
{
    if (lines1.size() + lines2.size() >= EMPTY)
        throw std::length_error("too many lines to compare");
    TTable<TLines> table(lines1, lines2);
    const std::size_t n1 = lines1.size();

    // First text: the hashes are computed AHEAD lines early and their slots prefetched, so
    // that the table lookups, scattered over a large table, overlap.
    constexpr std::size_t AHEAD = 16;
    std::uint32_t ring[AHEAD];
    for (std::size_t i = 0; i < AHEAD && i < n1; ++i) {
        ring[i] = HashText(lines1[i]);
        table.Prefetch(ring[i]);
    }
    numbers1.resize(n1);
    for (std::size_t i = 0; i < n1; ++i) {
        const std::uint32_t hash = ring[i % AHEAD];
        if (i + AHEAD < n1) {
            const std::uint32_t next = HashText(lines1[i + AHEAD]);
            ring[i % AHEAD] = next;
            table.Prefetch(next);
        }
        numbers1[i] = table.Find(lines1[i], hash, static_cast<std::uint32_t>(i));
    }

    // Second text: most of its lines follow the first text in order, so each line is first
    // compared with the line after the one its predecessor matched; only the others are
    // looked up in the table.
    // A line that misses its guess usually starts a run of changed lines: the hashes of
    // the AHEAD lines after it are then computed at once and their slots prefetched.
    numbers2.resize(lines2.size());
    const std::size_t n2 = lines2.size();
    std::size_t hashed = 0; // lines2[j] for j < hashed has its hash in ring[j % AHEAD]
    std::size_t partner = static_cast<std::size_t>(-1);
    for (std::size_t j = 0; j < n2; ++j) {
        const std::size_t guess = partner + 1;
        if (guess < n1 && lines1[guess] == lines2[j]) {
            numbers2[j] = numbers1[guess];
            partner = guess;
            continue;
        }
        if (hashed <= j) {
            ring[j % AHEAD] = HashText(lines2[j]);
            hashed = j + 1;
        }
        const std::uint32_t hash = ring[j % AHEAD];
        for (; hashed < n2 && hashed <= j + AHEAD - 1; ++hashed) {
            ring[hashed % AHEAD] = HashText(lines2[hashed]);
            table.Prefetch(ring[hashed % AHEAD]);
        }
        const std::uint32_t number = table.Find(lines2[j], hash, static_cast<std::uint32_t>(n1 + j));
        numbers2[j] = number;
        partner = number < n1 ? number : guess;
        if (table.Full()) {
            // The first text alone never fills the table; the second may bring more.
            table.Grow([&](auto&& add) {
                for (std::size_t i = 0; i < n1; ++i)
                    if (numbers1[i] == i)
                        add(lines1[i], static_cast<std::uint32_t>(i));
                for (std::size_t k = 0; k <= j; ++k)
                    if (numbers2[k] == n1 + k)
                        add(lines2[k], static_cast<std::uint32_t>(n1 + k));
            });
        }
    }
}

// Lines from..from+count of a text, for numbering the part of two texts between what they
// share at their start and end.
template <typename TLines>
class TLineRange {
public:
    TLineRange(const TLines& lines, std::size_t from, std::size_t count)
        : FLines(lines), FFrom(from), FCount(count)
    {
    }
    std::size_t size() const { return FCount; }
    std::string_view operator[](std::size_t i) const { return FLines[FFrom + i]; }

private:
    const TLines& FLines;
    std::size_t FFrom;
    std::size_t FCount;
};

template <typename TLines>
void NumberTrimmed(const TLines& lines1, const TLines& lines2, std::vector<std::uint32_t>& numbers1,
                      std::vector<std::uint32_t>& numbers2)
{
    const std::size_t n1 = lines1.size();
    const std::size_t n2 = lines2.size();
    if (n1 + n2 >= EMPTY)
        throw std::length_error("too many lines to compare");
    std::size_t head = 0;
    while (head < n1 && head < n2 && lines1[head] == lines2[head])
        ++head;
    std::size_t tail = 0;
    while (tail < n1 - head && tail < n2 - head && lines1[n1 - 1 - tail] == lines2[n2 - 1 - tail])
        ++tail;
    const std::size_t m1 = n1 - head - tail;
    const std::size_t m2 = n2 - head - tail;
    std::vector<std::uint32_t> middle1, middle2;
    NumberLines(TLineRange<TLines>(lines1, head, m1), TLineRange<TLines>(lines2, head, m2), middle1, middle2);
    // Shared start: 0..head-1; the lines between: head + their numbers; shared end: after all
    // numbers the lines between can take.
    numbers1.resize(n1);
    numbers2.resize(n2);
    for (std::size_t i = 0; i < head; ++i)
        numbers1[i] = numbers2[i] = static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < m1; ++i)
        numbers1[head + i] = static_cast<std::uint32_t>(head + middle1[i]);
    for (std::size_t i = 0; i < m2; ++i)
        numbers2[head + i] = static_cast<std::uint32_t>(head + middle2[i]);
    const std::size_t after = head + m1 + m2;
    for (std::size_t k = 0; k < tail; ++k)
        numbers1[head + m1 + k] = numbers2[head + m2 + k] = static_cast<std::uint32_t>(after + k);
}

} // namespace

void TLineNumbering::NumberForCompare(const std::vector<std::string_view>& lines1,
                                      const std::vector<std::string_view>& lines2,
                                      std::vector<std::uint32_t>& numbers1, std::vector<std::uint32_t>& numbers2)
{
    NumberTrimmed(lines1, lines2, numbers1, numbers2);
}

void TLineNumbering::NumberForCompare(const TLineIndex& lines1, const TLineIndex& lines2,
                                      std::vector<std::uint32_t>& numbers1, std::vector<std::uint32_t>& numbers2)
{
    NumberTrimmed(lines1, lines2, numbers1, numbers2);
}

void TLineNumbering::Number(const std::vector<std::string_view>& lines1,
                            const std::vector<std::string_view>& lines2,
                            std::vector<std::uint32_t>& numbers1, std::vector<std::uint32_t>& numbers2)
{
    NumberLines(lines1, lines2, numbers1, numbers2);
}

void TLineNumbering::Number(const TLineIndex& lines1, const TLineIndex& lines2,
                            std::vector<std::uint32_t>& numbers1, std::vector<std::uint32_t>& numbers2)
{
    NumberLines(lines1, lines2, numbers1, numbers2);
}
