// The drawing of the program's small pictures. Every picture is drawn on a 16 by 16 grid
// and rendered at 16, 32 and 48 pixels, so it stays sharp on dense screens.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

class TIconArt {
public:
    using Drawing = std::function<void(QPainter&)>;

    // An icon whose normal and selected pictures are the same drawing (list rows keep their
    // colours when selected), or with a separate drawing for the selected state.
    static QIcon MakeIcon(const Drawing& normal, const Drawing& selected = Drawing());
    // One drawing rendered as an image of size by size pixels on a transparent ground.
    static QImage RenderImage(const Drawing& draw, int size);

    // The parts pictures are made of.
    static void Gear(QPainter& p, QPointF centre, double radius, QColor body, QColor hub);
    static void FolderClosed(QPainter& p, QRectF box, QColor body);
    static void FolderOpen(QPainter& p, QRectF box, QColor body);
    static void Document(QPainter& p, QRectF box, QColor body, bool lines = true);
    static void Sparkle(QPainter& p, QPointF centre, double radius);
    static void RedCross(QPainter& p, QPointF centre, double half);
    static void Magnifier(QPainter& p, QPointF lensCentre, double lensRadius);
    static void Stamp(QPainter& p, QPointF centre, double radius);
    static void Footprint(QPainter& p, QPointF heel, bool right, double scale);
    // A bracket "]" whose opening faces left (opensLeft) or right, and a horizontal arrow.
    static void Bracket(QPainter& p, double x, double top, double bottom, bool opensLeft);
    static void Arrow(QPainter& p, QPointF from, QPointF to, QColor colour, double width);
    static void TurnBackArrow(QPainter& p, QRectF box, QColor colour);
    static void CircularArrows(QPainter& p, QPointF centre, double radius, QColor colour);
    static void SmallWindow(QPainter& p, QRectF box);

    // Colours shared by the pictures.
    static QColor Yellow() { return QColor(0xF6, 0xD0, 0x4D); }
    static QColor White() { return QColor(0xFC, 0xFC, 0xFC); }
    static QColor Green() { return QColor(0x2F, 0xA8, 0x3A); }
    static QColor Outline() { return QColor(0x4A, 0x42, 0x30); }
};
