/*
 * Draws the main window's state pictures with TIconArt and keeps each one in a static, so it is
 * built once on first use and then shared. DrawingOf maps each image index to a drawing function,
 * and an index it does not know gets a drawing that paints nothing. Icon builds the whole array on
 * its first call. NodeIcon pairs each folder node's normal drawing with its selected one, and the
 * application icon is built from its own drawing.
 */
#include "ui/main/TStateImageList.h"

#include "ui/main/TIconArt.h"

#include <QPainter>

#include <array>

namespace {

using Art = TIconArt;

// Drawn in 16 by 16 coordinates, centred at (8, 8). The second colour is the hub: green marks the
// current project.
void DrawGear(QPainter& p, bool yellow, bool current)
{
    Art::Gear(p, QPointF(8, 8), 7.2, yellow ? Art::Yellow() : Art::White(),
              current ? Art::Green() : Art::White());
}

void DrawTopNode(QPainter& p)
{
    Art::FolderOpen(p, QRectF(0.8, 2.5, 14.4, 11.5), Art::Yellow());
}

void DrawTopNodeSelected(QPainter& p)
{
    // The open folder, brighter, with a marker that this is the project's top folder.
    Art::FolderOpen(p, QRectF(0.8, 2.5, 14.4, 11.5), Art::Yellow().lighter(112));
    p.setPen(QPen(Art::Outline(), 0.6));
    p.setBrush(Art::Green());
    // The green dot sits at the folder's top right corner.
    p.drawEllipse(QPointF(12.6, 3.4), 2.2, 2.2);
}

Art::Drawing DrawingOf(int i)
{
    switch (i) {
    // Cases 0 to 3 follow the enum: 0 white gear, 1 white gear with a green hub, 2 yellow gear
    // with a green hub, 3 yellow gear.
    case 0: return [](QPainter& p) { DrawGear(p, false, false); };
    case 1: return [](QPainter& p) { DrawGear(p, false, true); };
    case 2: return [](QPainter& p) { DrawGear(p, true, true); };
    case 3: return [](QPainter& p) { DrawGear(p, true, false); };
    case 4: return DrawTopNode;
    case 5: return DrawTopNodeSelected;
    case 6: return [](QPainter& p) { Art::FolderClosed(p, QRectF(0.8, 2.5, 14.4, 11.5), Art::Yellow()); };
    case 7: return [](QPainter& p) { Art::FolderOpen(p, QRectF(0.8, 2.5, 14.4, 11.5), Art::Yellow()); };
    case 8:
        return [](QPainter& p) {
            Art::Document(p, QRectF(3.5, 1.0, 11, 14), Art::Yellow());
            Art::Sparkle(p, QPointF(4.2, 4.6), 4.0);
        };
    case 9:
        return [](QPainter& p) {
            Art::Document(p, QRectF(2.0, 1.0, 11, 14), Art::Yellow());
            Art::RedCross(p, QPointF(10.8, 11.0), 3.0);
        };
    case 10: return [](QPainter& p) { Art::Document(p, QRectF(2.5, 1.0, 11, 14), Art::White()); };
    case 11: return [](QPainter& p) { Art::Document(p, QRectF(2.5, 1.0, 11, 14), Art::Yellow()); };
    case 12: return [](QPainter& p) { Art::FolderClosed(p, QRectF(0.8, 2.5, 14.4, 11.5), Art::White()); };
    case 13: return [](QPainter& p) { Art::Stamp(p, QPointF(8, 8), 6.8); };
    case 14: return [](QPainter& p) { Art::Footprint(p, QPointF(7.0, 13.8), false, 1.2); };
    case 15: return [](QPainter& p) { Art::Footprint(p, QPointF(9.0, 13.8), true, 1.2); };
    case 16:
        return [](QPainter& p) {
            Art::Footprint(p, QPointF(4.6, 14.6), false, 0.9);
            Art::Footprint(p, QPointF(11.4, 10.4), true, 0.9);
        };
    default: break;
    }
    return [](QPainter&) {};
}

} // namespace

const QIcon& TStateImageList::Icon(int index)
{
    // The array is filled by a lambda during static initialization, so all 17 icons are drawn
    // together on the first call.
    static const std::array<QIcon, Count> icons = [] {
        std::array<QIcon, Count> a;
        for (int i = 0; i < Count; ++i)
            a[static_cast<size_t>(i)] = Art::MakeIcon(DrawingOf(i));
        return a;
    }();
    if (index < 0 || index >= Count) {
        // An index outside 0 to 16 returns a null icon that lives as long as the program, so the
        // returned reference stays valid.
        static const QIcon none;
        return none;
    }
    return icons[static_cast<size_t>(index)];
}

const QIcon& TStateImageList::NodeIcon(bool topNode)
{
    // The top node pairs drawing 4 with 5, and other nodes pair 6 with 7.
    static const QIcon top = Art::MakeIcon(DrawingOf(TopNode), DrawingOf(TopNodeSelected));
    static const QIcon other = Art::MakeIcon(DrawingOf(FolderNode), DrawingOf(FolderNodeSelected));
    return topNode ? top : other;
}

TIconArt::Drawing TStateImageList::AppIconDrawing()
{
    return [](QPainter& p) {
        Art::Document(p, QRectF(1.0, 0.8, 10.5, 13.5), Art::White());
        Art::Gear(p, QPointF(10.6, 10.6), 5.2, Art::Yellow(), Art::Green());
    };
}

const QIcon& TStateImageList::AppIcon()
{
    static const QIcon icon = Art::MakeIcon(AppIconDrawing());
    return icon;
}
