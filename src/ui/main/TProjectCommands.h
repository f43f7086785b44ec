// The main window's project commands: create a project (also for the create-project verb),
// delete one, relocate its files, the project list's pop-up menu, and the look-ups over all
// projects that adding files needs.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;
class TFmMain;
class TProject;
class TProjects;

class TProjectCommands : public QObject {
    Q_OBJECT
public:
    explicit TProjectCommands(TFmMain& main);

    // Asks for a project name (shown in the name field; editable or not) until the name is
    // free or the user cancels; creates and opens the project and refills the window.
    // False when the user cancelled; true when a free name was confirmed (the project then
    // exists unless the repository could not make its folder).
    bool NewProject(const QString& name, bool editable);
    // The first project, in catalogue order, holding a file of exactly that working path;
    // null when none does.
    static TProject* FindProjectOfFile(const TProjects& projects, const QString& path);
    // The working paths of every file of every project.
    static QStringList ListAllProjectFiles(const TProjects& projects);

    void actProjAddExecute();
    void actProjDelExecute();
    // Relocate Files...: the selected project's files are now in another folder. Proposes
    // the folder that holds them all, asks for the new one and relocates them.
    void actProjRelocateExecute();
    // Rename...: the selected project of the project list (from any other page, the current
    // project) gets a new name.
    void actProjRenameExecute();
    // The pop-up menu of the project list (pmProj).
    QMenu* pmProj() const { return FPmProj; }

    // The text of the box shown when a new project's name is taken.
    static QString NameTakenText(const QString& name);

private:
    TFmMain& FMain;
    QMenu* FPmProj = nullptr;
};
