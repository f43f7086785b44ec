// The main window's commands on the folders and files of the current project: create a
// folder, add files through the open dialog or by dropping them, delete files and folders,
// and move folders and files to another folder of the tree. Folders exist only in the
// project's folder tree: the repository changes it on its fresh model (another process may
// have changed it since the window showed it), and the window's tree is filled from it again.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>

class QTreeWidgetItem;
class TFailureList;
class TFmMain;
class TProject;
struct TAddReport;

class TFileCommands : public QObject {
    Q_OBJECT
public:
    // Binds the handlers of actFilesNewFolder, actFilesAddFile and actFilesDel of the
    // window, which owns this object.
    explicit TFileCommands(TFmMain& window);

    void actFilesNewFolderExecute();
    void actFilesAddFileExecute();
    // Add Folder...: every file under a chosen folder, its sub-folders mirrored as virtual
    // folders below the selected one.
    void actFilesAddFolderExecute();
    void actFilesDelExecute();
    // Rename Folder...: the selected folder of the tree gets a new name.
    void actFilesRenameFolderExecute();

    // Files and folders dropped on the window, in drop order; a folder is added as Add
    // Folder... adds it.
    void AddDroppedFiles(const QStringList& paths);
    // Adds the folders from disk below the selected folder and tells the outcome.
    void AddFolders(const QStringList& folders);

    // A folder node dragged onto another node: asks, then moves it with everything below it
    // and gives its files the new folder paths; the moved node is selected. A node dropped
    // onto itself or below itself stays where it is.
    void MoveFolder(QTreeWidgetItem* folder, QTreeWidgetItem* target);
    // The selected file rows of lvFiles dragged onto a node: asks, then moves the files
    // into that node's folder (folder rows are left alone).
    void MoveSelectedFiles(QTreeWidgetItem* target);

    // The child of a folder node whose text equals the name ignoring letter case, or null.
    static QTreeWidgetItem* FindFolderChild(const QTreeWidgetItem* node, const QString& name);

    static QString AddFailedText(const QString& path, const QString& projectName);
    // The object name of the Add Folder... folder dialog.
    static constexpr const char* AddFolderDialogName = "dlgAddFolder";

private:
    // The tree's selected node, or the top node when none is selected.
    QTreeWidgetItem* SelectedOrTop() const;
    // The paths that no project holds; the others go to the failures and to held.
    QStringList WithoutFilesOfProjects(const QStringList& paths, TFailureList& failed, QStringList& held) const;
    // Adds the files and folders to the project (still the current one) in the selected
    // folder, into the report.
    void AddToSelectedFolder(TProject* project, const QStringList& files, const QStringList& folders,
                             TAddReport& report);
    // One message at the end of an add: the files that failed and why, or what was done.
    void TellAdded(const TAddReport& report, const QStringList& failedHeld);

    TFmMain& FMain;
};
