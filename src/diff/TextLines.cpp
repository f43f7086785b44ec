#include "diff/TextLines.h"

#include "diff/TextLineScan.h"

using textscan::ForEachLine;

std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    ForEachLine(text, [&](const char* p, std::size_t n) { lines.emplace_back(p, n); });
    return lines;
}

std::vector<std::string_view> SplitTextLineViews(std::string_view text)
{
    std::vector<std::string_view> lines;
    // Room for lines of 16 bytes on average: the usual texts never make the vector grow
    // (and briefly double), and pages reserved beyond the last line are never touched.
    lines.reserve(text.size() / 16 + 16);
    ForEachLine(text, [&](const char* p, std::size_t n) { lines.emplace_back(p, n); });
    return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines)
{
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}
