// The differences inside one pair of changed lines, for marking them in a comparison: a
// minimal difference of the two lines character by character (UTF-8 characters are never
// split), cleaned up so that it reads well: a short run of equal characters between two
// changes is taken into the change, and a word most of whose characters changed is marked
// whole. One inserted character still marks just that character.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A run of bytes of a line.
struct TTextSpan {
    std::uint32_t Start;
    std::uint32_t Length;
    bool operator==(const TTextSpan&) const = default;
};

struct TIntralineMarks {
    std::vector<TTextSpan> Left;  // bytes of the left line without a partner on the right
    std::vector<TTextSpan> Right; // bytes of the right line without a partner on the left
};

// Lines longer than this many characters (between their common head and tail), or further
// apart than IntralineMaxEdits edits, are marked as one changed run each.
inline constexpr int IntralineMaxChars = 20000;
inline constexpr int IntralineMaxEdits = 400;

TIntralineMarks IntralineDiff(std::string_view left, std::string_view right);
