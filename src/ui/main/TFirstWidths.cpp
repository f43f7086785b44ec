/*
 * Works out a width for a first start, before any width has been saved. Each function takes the
 * larger of a designed width and a measured text width plus padding. A platform font that runs
 * wider than the design therefore widens a column, a panel or the tree, but a narrower font never
 * shrinks them. Samples supplies typical cell texts for each list and column, keyed by the list's
 * object name. Column then weighs those samples together with the header caption.
 */
#include "ui/main/TFirstWidths.h"

#include "ui/main/TListTexts.h"

#include <algorithm>

int TFirstWidths::Column(const QFontMetrics& header, const QFontMetrics& rows, const QString& caption,
                         const QStringList& samples, int designed)
{
    // The caption is measured in the header font and the samples in the row font, because the two
    // fonts can differ. For example, designed 100 and a caption of 70 px give max(100, 70 + 24) =
    // 100.
    int width = std::max(designed, header.horizontalAdvance(caption) + ColumnPadding);
    for (const QString& sample : samples)
        width = std::max(width, rows.horizontalAdvance(sample) + ColumnPadding);
    return width;
}

int TFirstWidths::Panel(const QFontMetrics& font, const QString& sample, int designed)
{
    return std::max(designed, font.horizontalAdvance(sample) + PanelPadding);
}

// For example, an indent of 19 and a name 100 px wide give 19 + 16 + 6 + 100 + 24 = 165, which is
// used when it is wider than the designed width.
int TFirstWidths::Tree(const QFontMetrics& font, int indent, int designed)
{
    // An icon of 16 pixels and its gap, and a scroll bar's room.
    return std::max(designed, indent + 16 + 6 + font.horizontalAdvance(QStringLiteral("Firmware-Board")) + 24);
}

QStringList TFirstWidths::Samples(const QString& listName, int column)
{
    // This one date text serves as the sample for every date column of every list below.
    const QString date = TListTexts::DateText(0);
    if (listName == QLatin1String("lvFiles")) {
        switch (column) {
        case 0: return {QStringLiteral("stm32f4xx_hal_uart.c")};
        case 2: return {date};
        case 3: return {QStringLiteral("1023.9 K")};
        // A column with no sample, such as a path column, fits only its caption and designed
        // width, because Column's loop then runs over an empty list.
        default: return {};
        }
    }
    if (listName == QLatin1String("lvCheckIn")) {
        switch (column) {
        case 0: return {QStringLiteral("stm32f4xx_hal_uart.c")};
        case 1: return {QStringLiteral("Delete")};
        case 2: return {QStringLiteral("Edit")};
        case 3: return {date};
        default: return {};
        }
    }
    if (listName == QLatin1String("lvHis"))
        return column == 0 ? QStringList{QStringLiteral(" 9999")} : column == 1 ? QStringList{date} : QStringList{};
    if (listName == QLatin1String("lvProj")) {
        switch (column) {
        case 0: return {QStringLiteral(" 999")};
        case 2:
        case 3: return {date};
        case 4: return {QStringLiteral("99999")};
        case 5: return {QStringLiteral("9999")};
        default: return {};
        }
    }
    // An unknown list name gets no samples, so its columns keep the caption-based width.
    return {};
}
