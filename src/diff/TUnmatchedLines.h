// Lines that occur on one side only can never be part of a common subsequence. Dropping
// them before the search leaves the longest common subsequence as it is and shrinks the
// search to the lines that may match: a text of which every second line was replaced, or
// two texts with nothing in common, leave little or nothing to search.
#pragma once

#include <cstdint>
#include <vector>

class TUnmatchedLines {
public:
    // Marks the lines of ints1[0..len1-1] and ints2[0..len2-1] whose value does not occur
    // on the other side and keeps the values of the others, in order, in Kept1 and Kept2.
    TUnmatchedLines(const std::uint32_t* ints1, const std::uint32_t* ints2, std::int32_t len1,
                    std::int32_t len2);

    std::vector<std::uint32_t> Kept1, Kept2;
    // Filled by the search of Kept1 against Kept2: 1 for every kept line it deletes
    // (Changed1) or inserts (Changed2). Sized to Kept1 and Kept2.
    std::vector<std::uint8_t> Changed1, Changed2;

    // Number of lines dropped on both sides together.
    std::int64_t Dropped() const { return FDropped; }

    // Walks both whole sequences and calls hunk(x, deleted, y, inserted) for every run of
    // changed lines: lines x.. of sequence 1 deleted and lines y.. of sequence 2 inserted
    // there (a dropped line is always changed; a kept line as the search marked it).
    template <typename THunk>
    void ForEachHunk(THunk&& hunk) const
    {
        const std::int32_t len1 = static_cast<std::int32_t>(FDrop1.size());
        const std::int32_t len2 = static_cast<std::int32_t>(FDrop2.size());
        std::int32_t i = 0, j = 0;   // positions in the whole sequences
        std::size_t r1 = 0, r2 = 0;  // positions in the kept ones
        auto changed1 = [&] {
            if (FDrop1[i])
                return true;
            return Changed1[r1] != 0;
        };
        auto changed2 = [&] {
            if (FDrop2[j])
                return true;
            return Changed2[r2] != 0;
        };
        while (i < len1 || j < len2) {
            const std::int32_t x = i, y = j;
            while (i < len1 && changed1()) {
                r1 += FDrop1[i] ? 0 : 1;
                ++i;
            }
            while (j < len2 && changed2()) {
                r2 += FDrop2[j] ? 0 : 1;
                ++j;
            }
            if (i > x || j > y)
                hunk(x, i - x, y, j - y);
            // A pair of common lines (kept and unchanged on both sides).
            if (i < len1 && j < len2) {
                ++i, ++j, ++r1, ++r2;
            } else {
                // Only changed lines can be left on one side, and the runs above took them.
                break;
            }
        }
    }

private:
    std::vector<std::uint8_t> FDrop1, FDrop2;
    std::int64_t FDropped = 0;
};
