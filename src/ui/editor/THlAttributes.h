// Colours and font style of one highlighted item (a range, its numbers, a keyword group).
#pragma once

#include <QColor>

// A colour as the rule files store it: 0x00BBGGRR in decimal (blue in the high byte), or
// NoColor for "not set": a background that is not set lets the editor's own background show
// (the active line, the selection); a foreground that is not set is taken from the
// enclosing range, and at the top from the editor.
using THlColor = int;
inline constexpr THlColor NoColor = -1;

inline QColor ToQColor(THlColor c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

inline THlColor FromQColor(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

struct THlAttributes {
    THlColor Back = NoColor;
    THlColor Fore = NoColor;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const THlAttributes&) const = default;
};
