#include "diff/TLineNumbering.h"

#include <stdexcept>

#include "diff/CRC32.h"

namespace {

constexpr std::uint32_t EMPTY = 0xFFFFFFFFu;

// Open addressing with linear probing; a slot holds the CRC of a line and its number.
class TTable {
public:
    TTable(const std::vector<std::string_view>& lines1, const std::vector<std::string_view>& lines2)
        : FLines1(lines1), FLines2(lines2)
    {
        // The first text bounds the number of distinct lines in most comparisons; the table
        // doubles when more than half full.
        std::size_t capacity = 1024;
        while (capacity < 2 * lines1.size())
            capacity *= 2;
        Resize(capacity);
    }

    // Starts loading the slot where a line with this CRC is looked for.
    void Prefetch(std::uint32_t crc) const { __builtin_prefetch(&FSlots[Home(crc)]); }

    // The number of the line, given its CRC; a line not yet known gets number.
    std::uint32_t Find(std::string_view line, std::uint32_t crc, std::uint32_t number)
    {
        std::size_t i = Home(crc);
        for (;;) {
            TSlot& slot = FSlots[i];
            if (slot.Number == EMPTY)
                break;
            if (slot.Crc == crc && Text(slot.Number) == line)
                return slot.Number;
            i = (i + 1) & FMask;
        }
        FSlots[i] = TSlot{crc, number};
        if (++FUsed * 2 > FSlots.size())
            Resize(FSlots.size() * 2);
        return number;
    }

private:
    struct TSlot {
        std::uint32_t Crc;
        std::uint32_t Number;
    };

    std::size_t Home(std::uint32_t crc) const { return (crc * 0x9E3779B1u) >> FShift & FMask; }

    std::string_view Text(std::uint32_t number) const
    {
        return number < FLines1.size() ? FLines1[number] : FLines2[number - FLines1.size()];
    }

    void Resize(std::size_t capacity)
    {
        std::vector<TSlot> old;
        old.swap(FSlots);
        FSlots.assign(capacity, TSlot{0, EMPTY});
        FMask = capacity - 1;
        FShift = 0;
        while ((std::size_t{1} << (32 - FShift)) > capacity && FShift < 31)
            ++FShift;
        for (const TSlot& s : old) {
            if (s.Number == EMPTY)
                continue;
            std::size_t i = Home(s.Crc);
            while (FSlots[i].Number != EMPTY)
                i = (i + 1) & FMask;
            FSlots[i] = s;
        }
    }

    const std::vector<std::string_view>& FLines1;
    const std::vector<std::string_view>& FLines2;
    std::vector<TSlot> FSlots;
    std::size_t FMask = 0;
    unsigned FShift = 0;
    std::size_t FUsed = 0;
};

} // namespace

void TLineNumbering::Number(const std::vector<std::string_view>& lines1,
                            const std::vector<std::string_view>& lines2,
                            std::vector<std::uint32_t>& numbers1,
                            std::vector<std::uint32_t>& numbers2)
{
    if (lines1.size() + lines2.size() >= EMPTY)
        throw std::length_error("too many lines to compare");
    TTable table(lines1, lines2);
    const std::size_t n1 = lines1.size();

    // First text: the CRCs are computed AHEAD lines early and their slots prefetched, so
    // that the table lookups, scattered over a large table, overlap.
    constexpr std::size_t AHEAD = 16;
    std::uint32_t ring[AHEAD];
    for (std::size_t i = 0; i < AHEAD && i < n1; ++i) {
        ring[i] = HashLine(lines1[i], false, false);
        table.Prefetch(ring[i]);
    }
    numbers1.resize(n1);
    for (std::size_t i = 0; i < n1; ++i) {
        const std::uint32_t crc = ring[i % AHEAD];
        if (i + AHEAD < n1) {
            const std::uint32_t next = HashLine(lines1[i + AHEAD], false, false);
            ring[i % AHEAD] = next;
            table.Prefetch(next);
        }
        numbers1[i] = table.Find(lines1[i], crc, static_cast<std::uint32_t>(i));
    }

    // Second text: most of its lines follow the first text in order, so each line is first
    // compared with the line after the one its predecessor matched; only the others are
    // looked up in the table.
    numbers2.resize(lines2.size());
    std::size_t partner = static_cast<std::size_t>(-1);
    for (std::size_t j = 0; j < lines2.size(); ++j) {
        const std::size_t guess = partner + 1;
        if (guess < n1 && lines1[guess] == lines2[j]) {
            numbers2[j] = numbers1[guess];
            partner = guess;
            continue;
        }
        const std::uint32_t number = table.Find(lines2[j], HashLine(lines2[j], false, false),
                                                static_cast<std::uint32_t>(n1 + j));
        numbers2[j] = number;
        partner = number < n1 ? number : guess;
    }
}
