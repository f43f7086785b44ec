/*
 * Forwards painting and mouse presses and moves to the owner's callbacks. Painting is skipped when
 * no OnPaint is set, and unset mouse callbacks fall back to QWidget.
 */
#include "ui/diffview/TPaintBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the background first, so OnPaint must fill the whole exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent* event)
{
    if (!OnPaint)
        return;
    QPainter p(this);
    p.setClipRect(event->rect());
    OnPaint(*this, p, event->rect());
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(*this, *event);
    else
        QWidget::mousePressEvent(event);
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(*this, *event);
    else
        QWidget::mouseMoveEvent(event);
}
