// A line as a comparison shows it: decoded from UTF-8 (a byte that starts no valid
// character shows as U+FFFD), tabs expanded to the next tab stop, and for every shown
// UTF-16 unit whether it lies in a marked byte span and which unit of the unexpanded line
// it comes from (for the highlighter's runs).
#pragma once

#include "diff/IntralineDiff.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

struct TShownLine {
    QString Raw;   // the line decoded, tabs kept: what the highlighter reads
    QString Shown; // tabs expanded
    std::vector<std::uint8_t> Marked; // per unit of Shown
    std::vector<int> RawIndex;        // per unit of Shown: its unit in Raw

    static TShownLine Make(std::string_view line, int tabWidth, const std::vector<TTextSpan>* marks = nullptr);
    // Just the shown text.
    static QString Expand(std::string_view line, int tabWidth);
    // Display columns of a line (characters, tabs to their stops).
    static int Columns(std::string_view line, int tabWidth);
};
