/*
 * Builds the main window's actions with one shared setup: Make gives each action an object name, a
 * caption, a hint, an optional icon from TOperateImageList and a widget-only shortcut context. The
 * constructor makes every action of the list, then gives four of them keys and wider contexts.
 * MakeAction lets other classes build actions the same way, and SetHint fills both hint texts.
 */
#include "ui/main/TMainActions.h"

#include "ui/main/TOperateImageList.h"

#include <QAction>
#include <QKeySequence>

namespace {

// image is an index into TOperateImageList, or -1 for an action without a picture.
QAction* Make(QObject* parent, const char* name, const QString& caption, const QString& hint, int image)
{
    auto* a = new QAction(parent);
    a->setObjectName(QString::fromLatin1(name));
    a->setText(caption);
    // The icon text is the caption too, so a tool button that shows text gives the same words as
    // the menu.
    a->setIconText(caption);
    TMainActions::SetHint(a, hint);
    if (image >= 0)
        a->setIcon(TOperateImageList::Icon(image));
    // The image index is kept in the action's data even when it is -1, so it can be read back from
    // the action.
    a->setData(image);
    // The captions carry their key names as text ("Enter"); the keys are handled by the lists.
    a->setShortcutContext(Qt::WidgetShortcut);
    return a;
}

} // namespace

QAction* TMainActions::MakeAction(QObject* parent, const char* name, const QString& caption, const QString& hint,
                                  int image)
{
    return Make(parent, name, caption, hint, image);
}

void TMainActions::SetHint(QAction* action, const QString& hint)
{
    // The status bar gets the hint unchanged; the tool tip gets each "\r\n" as a single "\n", so a
    // two-line hint such as the one of actFilesAddFile shows as two lines there.
    action->setStatusTip(hint);
    QString tip = hint;
    tip.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    action->setToolTip(tip);
}

TMainActions::TMainActions(QObject* parent) : QObject(parent)
{
    // An "&" in a caption marks the menu accelerator letter; several commands share picture 2, and
    // those made with -1 have no picture.
    setObjectName(QStringLiteral("actlstMain"));
    actProjAdd = Make(this, "actProjAdd", QStringLiteral("&Create"), QStringLiteral("Create a new project"), 1);
    actProjDel = Make(this, "actProjDel", QStringLiteral("&Delete"), QStringLiteral("Delete the selected project"), 0);
    actProjOpen = Make(this, "actProjOpen", QStringLiteral("&Open"), QStringLiteral("Open the selected project"), 2);
    actFilesNewFolder = Make(this, "actFilesNewFolder", QStringLiteral("Create Folder"),
                             QStringLiteral("Create a new virtual folder(not on disk, by in file list)"), 3);
    actFilesAddFile = Make(this, "actFilesAddFile", QStringLiteral("&Add Files"),
                           QStringLiteral("Add files to current project\r\nYou can also drag files to here"), 5);
    actCheckInAll = Make(this, "actCheckInAll", QStringLiteral("Check in &All"),
                         QStringLiteral("Check in all checked-out files"), 7);
    actCheckInSelected = Make(this, "actCheckInSelected", QStringLiteral("Check in &Selected"),
                              QStringLiteral("Check in all selected files"), 6);
    actCheckOutSel = Make(this, "actCheckOutSel", QStringLiteral("Check out &Selected"),
                          QStringLiteral("Check out all selected files"), 10);
    actCheckOutAll = Make(this, "actCheckOutAll", QStringLiteral("Check out &All"),
                          QStringLiteral("Check out all files in file list"), 9);
    actRefresh = Make(this, "actRefresh", QStringLiteral("&Refresh"), QStringLiteral("Refresh current view"), 11);
    actHisView = Make(this, "actHisView", QStringLiteral("View &History"), QStringLiteral("View change history"), 2);
    actUnCheckOut = Make(this, "actUnCheckOut", QStringLiteral("&Uncheck out"),
                         QStringLiteral("Restore changed files to their previous state"), 8);
    actFilesDel = Make(this, "actFilesDel", QStringLiteral("&Delete Selected"),
                       QStringLiteral("Delete selected file both in disk and project"), 4);
    actFilesOpen = Make(this, "actFilesOpen", QStringLiteral("&Open               Enter"),
                        QStringLiteral("View the selected files"), 2);
    actCheckInDiff = Make(this, "actCheckInDiff", QStringLiteral("View &Diff."),
                          QStringLiteral("View the difference of selected files"), 2);
    actFilesViewHis = Make(this, "actFilesViewHis", QStringLiteral("View &History"),
                           QStringLiteral("View the change history of selected files"), 12);
    actExecute = Make(this, "actExecute", QStringLiteral("Open with shell    Ctrl + Enter"),
                      QStringLiteral("Open selected files with Shell"), -1);
    actProjRelocate = Make(this, "actProjRelocate", QStringLiteral("Re&locate Files..."),
                           QStringLiteral("Tell the folder that holds the selected project's files now"), -1);
    actProjRename = Make(this, "actProjRename", QStringLiteral("Re&name..."),
                         QStringLiteral("Give the selected project a new name"), -1);
    actFilesAddFolder = Make(this, "actFilesAddFolder", QStringLiteral("Add &Folder..."),
                             QStringLiteral("Add every file under a folder, its sub-folders as virtual folders"), 3);
    actFilesRenameFolder = Make(this, "actFilesRenameFolder", QStringLiteral("Re&name Folder..."),
                                QStringLiteral("Give the selected virtual folder a new name"), -1);

    // Keys of the everyday commands, shown in the menus. Refresh and undo check-out work
    // anywhere in the window; checking out and checking in selected files only on the page
    // whose list they take the files from (the window adds them to those pages).
    actRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    // These context calls must come after Make, which set every action to a widget-only context; a
    // window-wide context lets F5 and Ctrl+Z fire wherever the focus is in the window.
    actRefresh->setShortcutContext(Qt::WindowShortcut);
    actUnCheckOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    actUnCheckOut->setShortcutContext(Qt::WindowShortcut);
    actCheckOutSel->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    // With WidgetWithChildrenShortcut the key fires only when the focus is inside a widget the
    // action has been added to, or inside one of its children.
    actCheckOutSel->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    actCheckInSelected->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    actCheckInSelected->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}
