// The guide bar's overview: the rows of a whole comparison scaled to the bar's height. Each
// pixel row stands for the rows it covers and shows the strongest of their kinds, so a
// single changed row among thousands of equal ones stays visible.
#pragma once

#include <cstdint>
#include <vector>

// Strength of a side's row kind on the guide bar: equal 0 < filler 1 < own line 2 < changed 3
// (side kinds: 0 equal, 1 own line, 2 filler, 3 changed).
inline std::uint8_t GuideStrength(std::uint8_t sideKind)
{
    constexpr std::uint8_t strength[4] = {0, 2, 1, 3};
    return sideKind < 4 ? strength[sideKind] : 0;
}

// The first row a pixel covers, and the first pixel that shows a row.
int GuideRowOfPixel(int y, int rowCount, int height);
int GuidePixelOfRow(int row, int rowCount, int height);

// For a bar of height pixels over rowCount rows: per pixel the strongest side kind (as
// TDiffDocument::TSideKind) of the rows it covers: rows [GuideRowOfPixel(y),
// GuideRowOfPixel(y + 1)), at least one. kindOf(row) gives a row's side kind.
template <typename TKindOf>
std::vector<std::uint8_t> ScaleGuide(int rowCount, int height, const TKindOf& kindOf)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(height > 0 ? height : 0), 0);
    if (rowCount <= 0)
        return out;
    int first = 0;
    for (int y = 0; y < height; ++y) {
        const int next = y == height - 1 ? rowCount : GuideRowOfPixel(y + 1, rowCount, height);
        const int last = next > first ? next : first + 1;
        std::uint8_t best = kindOf(first);
        for (int r = first + 1; r < last && GuideStrength(best) < 3; ++r) {
            const std::uint8_t k = kindOf(r);
            if (GuideStrength(k) > GuideStrength(best))
                best = k;
        }
        out[static_cast<std::size_t>(y)] = best;
        first = next;
    }
    return out;
}
