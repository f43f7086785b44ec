/*
 * Keeps Lit and the look in step through SetLit, which the constructor and leaving call with false
 * and entering calls with true.
 */
#include "ui/main/TLinkLabel.h"

#include <QMouseEvent>

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Plain text keeps the label's text from being read as rich text.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    SetLit(false);
}

void TLinkLabel::SetLit(bool lit)
{
    Lit = lit;
    QFont f = font();
    f.setUnderline(lit);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, lit ? QColor(Qt::blue) : QColor(Qt::black));
    setPalette(pal);
}

void TLinkLabel::enterEvent(QEnterEvent* event)
{
    SetLit(true);
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event)
{
    SetLit(false);
    QLabel::leaveEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts only when the left button is released inside the label, so moving off the
    // label before release cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
