/*
 * Draws the 13 command pictures in code: DrawingOf gives a painting function for each index, and
 * Icon turns them into icons once, on first use, and keeps them for the rest of the run.
 */
#include "ui/main/TOperateImageList.h"

#include "ui/main/TIconArt.h"

#include <QPainter>

#include <array>

namespace {

using Art = TIconArt;

// The check-in arrows of pictures 6 and 7 use InColour and the check-out arrows of pictures 9 and
// 10 use OutColour, so each pair matches.
const QColor InColour(0x2F, 0xA8, 0x3A);
const QColor OutColour(0xE0, 0x7A, 0x10);

// Coordinates are in the 16 by 16 picture; an index with no case gets a function that paints
// nothing.
Art::Drawing DrawingOf(int i)
{
    switch (i) {
    case 0:
        return [](QPainter& p) {
            Art::Gear(p, QPointF(7, 7), 6.4, Art::White(), Art::White());
            Art::RedCross(p, QPointF(11.6, 11.6), 2.8);
        };
    case 1:
        return [](QPainter& p) {
            Art::Gear(p, QPointF(8.6, 8.6), 6.4, Art::White(), Art::White());
            Art::Sparkle(p, QPointF(4.0, 4.0), 4.0);
        };
    case 2: return [](QPainter& p) { Art::Magnifier(p, QPointF(6.4, 6.4), 4.6); };
    case 3:
        return [](QPainter& p) {
            Art::FolderClosed(p, QRectF(1.5, 4.0, 13.5, 10.5), Art::Yellow());
            Art::Sparkle(p, QPointF(11.6, 4.4), 4.0);
        };
    case 4:
        return [](QPainter& p) {
            Art::Document(p, QRectF(1.5, 0.8, 10.5, 13.5), Art::White());
            Art::RedCross(p, QPointF(11.2, 11.4), 3.0);
        };
    case 5:
        return [](QPainter& p) {
            Art::Document(p, QRectF(3.5, 1.5, 10.5, 13.5), Art::White(), false);
            Art::Sparkle(p, QPointF(4.4, 4.8), 4.2);
        };
    case 6:
        return [](QPainter& p) {
            Art::Bracket(p, 13.5, 2.5, 13.5, true);
            Art::Arrow(p, QPointF(1.0, 8.0), QPointF(11.8, 8.0), InColour, 2.8);
        };
    case 7:
        return [](QPainter& p) {
            Art::Bracket(p, 13.8, 1.2, 14.8, true);
            Art::Arrow(p, QPointF(0.8, 4.8), QPointF(12.2, 4.8), InColour, 2.4);
            Art::Arrow(p, QPointF(0.8, 11.2), QPointF(12.2, 11.2), InColour, 2.4);
        };
    case 8: return [](QPainter& p) { Art::TurnBackArrow(p, QRectF(1.0, 2.0, 14.0, 12.5), QColor(0xC8, 0x30, 0x30)); };
    case 9:
        return [](QPainter& p) {
            Art::Bracket(p, 2.2, 1.2, 14.8, false);
            Art::Arrow(p, QPointF(4.0, 4.8), QPointF(15.2, 4.8), OutColour, 2.4);
            Art::Arrow(p, QPointF(4.0, 11.2), QPointF(15.2, 11.2), OutColour, 2.4);
        };
    case 10:
        return [](QPainter& p) {
            Art::Bracket(p, 2.5, 2.5, 13.5, false);
            Art::Arrow(p, QPointF(4.2, 8.0), QPointF(15.2, 8.0), OutColour, 2.8);
        };
    case 11: return [](QPainter& p) { Art::CircularArrows(p, QPointF(8, 8), 5.6, QColor(0x1E, 0x64, 0xD8)); };
    case 12: return [](QPainter& p) { Art::SmallWindow(p, QRectF(1.5, 2.5, 13, 11)); };
    default: break;
    }
    return [](QPainter&) {};
}

} // namespace

const QIcon& TOperateImageList::Icon(int index)
{
    // The function-local static is built on the first call only, and C++ makes that start
    // thread-safe; every later call reuses the same icons.
    static const std::array<QIcon, Count> icons = [] {
        std::array<QIcon, Count> a;
        for (int i = 0; i < Count; ++i)
            a[static_cast<size_t>(i)] = Art::MakeIcon(DrawingOf(i));
        return a;
    }();
    // Out-of-range indexes, -1 included, get a reference to one static empty icon, so the returned
    // reference stays valid after the call.
    if (index < 0 || index >= Count) {
        static const QIcon none;
        return none;
    }
    return icons[static_cast<size_t>(index)];
}
