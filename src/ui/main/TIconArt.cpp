/*
 * Draws the program's icons as vector shapes on a 16-unit grid. RenderImage scales a painter so
 * one grid unit is size/16 pixels, then runs a Drawing on a transparent image. MakeIcon renders
 * one drawing at three sizes into a single QIcon. The other functions are the parts a drawing is
 * built from. Each part sets its own pen and brush, so parts can be called in any order, with
 * later parts painting over earlier ones.
 */
#include "ui/main/TIconArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

QPixmap Render(const TIconArt::Drawing& draw, int size)
{
    return QPixmap::fromImage(TIconArt::RenderImage(draw, size));
}

// Round joins and caps keep sharp corners of small shapes from being drawn as long points.
QPen OutlinePen(QColor c = TIconArt::Outline(), double w = 0.9)
{
    QPen pen(c, w);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

} // namespace

QImage TIconArt::RenderImage(const Drawing& draw, int size)
{
    // The image is filled with transparent because a new QImage's pixels are not initialised.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // At size 48 one grid unit is 3 pixels, so a 0.9-unit pen becomes 2.7 pixels wide.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return image;
}

QIcon TIconArt::MakeIcon(const Drawing& normal, const Drawing& selected)
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap n = Render(normal, size);
        icon.addPixmap(n, QIcon::Normal);
        // With no selected drawing, the normal pixmap is reused for the Selected state.
        icon.addPixmap(selected ? Render(selected, size) : n, QIcon::Selected);
    }
    return icon;
}

void TIconArt::Gear(QPainter& p, QPointF c, double r, QColor body, QColor hub)
{
    const int teeth = 8;
    // The gear has eight teeth, each 45 degrees apart. A tooth rises from the root radius (0.74 r)
    // at ±0.30 of a step to the tip radius r at ±0.17 of a step. Its top therefore spans about 15
    // degrees and its base about 27 degrees. Straight lines at the root radius join one tooth to
    // the next.
    const double root = r * 0.74;
    QPainterPath path;
    for (int i = 0; i < teeth; ++i) {
        const double a0 = (i * 2 * Pi) / teeth;
        const double step = 2 * Pi / teeth;
        const double pts[4][2] = {{a0 - step * 0.30, root}, {a0 - step * 0.17, r},
                                  {a0 + step * 0.17, r}, {a0 + step * 0.30, root}};
        for (int k = 0; k < 4; ++k) {
            QPointF pt(c.x() + pts[k][1] * std::cos(pts[k][0]), c.y() + pts[k][1] * std::sin(pts[k][0]));
            // Only the very first point is a move and every other point is a line, so all eight
            // teeth form one closed outline.
            if (i == 0 && k == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
    }
    path.closeSubpath();
    p.setPen(OutlinePen());
    p.setBrush(body);
    p.drawPath(path);
    p.setBrush(hub);
    // The hub is a disc of 0.36 r drawn over the body with the same outline pen.
    p.drawEllipse(c, r * 0.36, r * 0.36);
}

void TIconArt::FolderClosed(QPainter& p, QRectF b, QColor body)
{
    // The tab is 18% of the box height. It runs along the top to 40% of the width, then slopes
    // down to 50%. The body starts where the tab ends.
    const double tabH = b.height() * 0.18;
    QPainterPath tab;
    tab.moveTo(b.left(), b.top() + tabH);
    tab.lineTo(b.left() + 0.5, b.top());
    tab.lineTo(b.left() + b.width() * 0.40, b.top());
    tab.lineTo(b.left() + b.width() * 0.50, b.top() + tabH);
    tab.closeSubpath();
    p.setPen(OutlinePen());
    // darker(112) divides the brightness by 1.12, so the tab is about 89% as bright as the body.
    p.setBrush(body.darker(112));
    p.drawPath(tab);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(b.left(), b.top() + tabH, b.width(), b.height() - tabH), 0.8, 0.8);
    p.setPen(QPen(body.lighter(125), 0.8));
    p.drawLine(QPointF(b.left() + 1, b.top() + tabH + 1.1), QPointF(b.right() - 1, b.top() + tabH + 1.1));
}

void TIconArt::FolderOpen(QPainter& p, QRectF b, QColor body)
{
    const double tabH = b.height() * 0.18;
    // Back of the folder with its tab.
    QPainterPath back;
    back.moveTo(b.left(), b.bottom());
    back.lineTo(b.left(), b.top() + tabH);
    back.lineTo(b.left() + 0.5, b.top());
    back.lineTo(b.left() + b.width() * 0.38, b.top());
    back.lineTo(b.left() + b.width() * 0.48, b.top() + tabH);
    back.lineTo(b.right() - 1.5, b.top() + tabH);
    // The back's right edge stops at 38% of the height. From there a slanted edge runs to 2 units
    // right of the bottom-left corner, and the front flap drawn next covers it.
    back.lineTo(b.right() - 1.5, b.top() + b.height() * 0.38);
    back.lineTo(b.left() + 2, b.bottom());
    back.closeSubpath();
    p.setPen(OutlinePen());
    p.setBrush(body.darker(118));
    p.drawPath(back);
    // Front flap, tilted open.
    QPainterPath front;
    front.moveTo(b.left(), b.bottom());
    // The flap is a four-sided shape whose top edge, at 40% of the height, starts 22% of the width
    // in. Its bottom edge stops 20% of the width short of the right side, which makes it lean.
    front.lineTo(b.left() + b.width() * 0.22, b.top() + b.height() * 0.40);
    front.lineTo(b.right(), b.top() + b.height() * 0.40);
    front.lineTo(b.right() - b.width() * 0.20, b.bottom());
    front.closeSubpath();
    p.setBrush(body);
    p.drawPath(front);
}

void TIconArt::Document(QPainter& p, QRectF b, QColor body, bool lines)
{
    // The fold is 32% of the width: a 10-unit page loses a 3.2-unit corner at the top right.
    const double fold = b.width() * 0.32;
    QPainterPath page;
    page.moveTo(b.left(), b.top());
    page.lineTo(b.right() - fold, b.top());
    page.lineTo(b.right(), b.top() + fold);
    page.lineTo(b.right(), b.bottom());
    page.lineTo(b.left(), b.bottom());
    page.closeSubpath();
    p.setPen(OutlinePen(QColor(0x55, 0x55, 0x55)));
    p.setBrush(body);
    p.drawPath(page);
    // The corner path is left open. The brush fills it as a triangle, but the pen strokes only the
    // two inner edges.
    QPainterPath corner;
    corner.moveTo(b.right() - fold, b.top());
    corner.lineTo(b.right() - fold, b.top() + fold);
    corner.lineTo(b.right(), b.top() + fold);
    p.setBrush(body.darker(115));
    p.drawPath(corner);
    if (!lines)
        return;
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.8));
    // Text lines start 1.6 units below the fold and repeat every 2.2 units while they stay more
    // than 1.2 units above the bottom. For a box from 1 to 15, 10 units wide, the lines fall at
    // 5.8, 8.0, 10.2 and 12.4; 14.6 is past 13.8.
    for (double y = b.top() + fold + 1.6; y < b.bottom() - 1.2; y += 2.2)
        p.drawLine(QPointF(b.left() + 1.8, y), QPointF(b.right() - 1.8, y));
}

void TIconArt::Sparkle(QPainter& p, QPointF c, double r)
{
    QPainterPath star;
    const double in = r * 0.30;
    // Eight points at 45-degree steps, starting straight up (screen y grows downward). Even points
    // lie at r and odd points at 0.30 r, which gives a four-pointed star.
    for (int i = 0; i < 8; ++i) {
        const double a = i * Pi / 4 - Pi / 2;
        const double rr = (i % 2 == 0) ? r : in;
        QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(OutlinePen(QColor(0xB0, 0x5A, 0x00), 0.7));
    p.setBrush(QColor(0xFF, 0xF3, 0x80));
    p.drawPath(star);
}

void TIconArt::RedCross(QPainter& p, QPointF c, double h)
{
    // Each stroke is drawn twice: a 3-unit dark line, then a 1.8-unit red line on top. This leaves
    // a 0.6-unit dark rim on each side. The arms run from c-h to c+h on both diagonals.
    QPen dark(QColor(0x7A, 0x00, 0x00), 3.0);
    dark.setCapStyle(Qt::RoundCap);
    p.setPen(dark);
    p.drawLine(QPointF(c.x() - h, c.y() - h), QPointF(c.x() + h, c.y() + h));
    p.drawLine(QPointF(c.x() - h, c.y() + h), QPointF(c.x() + h, c.y() - h));
    QPen red(QColor(0xE8, 0x20, 0x20), 1.8);
    red.setCapStyle(Qt::RoundCap);
    p.setPen(red);
    p.drawLine(QPointF(c.x() - h, c.y() - h), QPointF(c.x() + h, c.y() + h));
    p.drawLine(QPointF(c.x() - h, c.y() + h), QPointF(c.x() + h, c.y() - h));
}

void TIconArt::Magnifier(QPainter& p, QPointF c, double r)
{
    QPen handle(QColor(0x6B, 0x3E, 0x1A), 2.6);
    handle.setCapStyle(Qt::RoundCap);
    p.setPen(handle);
    const double d = r * 0.72;
    // The handle starts 0.72 r along each axis, about 1.02 r from the centre, and ends at 1.75 r.
    // The lens drawn afterwards covers its round cap at the rim.
    p.drawLine(QPointF(c.x() + d, c.y() + d), QPointF(c.x() + r * 1.75, c.y() + r * 1.75));
    p.setPen(OutlinePen(QColor(0x30, 0x30, 0x30), 1.3));
    // The gradient's centre is 0.3 r up and to the left of the lens centre, so the light part sits
    // at the top left.
    QRadialGradient glass(c - QPointF(r * 0.3, r * 0.3), r * 1.2);
    glass.setColorAt(0, QColor(0xF4, 0xFB, 0xFF));
    glass.setColorAt(1, QColor(0x9C, 0xCB, 0xEF));
    p.setBrush(glass);
    p.drawEllipse(c, r, r);
}

void TIconArt::Stamp(QPainter& p, QPointF c, double r)
{
    p.setPen(OutlinePen(QColor(0x70, 0x00, 0x00), 1.0));
    p.setBrush(QColor(0xD2, 0x22, 0x22));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(0xFF, 0xC8, 0xC8), 0.9));
    p.setBrush(Qt::NoBrush);
    // An unfilled light ring at 0.68 r, then a small filled dot of 0.22 r with no outline.
    p.drawEllipse(c, r * 0.68, r * 0.68);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE0, 0xE0));
    p.drawEllipse(c, r * 0.22, r * 0.22);
}

void TIconArt::Footprint(QPainter& p, QPointF heel, bool right, double s)
{
    // A bare footprint standing on its heel: the sole narrowing to the heel, the ball
    // turned a little outwards, and four toes, the big one on the inner side.
    const double m = (right ? 1.0 : -1.0) * 1.45; // the drawing is made broader than it is long
    p.setPen(OutlinePen(QColor(0x3C, 0x3C, 0x3C), 0.55));
    p.setBrush(QColor(0x8C, 0x8C, 0x8C));
    QPainterPath sole;
    sole.moveTo(heel.x(), heel.y() + 1.3 * s);
    // Four cubic curves start and end at the point 1.3 s below the heel, which closes the sole.
    sole.cubicTo(heel.x() - 1.6 * m * s, heel.y() + 1.3 * s, heel.x() - 1.7 * m * s, heel.y() - 1.6 * s,
                 heel.x() - 1.5 * m * s, heel.y() - 3.4 * s);
    sole.cubicTo(heel.x() - 1.8 * m * s, heel.y() - 5.6 * s, heel.x() - 1.4 * m * s, heel.y() - 7.2 * s,
                 heel.x() + 0.2 * m * s, heel.y() - 7.3 * s);
    sole.cubicTo(heel.x() + 1.9 * m * s, heel.y() - 7.3 * s, heel.x() + 2.1 * m * s, heel.y() - 5.0 * s,
                 heel.x() + 1.2 * m * s, heel.y() - 3.2 * s);
    sole.cubicTo(heel.x() + 0.9 * m * s, heel.y() - 2.2 * s, heel.x() + 1.6 * m * s, heel.y() + 1.3 * s,
                 heel.x(), heel.y() + 1.3 * s);
    p.drawPath(sole);
    // Each toe is {x, y, size} measured from the heel. For a right foot with s = 1, the big toe
    // sits at (-1.74, -8.7) from the heel, with radii of about 1.06 across and 0.94 along.
    const double toes[4][3] = {{-1.2, -8.7, 0.85}, {0.3, -9.2, 0.65}, {1.4, -8.8, 0.55}, {2.2, -8.0, 0.48}};
    for (const auto& t : toes)
        p.drawEllipse(QPointF(heel.x() + t[0] * m * s, heel.y() + t[1] * s), t[2] * 1.25 * s, t[2] * 1.1 * s);
}

void TIconArt::Bracket(QPainter& p, double x, double top, double bottom, bool opensLeft)
{
    QPen pen(QColor(0x30, 0x30, 0x30), 1.6);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The arms are 2.6 units long. The path is left open, so the bracket strokes as three sides
    // with square ends and a mitred corner.
    const double arm = opensLeft ? -2.6 : 2.6;
    QPainterPath path;
    path.moveTo(x + arm, top);
    path.lineTo(x, top);
    path.lineTo(x, bottom);
    path.lineTo(x + arm, bottom);
    p.drawPath(path);
}

void TIconArt::Arrow(QPainter& p, QPointF from, QPointF to, QColor colour, double width)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double len = std::hypot(dx, dy);
    // When from equals to the length is zero, and the unit vector below would divide by zero.
    if (len <= 0)
        return;
    const double ux = dx / len;
    // u is the unit direction and n is u turned a quarter turn. The head is twice the width long.
    // From (2,8) to (14,8) with width 2: the head's base is at x = 10, the shaft is 1 unit to each
    // side, and the barbs reach 2.7 units out.
    const double uy = dy / len;
    const double head = width * 2.0;
    const QPointF base(to.x() - ux * head, to.y() - uy * head);
    const QPointF n(-uy, ux);
    QPainterPath path;
    const double hw = width / 2;
    // The outline runs up one side of the shaft, out to a barb, to the tip, then back down the
    // other side.
    path.moveTo(from + n * hw);
    path.lineTo(base + n * hw);
    path.lineTo(base + n * (width * 1.35));
    path.lineTo(to);
    path.lineTo(base - n * (width * 1.35));
    path.lineTo(base - n * hw);
    path.lineTo(from - n * hw);
    path.closeSubpath();
    p.setPen(OutlinePen(colour.darker(170), 0.7));
    p.setBrush(colour);
    p.drawPath(path);
}

void TIconArt::TurnBackArrow(QPainter& p, QRectF b, QColor colour)
{
    // A hook: from the right, up and over to the left, ending in an arrow head pointing down-left.
    QPen body(colour, 2.2);
    body.setCapStyle(Qt::FlatCap);
    QPainterPath path;
    path.moveTo(b.right() - 1, b.bottom() - 1);
    path.lineTo(b.right() - 1, b.top() + b.height() * 0.45);
    // The path climbs the right edge to 45% of the height. arcTo then adds a short line to the
    // arc's start at the ellipse's right end and sweeps 180 degrees over the top. The arc ends at
    // left + 3.5, at the ellipse's middle height of top + 1 + 0.375 of the height.
    path.arcTo(QRectF(b.left() + 3.5, b.top() + 1, b.width() - 4.5, b.height() * 0.75), 0, 180);
    QPen outline(colour.darker(170), 3.4);
    outline.setCapStyle(Qt::FlatCap);
    p.setBrush(Qt::NoBrush);
    // The 3.4-unit outline is drawn first and the 2.2-unit body over it, which leaves a 0.6-unit
    // darker rim on each side.
    p.setPen(outline);
    p.drawPath(path);
    p.setPen(body);
    p.drawPath(path);
    // The tip lies 4.2 units below the arc's end point. The head's 6.4-unit base is 3.6 units
    // above the tip, so the head overlaps the end of the arc.
    const QPointF tip(b.left() + 3.5, b.top() + b.height() * 0.375 + 1 + 4.2);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip.x() - 3.2, tip.y() - 3.6);
    head.lineTo(tip.x() + 3.2, tip.y() - 3.6);
    head.closeSubpath();
    p.setPen(OutlinePen(colour.darker(170), 0.7));
    p.setBrush(colour);
    p.drawPath(head);
}

void TIconArt::CircularArrows(QPainter& p, QPointF c, double r, QColor colour)
{
    const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
    for (int half = 0; half < 2; ++half) {
        // Two 130-degree arcs start at 20 and 200 degrees, leaving two 50-degree gaps in which the
        // heads sit.
        const double start = half == 0 ? 20 : 200;
        QPainterPath arc;
        arc.arcMoveTo(ring, start);
        arc.arcTo(ring, start, 130);
        QPen outline(colour.darker(160), 3.2);
        outline.setCapStyle(Qt::FlatCap);
        p.setBrush(Qt::NoBrush);
        p.setPen(outline);
        p.drawPath(arc);
        QPen body(colour, 1.9);
        body.setCapStyle(Qt::FlatCap);
        p.setPen(body);
        p.drawPath(arc);
        // Arrow head at the end of the arc, pointing along it (counter-clockwise on screen).
        const double a = (start + 130) * Pi / 180;
        // Qt's arc angles grow counter-clockwise with y pointing up, so the end point subtracts
        // the sine. tangent is the screen direction of a growing angle and puts the head's tip 3
        // units ahead. normal points outward along the radius and makes the head's base 5.2 units
        // wide.
        const QPointF end(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        const QPointF tangent(-std::sin(a), -std::cos(a));
        const QPointF normal(std::cos(a), -std::sin(a));
        QPainterPath head;
        head.moveTo(end + tangent * 3.0);
        head.lineTo(end + normal * 2.6);
        head.lineTo(end - normal * 2.6);
        head.closeSubpath();
        p.setPen(OutlinePen(colour.darker(160), 0.7));
        p.setBrush(colour);
        p.drawPath(head);
    }
}

void TIconArt::SmallWindow(QPainter& p, QRectF b)
{
    p.setPen(OutlinePen(QColor(0x30, 0x40, 0x60), 0.9));
    p.setBrush(QColor(0xFC, 0xFC, 0xFC));
    p.drawRect(b);
    p.setBrush(QColor(0x2E, 0x6C, 0xC8));
    // A blue title bar 3.2 units high runs across the top. Grey lines then start 5.5 units below
    // the top and repeat every 2.2 units.
    p.drawRect(QRectF(b.left(), b.top(), b.width(), 3.2));
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 0.8));
    for (double y = b.top() + 5.5; y < b.bottom() - 1; y += 2.2)
        p.drawLine(QPointF(b.left() + 1.8, y), QPointF(b.right() - 2.5, y));
}
