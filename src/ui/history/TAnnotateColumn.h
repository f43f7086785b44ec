// The check-in column of the annotate window: beside each line of the text editor, the
// check-in that last changed it (index as in the History List, time, first line of the
// comment). Lines of one check-in in a row show it once, on the first of them; check-ins
// alternate in shade. A double-click on a line, in the column or in the text, asks for that
// check-in (CheckInActivated).
#pragma once

#include "platform/TDateTime.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class TTextEditor;

class TAnnotateColumn : public QWidget {
    Q_OBJECT
public:
    struct TCheckIn {
        int32_t Position = -1; // in the project's Histories
        int Index = 0;         // as the History List shows it: 1 for the newest check-in
        TDateTime Date = 0;
        QString Comment;       // first line
    };

    // lineCheckIns[i]: the entry of checkIns for line i of the editor's text (-1: none).
    TAnnotateColumn(TTextEditor* editor, std::vector<TCheckIn> checkIns, std::vector<int> lineCheckIns,
                    QWidget* parent);

    // The check-in of a line (0-based), or null.
    const TCheckIn* CheckInOfLine(int line) const;
    // The text shown for a check-in.
    static QString CheckInText(const TCheckIn& checkIn);
    int LineCount() const { return static_cast<int>(Lines.size()); }

    QSize sizeHint() const override;

signals:
    void CheckInActivated(int32_t position, double date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The editor's line shown at y of this widget, or -1.
    int LineAt(int y) const;
    // Where the top of the editor's text area is, in this widget's coordinates.
    int ViewportOffset() const;

    TTextEditor* Editor;
    // The editor's text area, watched for double-clicks; kept apart so that the filter never
    // asks the editor for it while the editor is being destroyed.
    QWidget* EditorViewport;
    std::vector<TCheckIn> CheckIns;
    std::vector<int> Lines;
};
