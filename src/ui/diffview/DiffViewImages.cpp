/*
 * Draws the viewer's toolbar icons with QPainter into transparent 16x16 pixmaps, one picture per
 * index, in fixed colours. The two arrows share DrawArrow and the two disks share DrawDisk; each
 * pair differs only in direction or in which half of the disk gets the red bar. An index outside 0
 * to 6 gives a fully transparent icon.
 */
#include "ui/diffview/DiffViewImages.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

constexpr int kSize = 16;

void DrawArrow(QPainter& p, bool down)
{
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(64, 96, 224));
    QPolygon tri;
    if (down)
        tri << QPoint(3, 7) << QPoint(12, 7) << QPoint(7, 13);
    else
        tri << QPoint(3, 9) << QPoint(12, 9) << QPoint(7, 3);
    p.drawPolygon(tri);
    p.setPen(QColor(255, 0, 0));
    // The red double line goes on the flat side, away from the tip: rows 2 and 3 for the down
    // arrow (tip at 13), rows 14 and 13 for the up arrow (tip at 3).
    const int y = down ? 2 : 14;
    p.drawLine(3, y, 12, y);
    p.drawLine(3, y + (down ? 1 : -1), 12, y + (down ? 1 : -1));
}

void DrawDisk(QPainter& p, bool leftSide)
{
    p.setPen(QColor(32, 32, 32));
    p.setBrush(QColor(64, 96, 192));
    p.drawRect(1, 1, 13, 13);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(3, 9, 9, 5);
    // A bar on the saved side.
    p.fillRect(leftSide ? QRect(3, 10, 4, 4) : QRect(8, 10, 4, 4), QColor(255, 0, 0));
}

} // namespace

QIcon DiffViewImage(int index)
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    switch (index) {
    case 0: { // line numbers
        QFont f = p.font();
        // A 7-pixel font lets each digit fit its own 8-pixel half of the 6-pixel-wide strip, one
        // above the other.
        f.setPixelSize(7);
        p.setFont(f);
        p.fillRect(0, 0, 6, 16, QColor(230, 230, 230));
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 6, 8), Qt::AlignCenter, QStringLiteral("1"));
        p.drawText(QRect(0, 8, 6, 8), Qt::AlignCenter, QStringLiteral("2"));
        p.setPen(QColor(64, 64, 64));
        p.drawLine(8, 4, 15, 4);
        p.drawLine(8, 11, 14, 11);
        break;
    }
    case 1: // guide bar
        p.fillRect(4, 0, 4, 16, QColor(192, 192, 192));
        p.fillRect(8, 0, 4, 16, QColor(192, 192, 192));
        p.fillRect(4, 3, 8, 2, QColor(255, 0, 0));
        p.fillRect(8, 8, 4, 3, QColor(255, 0, 0));
        p.fillRect(4, 12, 4, 2, QColor(255, 0, 0));
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(3, 0, 9, 15);
        break;
    case 2: // line detail
        p.setPen(QColor(96, 96, 96));
        p.setBrush(Qt::white);
        p.drawRect(0, 2, 15, 5);
        p.drawRect(0, 9, 15, 5);
        p.setPen(Qt::black);
        p.drawLine(2, 4, 7, 4);
        p.drawLine(2, 11, 7, 11);
        p.setPen(QColor(255, 0, 0));
        p.drawLine(9, 4, 13, 4);
        p.drawLine(9, 11, 13, 11);
        break;
    case 3: DrawArrow(p, true); break;
    case 4: DrawArrow(p, false); break;
    case 5: DrawDisk(p, true); break;
    case 6: DrawDisk(p, false); break;
    default: break;
    }
    p.end();
    return QIcon(pm);
}
