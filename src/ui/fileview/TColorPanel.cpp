/*
 * Shows a highlighter colour as the panel's filled background and emits clicked on a left-button
 * release; an unset colour shows as white for a background panel and black otherwise, with a
 * tooltip of a note or the #rrggbb name.
 */
#include "ui/fileview/TColorPanel.h"

#include <QMouseEvent>

TColorPanel::TColorPanel(bool isBackground, QWidget* parent) : QFrame(parent), Background(isBackground)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    SetValue(NoColor);
}

QColor TColorPanel::ShownColor() const
{
    if (Colour == NoColor)
        return Background ? QColor(Qt::white) : QColor(Qt::black);
    return ToQColor(Colour);
}

void TColorPanel::SetValue(THlColor colour)
{
    Colour = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ShownColor());
    setPalette(pal);
    setToolTip(Colour == NoColor ? QStringLiteral("Not set: the editor's own colour")
                                 : ToQColor(Colour).name(QColor::HexRgb));
    update();
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the panel, after the press was dragged off it, emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}
