/*
 * Maps between pixel rows of the guide bar and comparison rows by proportional scaling. The
 * products are computed in long long, so y * rowCount cannot overflow int.
 */
#include "ui/diffview/GuideScale.h"

#include <algorithm>

int GuideRowOfPixel(int y, int rowCount, int height)
{
    if (rowCount <= 0 || height <= 0)
        return 0;
    y = std::clamp(y, 0, height - 1);
    return static_cast<int>(static_cast<long long>(y) * rowCount / height);
}

int GuidePixelOfRow(int row, int rowCount, int height)
{
    if (rowCount <= 0 || height <= 0)
        return 0;
    row = std::clamp(row, 0, rowCount - 1);
    // The first pixel whose rows include this row (see ScaleGuide for what a pixel covers).
    auto covers = [&](int y) {
        const int first = GuideRowOfPixel(y, rowCount, height);
        const int next = y == height - 1 ? rowCount : std::max(first + 1, GuideRowOfPixel(y + 1, rowCount, height));
        return first <= row && row < next;
    };
    // Starts at the proportional pixel, walks up while the pixel above still covers the row, then
    // down until one does. With 3 rows on 10 pixels, row 1 starts at pixel 3, which covers only
    // row 0, so pixel 4 is returned.
    int y = static_cast<int>(static_cast<long long>(row) * height / rowCount);
    while (y > 0 && covers(y - 1))
        --y;
    while (y < height - 1 && !covers(y))
        ++y;
    return y;
}
