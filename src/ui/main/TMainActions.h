// The command list of the main window (actlstMain): every action with its object name,
// caption, hint, picture and shortcut. The window enables them in its update handler and
// binds their handlers.
#pragma once

#include <QObject>

class QAction;

class TMainActions : public QObject {
    Q_OBJECT
public:
    explicit TMainActions(QObject* parent);

    QAction* actProjAdd;
    QAction* actProjDel;
    QAction* actProjOpen;
    QAction* actFilesNewFolder;
    QAction* actFilesAddFile;
    QAction* actCheckInAll;
    QAction* actCheckInSelected;
    QAction* actCheckOutSel;
    QAction* actCheckOutAll;
    QAction* actRefresh;
    QAction* actHisView;
    QAction* actUnCheckOut;
    QAction* actFilesDel;
    QAction* actFilesOpen;
    QAction* actCheckInDiff;
    QAction* actFilesViewHis;
    QAction* actExecute;
    QAction* actProjRelocate;
    QAction* actProjRename;
    QAction* actFilesAddFolder;
    QAction* actFilesRenameFolder;

    // The hint as the status bar shows it and as a tool tip shows it ("\r\n" breaks the line).
    static void SetHint(QAction* action, const QString& hint);
    // An action made as the list's own are (name, caption, hint, picture of TOperateImageList
    // or -1 for none), for commands that other classes add to the list.
    static QAction* MakeAction(QObject* parent, const char* name, const QString& caption, const QString& hint,
                               int image);
};
