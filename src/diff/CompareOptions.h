// What a comparison of two texts may overlook: changes in the amount of blanks, all blanks,
// letter case, and the kind of line end (CR LF, LF, CR). Lines equal under the options pair
// as equal lines; the texts themselves are never changed.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

class TDiff;
class TLineIndex;

struct TCompareOptions {
    bool IgnoreSpaceChange = false; // runs of blanks count as one, blanks at the end as none
    bool IgnoreAllSpace = false;    // spaces and tabs do not count at all
    bool IgnoreCase = false;        // A-Z equal a-z
    bool IgnoreLineEnds = true;     // CR LF, LF, CR and no line end are alike
    bool operator==(const TCompareOptions&) const = default;
};

// The line end that follows line (a view into text) in text: "\r\n", "\n", "\r" or empty.
std::string_view LineEndAfter(std::string_view text, std::string_view line);

// Appends to key what line (without its line end) is compared as under the options; the
// line end is not included.
void AppendComparisonKey(std::string& key, std::string_view line, const TCompareOptions& options);

// Compares the lines of two texts (indexed by lines1 and lines2) under the options with
// diff, whose records then describe text1 -> text2. Returns false when the search gave up.
// When cancel is given and becomes true, stops early by throwing TComparisonCancelled (the
// engine's steps are the caller's to watch through diff.OnStep).
bool CompareTextLines(TDiff& diff, std::string_view text1, const TLineIndex& lines1, std::string_view text2,
                      const TLineIndex& lines2, const TCompareOptions& options,
                      const std::atomic<bool>* cancel = nullptr);

struct TComparisonCancelled {};
