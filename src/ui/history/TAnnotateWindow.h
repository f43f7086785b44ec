// The annotate window: a version of a file in the read-only file viewer, with the check-in
// column (TAnnotateColumn) at the left of the text. A double-click on a line's check-in calls
// back with that check-in, so the caller can open it in the history viewer. The file viewer's
// Open command is hidden there: another text would not match the column.
#pragma once

#include "ui/history/TAnnotateColumn.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class TFmFileView;
class TProject;

class TAnnotateWindow {
public:
    // Called with the annotate window and the line's check-in.
    using TOpenCheckIn = std::function<void(QWidget* window, int32_t position, double date)>;

    // Shows text under title with the check-in of each line; null when the viewer could not
    // be made (the file viewer told the user why). The window is modeless and owned by owner.
    static TFmFileView* Show(QWidget* owner, const QByteArray& text, const QString& title,
                             std::vector<TAnnotateColumn::TCheckIn> checkIns, std::vector<int> lineCheckIns,
                             const TOpenCheckIn& openCheckIn);

    // Annotates the file's version right after check-in `position` of project (history
    // loaded) and shows it, titled "[annotate <index>] - " and the file name. A double-click
    // opens the history viewer on the line's check-in while the project is still the open
    // one. A binary version, or one that cannot be rebuilt, is told in a message box.
    static TFmFileView* ShowVersion(QWidget* owner, TProject& project, int32_t fileId, int32_t position);

    // The check-in column of an annotate window, or null for another window.
    static TAnnotateColumn* ColumnOf(const QWidget* window);
};
