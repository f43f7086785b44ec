/*
 * Reads a project's labels and joins their names by check-in position.
 */
#include "ui/main/TLabelTexts.h"

#include "repository/TLabels.h"

#include <exception>

std::unordered_map<int32_t, QString> TLabelTexts::ByPosition(const TProject& project)
{
    std::unordered_map<int32_t, QString> texts;
    std::vector<TLabels::TLabel> labels;
    try {
        labels = TLabels::Read(project);
    } catch (const std::exception&) {
        // Any std::exception from reading gives an empty map instead of failing.
        return texts;
    }
    for (const TLabels::TLabel& label : labels) {
        // Labels with a negative position are skipped. Labels sharing a position are joined in
        // read order, so "a" then "b" gives "a, b".
        if (label.Position < 0)
            continue;
        QString& text = texts[label.Position];
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += QString::fromStdString(label.Name);
    }
    return texts;
}
