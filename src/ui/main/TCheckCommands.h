// The main window's check-out, check-in and undo commands: the chosen rows become a list of
// file identifiers (folder rows never count), the repository does the work, and the lists
// are refilled. Check-in asks for the comment with TFmRemark.
#pragma once

#include <QObject>

#include <cstdint>
#include <vector>

class QTreeWidget;
class TFmMain;

class TCheckCommands : public QObject {
    Q_OBJECT
public:
    // Binds the handlers of actCheckOutSel, actCheckOutAll, actCheckInSelected,
    // actCheckInAll and actUnCheckOut of the window, which owns this object.
    explicit TCheckCommands(TFmMain& window);

    void CheckOut(bool all);
    void CheckIn(bool all);
    void actUnCheckOutExecute();

    // The identifiers of the files of a list's rows in row order: every row or the selected
    // ones; folder rows are skipped.
    std::vector<int32_t> FileIds(const QTreeWidget* list, bool all) const;

private:
    TFmMain& FMain;
};
