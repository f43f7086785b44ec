// The main window's commands on the versions of the history: compare two check-ins of one
// file from the History List, compare a file of the File List with one of its check-ins,
// annotate a file (which check-in last changed each line), label a check-in, and export a
// project as it was. The actions belong to the window's command list (actlstMain) and sit in
// its menus, pop-up menus and toolbars beside the designed ones.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class TFmMain;
class TProject;
class TpjFile;

class TVersionCommands : public QObject {
    Q_OBJECT
public:
    // Makes the actions, puts them in the window's menus and binds their handlers; the window
    // owns this object.
    explicit TVersionCommands(TFmMain& window);

    // Enables the actions by the window's lists (part of the window's update handler).
    static void UpdateActions(TFmMain& window);

    // History List, filtered to one file, two check-ins selected: the older against the newer.
    void actHisCompareExecute();
    // File List, the first selected file: the check-in chosen from its check-ins against the
    // working file.
    void actFilesCompareExecute();
    // File List, the first selected file: its latest checked-in version annotated.
    void actFilesAnnotateExecute();
    // History List, one check-in selected: asks for a label name and gives it that check-in.
    void actHisLabelExecute();
    // Project List, the selected project (opened first when it is not the open one): asks
    // which state, which layout and which folder, and exports.
    void actProjExportExecute();

private:
    // An action of the window's command list, made as the designed ones are.
    QAction* NewAction(const char* name, const QString& caption, const QString& hint, int image);
    // The file of the first selected row of the File List (null for none or a folder row),
    // after the lists were brought up to date; current is set to the open project.
    const TpjFile* SelectedFile(TProject*& current) const;
    void TellNotCheckedIn(const TpjFile& file) const;

    TFmMain& Window;
    QMenu* FPmHis = nullptr;
};
