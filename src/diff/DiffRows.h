// The aligned rows of a side-by-side comparison: one row per line pair, a line that only one
// text has beside an empty place on the other side.
#pragma once

#include "diff/TChangeRec.h"

#include <cstdint>
#include <vector>

enum class TDiffRowKind : std::uint8_t { Same = 0, Added = 1, Deleted = 2, Changed = 3 };

struct TDiffRow {
    std::int32_t Left;  // 1-based line of the before text; 0 where it has no line
    std::int32_t Right; // 1-based line of the after text; 0 where it has no line
    TDiffRowKind Kind;
    bool operator==(const TDiffRow&) const = default;
};

struct TDiffRowCounts {
    int Added = 0;
    int Deleted = 0;
    int Changed = 0;
    bool operator==(const TDiffRowCounts&) const = default;
};

// The rows for the records of a comparison of lines1 before lines with lines2 after lines.
// compared: whether the comparison succeeded; when the search gave up, no claim of equal
// lines is made: the texts are paired as changed lines and the rest of the longer one is
// added or deleted. Throws std::out_of_range for a record outside the texts.
std::vector<TDiffRow> AlignRows(const std::vector<TChangeRec>& records, bool compared, std::int32_t lines1,
                                std::int32_t lines2);

TDiffRowCounts CountRows(const std::vector<TDiffRow>& rows);
