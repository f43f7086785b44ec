#include "diff/TextLines.h"

#include <cstring>

namespace {

// Calls add(begin, length) for every line of text.
template <typename TAdd>
void ForEachLine(std::string_view text, TAdd&& add)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end && *p != '\0') {
        const char* q = p;
        while (q < end && *q != '\n' && *q != '\r' && *q != '\0')
            ++q;
        add(p, static_cast<std::size_t>(q - p));
        if (q == end || *q == '\0')
            return;
        if (*q == '\r' && q + 1 < end && q[1] == '\n')
            ++q;
        p = q + 1;
    }
}

std::size_t CountLineEnds(std::string_view text)
{
    std::size_t n = 0;
    for (char c : text)
        if (c == '\n')
            ++n;
    return n + 1;
}

} // namespace

std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    ForEachLine(text, [&](const char* p, std::size_t n) { lines.emplace_back(p, n); });
    return lines;
}

std::vector<std::string_view> SplitTextLineViews(std::string_view text)
{
    std::vector<std::string_view> lines;
    // Reserving by the LF count keeps the vector from growing (and briefly doubling) on the
    // usual LF or CR LF texts.
    lines.reserve(CountLineEnds(text));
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
