// The texts of the main window's list columns and of the history filter.
#pragma once

#include "platform/TDateTime.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

class TListTexts {
public:
    // "%d B" up to 1024 bytes, "%.1f K" up to 1048576 bytes, "%.1f M" above.
    static QString SizeText(int64_t size);
    // The shared date format.
    static QString DateText(TDateTime value);
    // The shared date format, or "--- ---" when the value is not positive.
    static QString DateOrNone(TDateTime value);
    // Comment lines as one line: every line break becomes one blank, then the ends are trimmed.
    static QString JoinRemark(const std::vector<std::string>& lines);
    // The history filter text of a list of paths: each path in double quotes, nothing
    // between them; "*.*" for no paths.
    static QString FilterText(const QStringList& paths);
    // The paths of a filter text; empty for "*.*".
    static QStringList FilterPaths(const QString& filterText);
    static QString AllFilter() { return QStringLiteral("*.*"); }
};
