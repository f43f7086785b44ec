#include "diff/TUnmatchedLines.h"

#include <algorithm>

namespace {

// Which values occur in a sequence: one flag per value when the values are small (line
// numbers are below the total line count), a sorted copy otherwise.
class TValueSet {
public:
    TValueSet(const std::uint32_t* ints, std::int32_t len, std::uint32_t bound)
    {
        std::uint32_t largest = 0;
        for (std::int32_t i = 0; i < len; ++i)
            largest = std::max(largest, ints[i]);
        if (largest <= bound) {
            FFlags.assign(static_cast<std::size_t>(largest) + 1, 0);
            for (std::int32_t i = 0; i < len; ++i)
                FFlags[ints[i]] = 1;
        } else {
            FSorted.assign(ints, ints + len);
            std::sort(FSorted.begin(), FSorted.end());
            FSorted.erase(std::unique(FSorted.begin(), FSorted.end()), FSorted.end());
            FSorted.shrink_to_fit();
        }
        FDense = largest <= bound;
    }

    bool Has(std::uint32_t value) const
    {
        if (FDense)
            return value < FFlags.size() && FFlags[value] != 0;
        return std::binary_search(FSorted.begin(), FSorted.end(), value);
    }

private:
    bool FDense = true;
    std::vector<std::uint8_t> FFlags;
    std::vector<std::uint32_t> FSorted;
};

// Marks the lines of one side whose value the other side lacks and keeps the others.
std::int64_t Split(const std::uint32_t* ints, std::int32_t len, const TValueSet& other,
                   std::vector<std::uint8_t>& drop, std::vector<std::uint32_t>& kept)
{
    drop.assign(static_cast<std::size_t>(len), 0);
    std::int64_t dropped = 0;
    for (std::int32_t i = 0; i < len; ++i) {
        if (!other.Has(ints[i])) {
            drop[static_cast<std::size_t>(i)] = 1;
            ++dropped;
        }
    }
    kept.reserve(static_cast<std::size_t>(len - dropped));
    for (std::int32_t i = 0; i < len; ++i)
        if (!drop[static_cast<std::size_t>(i)])
            kept.push_back(ints[i]);
    return dropped;
}

} // namespace

TUnmatchedLines::TUnmatchedLines(const std::uint32_t* ints1, const std::uint32_t* ints2,
                                 std::int32_t len1, std::int32_t len2)
{
    // Line numbers lie below the total line count; a few times more still fits a flag table.
    const std::uint64_t total = static_cast<std::uint64_t>(len1) + static_cast<std::uint64_t>(len2);
    const std::uint32_t bound = static_cast<std::uint32_t>(std::min<std::uint64_t>(4 * total + 65536, 0xFFFFFFFEu));
    {
        const TValueSet in2(ints2, len2, bound);
        FDropped += Split(ints1, len1, in2, FDrop1, Kept1);
    }
    {
        const TValueSet in1(ints1, len1, bound);
        FDropped += Split(ints2, len2, in1, FDrop2, Kept2);
    }
    Changed1.assign(Kept1.size(), 0);
    Changed2.assign(Kept2.size(), 0);
}
