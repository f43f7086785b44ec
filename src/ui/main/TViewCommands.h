// The main window's commands that open another window on what a list row stands for: the
// file viewer on a file of the file list (a folder row steps into the folder instead), the
// history viewer on a check-in of the history list, and the comparison of a pending file of
// the check-in list with its stored copy. They read the repository and never change it. A
// file that cannot be read ends the command with an error box naming it.
#pragma once

#include <QObject>

#include <exception>
#include <string>

class QString;
class TFmMain;

class TViewCommands : public QObject {
    Q_OBJECT
public:
    // Binds the handlers to actFilesOpen, actHisView and actCheckInDiff of the window, which
    // owns this object.
    explicit TViewCommands(TFmMain& window);

    // The selected row of lvFiles: a file opens in the file viewer, editable when it is not
    // checked in and is text; a folder row becomes the selected folder.
    void actFilesOpenExecute();
    // The selected row of lvHis: the history viewer on that check-in, modally.
    void actHisViewExecute();
    // The first selected row of lvCheckIn: a checked-out file against its stored copy (the
    // built-in viewer, or the external compare program when General/BCDiffer is on); a new
    // or deleted file in the file viewer, read-only.
    void actCheckInDiffExecute();

    // The title handed to the external compare program for a working file: its file-name
    // part without any "*", since a "*" would mark the stored copy and the working file as
    // temporary copies to be deleted.
    static std::string CompareTitle(const std::string& workingPath);

private:
    void StepIntoFolder(const QString& caption);
    void ShowError(const std::exception& e);

    TFmMain& Window;
};
