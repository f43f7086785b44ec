#include "diff/TLineIndex.h"

#include <limits>

#include "diff/TextLineScan.h"

TLineIndex::TLineIndex(std::string_view text) : FText(text)
{
    const bool wide = text.size() >= std::numeric_limits<std::uint32_t>::max();
    // Room for lines of 16 bytes on average, as the line lists reserve: pages reserved
    // beyond the last line are never touched.
    if (wide)
        FWide.reserve(text.size() / 16 + 16);
    else
        FStarts.reserve(text.size() / 16 + 16);
    std::size_t end = 0; // after the last line and its line end
    textscan::ForEachLine(text, [&](const char* p, std::size_t length) {
        const auto at = static_cast<std::size_t>(p - text.data());
        if (wide)
            FWide.push_back(at);
        else
            FStarts.push_back(static_cast<std::uint32_t>(at));
        ++FCount;
        end = at + length;
    });
    if (end < text.size() && text[end] == '\r')
        ++end;
    if (end < text.size() && text[end] == '\n')
        ++end;
    if (wide)
        FWide.push_back(end);
    else
        FStarts.push_back(static_cast<std::uint32_t>(end));
}
