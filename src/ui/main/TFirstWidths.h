// Widths on a first start (before any width was saved), measured in the platform's font: a
// list column fits its caption and the widest of some typical contents, a status-bar panel
// its typical text, the folder tree a typical project name. Never narrower than designed.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStringList>

class TFirstWidths {
public:
    // Room a list cell or header section needs besides its text (margins, a sort arrow).
    static constexpr int ColumnPadding = 24;
    // Room a panel needs besides its text (its frame).
    static constexpr int PanelPadding = 16;

    static int Column(const QFontMetrics& header, const QFontMetrics& rows, const QString& caption,
                      const QStringList& samples, int designed);
    static int Panel(const QFontMetrics& font, const QString& sample, int designed);
    // The folder tree: a typical name behind one level of indent and an icon.
    static int Tree(const QFontMetrics& font, int indent, int designed);

    // Typical contents of the lists' columns ("" for none): a date, a size, a state ...
    static QStringList Samples(const QString& listName, int column);
};
