/*
 * Draws a status bar as a row of side-by-side panels, each with its own width and one line of
 * text. SetPanelWidths stores the widths and sizes the text list to match. Layout then gives panel
 * 0 whatever width the other panels leave free, and it runs again on every resize. PanelRect
 * places a panel by adding up the widths before it, and both painting and repainting use it.
 */
#include "ui/main/TExStatusBar.h"

#include <QPainter>
#include <algorithm>
#include <QStyle>
#include <QStyleOption>

TExStatusBar::TExStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    // Leaves room for one line of text plus the panel frame's inset.
    setMinimumHeight(fontMetrics().height() + 8);
}

void TExStatusBar::SetPanelWidths(const QVector<int>& widths)
{
    Widths = widths;
    // Texts at indices that remain are kept, and new indices start empty.
    Texts.resize(widths.size());
    Layout();
    update();
}

int TExStatusBar::PanelWidth(int i) const
{
    return (i >= 0 && i < Widths.size()) ? Widths[i] : 0;
}

QRect TExStatusBar::PanelRect(int i) const
{
    int left = 0;
    // Example: with widths {300, 80, 120}, PanelRect(2) starts at 380. An index past the end sums
    // every width and gets width 0.
    for (int k = 0; k < i && k < Widths.size(); ++k)
        left += Widths[k];
    return QRect(left, 0, PanelWidth(i), height());
}

QString TExStatusBar::PanelText(int i) const
{
    return (i >= 0 && i < Texts.size()) ? Texts[i] : QString();
}

void TExStatusBar::SetPanelText(int i, const QString& text)
{
    // Out-of-range indices are ignored, and an unchanged text causes no repaint.
    if (i < 0 || i >= Texts.size() || Texts[i] == text)
        return;
    Texts[i] = text;
    update(PanelRect(i));
}

void TExStatusBar::Layout()
{
    if (Widths.isEmpty())
        return;
    int others = 0;
    for (int k = 1; k < Widths.size(); ++k)
        others += Widths[k];
    // Example: for a bar 500 wide with widths {x, 100, 150}, panel 0 gets 250. If the others
    // exceed the bar's width, panel 0 gets 0, not a negative width.
    Widths[0] = std::max(0, width() - others);
}

void TExStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    Layout();
    emit PanelsResized();
}

void TExStatusBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    for (int i = 0; i < Widths.size(); ++i) {
        // A panel with width 2 or less ends up with no width after the inset and is skipped.
        const QRect r = PanelRect(i).adjusted(1, 2, -1, 0);
        if (r.width() <= 0)
            continue;
        QStyleOption frame = opt;
        frame.rect = r;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &p, this);
        p.setPen(QPen(palette().color(QPalette::Mid)));
        // Mid on the top and left edges and Light on the bottom and right edges give a sunken
        // look.
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QPen(palette().color(QPalette::Light)));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        // A panel shows one line: line breaks of a hint become blanks.
        QString text = Texts[i];
        // "\r\n" is replaced first so that it becomes one blank, not two.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        const QRect tr = r.adjusted(4, 0, -3, 0);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(tr, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text, Qt::ElideRight, tr.width()));
    }
}
