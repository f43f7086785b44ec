/*
 * A child widget of the editor that paints a light grey strip with a dividing line at its right
 * edge; the numbers themselves are drawn by the editor's PaintLineNumbers in the editor's font,
 * right-aligned against the padding.
 */
#include "ui/editor/TLineNumberGutter.h"

#include "ui/editor/TTextEditor.h"

#include <QPainter>
#include <QPaintEvent>
#include <QTextBlock>

TLineNumberGutter::TLineNumberGutter(TTextEditor* editor) : QWidget(editor), Editor(editor)
{
    setObjectName(QStringLiteral("gutter"));
}

QSize TLineNumberGutter::sizeHint() const
{
    // Only the width, taken from the editor, is asked for; the height is left to whatever places
    // the gutter.
    return QSize(Editor->GutterWidth(), 0);
}

void TLineNumberGutter::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0xF0, 0xF0, 0xF0));
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawLine(width() - 1, event->rect().top(), width() - 1, event->rect().bottom());
    painter.setFont(Editor->font());
    painter.setPen(QColor(0x60, 0x60, 0x60));
    // The right edge passed is the dividing line less TTextEditor::GutterPadding, so the numbers
    // stop short of it.
    Editor->PaintLineNumbers(painter, event->rect(), width() - 1 - TTextEditor::GutterPadding);
}
