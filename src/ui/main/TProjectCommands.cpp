/*
 * Handles the project commands of the main window: the projects list's context menu, creating,
 * deleting, relocating and renaming a project, plus lookups over the catalogue. Each command reads
 * the selection from lvProj or takes the current project, asks through dialogs and changes the
 * catalogue through TProjects. The name dialogs loop until a valid name is accepted or the dialog
 * is cancelled.
 */
#include "ui/main/TProjectCommands.h"

#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "platform/FileHelpers.h"
#include "repository/TProjects.h"
#include "repository/TRepositoryStatus.h"
#include "repository/WorkingFolders.h"
#include "ui/main/TFmMain.h"
#include "ui/main/TFmNewName.h"
#include "ui/main/TGuiPrompter.h"
#include "ui/main/TMainActions.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

TProjectCommands::TProjectCommands(TFmMain& main) : QObject(&main), FMain(main)
{
    const TMainActions& A = main.Actions();
    FPmProj = new QMenu(&main);
    FPmProj->setObjectName(QStringLiteral("pmProj"));
    FPmProj->addActions({A.actProjOpen, A.actProjAdd, A.actProjDel});
    FPmProj->addSeparator();
    FPmProj->addAction(A.actProjRelocate);
    FPmProj->addAction(A.actProjRename);
    // Of the menu's actions, only rename is connected here.
    connect(A.actProjRename, &QAction::triggered, this, &TProjectCommands::actProjRenameExecute);
    connect(main.lvProj(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // UpdateActions runs before the popup so the menu's actions are enabled for the list as it
        // is now; pos is in viewport coordinates, hence the mapping through the viewport.
        FMain.UpdateActions();
        FPmProj->popup(FMain.lvProj()->viewport()->mapToGlobal(pos));
    });
}

QString TProjectCommands::NameTakenText(const QString& name)
{
    return QStringLiteral("A project named [") + name + QStringLiteral("] already exists, please enter another name.");
}

bool TProjectCommands::NewProject(const QString& name, bool editable)
{
    TFmNewName dialog(&FMain);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.edtName()->setText(name);
    dialog.edtName()->setEnabled(editable);
    // Each rejected name shows a message and reopens the same dialog; only cancelling returns
    // false.
    for (;;) {
        if (TModalRunner::Exec(dialog) != QDialog::Accepted)
            return false;
        // The name as typed: blanks around it belong to it.
        const QString entered = dialog.Name();
        if (entered.contains(QLatin1Char('\t')) || entered.contains(QLatin1Char('\r')) || entered.contains(QLatin1Char('\n'))) {
            TMessageBox::Error(&FMain, QStringLiteral("A project name cannot contain a tab or a line break."));
            continue;
        }
        TProjects& projects = FMain.Projects();
        const std::string utf8 = entered.toStdString();
        // IndexOf below 0 means the name is free; a free name is added, then opened and shown, so
        // typing "Web" when no project "Web" exists opens the new project.
        if (projects.IndexOf(utf8) < 0) {
            if (projects.AddProject(utf8)) {
                projects.OpenProject(utf8);
                FMain.ShowProjectAfresh();
                return true;
            }
            // A project the repository could not make is not opened; the caller sees it
            // missing from the catalogue. A name that another process took meanwhile is
            // taken like any other.
            if (projects.IndexOf(utf8) < 0)
                return true;
        }
        // Reached when the name already exists, whether before the add attempt or after it.
        TMessageBox::Error(&FMain, NameTakenText(entered));
    }
}

TProject* TProjectCommands::FindProjectOfFile(const TProjects& projects, const QString& path)
{
    return TRepositoryStatus::ProjectOfFile(projects, path.toStdString());
}

// Paths come project by project in catalogue order; a path held by two projects appears twice.
QStringList TProjectCommands::ListAllProjectFiles(const TProjects& projects)
{
    QStringList paths;
    for (int i = 0; i < projects.Count(); ++i) {
        const TProject* p = projects.Projects(i);
        for (int f = 0; f < p->FileCount(); ++f)
            paths.append(QString::fromStdString(p->Files(f)->FileName));
    }
    return paths;
}

void TProjectCommands::actProjAddExecute()
{
    // The placeholder name is pre-filled and editable; accepting it unchanged makes a project with
    // that name.
    NewProject(QStringLiteral("<New Project>"), true);
}

void TProjectCommands::actProjDelExecute()
{
    FMain.FlushRefill();
    const QTreeWidgetItem* row = TFmMain::FirstSelected(FMain.lvProj());
    if (!row)
        return;
    // Column 1 of the projects list holds the name, and both delete and relocate look the project
    // up by it.
    const QString name = row->text(1);
    // Two carriage returns leave a blank line between the question and the notice.
    const QString question = QStringLiteral("Are you sure to delete project [") + name + QStringLiteral("] ?")
                             + QStringLiteral("\r\r")
                             + QStringLiteral("Notice: delete project will not delete the project files from your hard disk.");
    if (!TMessageBox::Confirm(&FMain, question, true))
        return;
    // The list is shown afresh only when the catalogue reports the project deleted.
    if (FMain.Projects().DeleteProject(name.toStdString()))
        FMain.ShowProjectAfresh();
}

void TProjectCommands::actProjRelocateExecute()
{
    const QTreeWidgetItem* row = TFmMain::FirstSelected(FMain.lvProj());
    if (!row)
        return;
    TProjects& projects = FMain.Projects();
    const int index = projects.IndexOf(row->text(1).toStdString());
    if (index < 0)
        return;
    TProject* project = projects.Projects(index);
    const QString name = QString::fromStdString(project->Name);
    std::vector<std::string> paths;
    for (int i = 0; i < project->FileCount(); ++i)
        paths.push_back(project->Files(i)->FileName);
    // A project without files has no common folder to move from, so the command stops here.
    if (paths.empty()) {
        TMessageBox::Error(&FMain, QStringLiteral("Project [") + name + QStringLiteral("] has no files."));
        return;
    }
    const std::string from = CommonFolder(paths);
    // The search starts beside the old folder, where a moved copy most often is.
    const std::string beside = from.size() > 1 ? from.substr(0, from.rfind('/') + 1) : from;
    const std::string to = FMain.Prompter().AskFolder(
        "Relocate Files: the folder that holds what was in " + from, beside);
    if (to.empty())
        return;

    // anyThere is true when at least one file would be found at its new path; once one is found,
    // FileExists is no longer called.
    bool anyThere = false;
    for (const std::string& path : paths)
        anyThere = anyThere || platform::FileExists(ReplaceFolder(path, from, to));
    const QString question =
        QStringLiteral("Relocate the files of project [") + name + QStringLiteral("] ?\r\rFrom: ")
        + QString::fromStdString(from) + QStringLiteral("\rTo: ") + QString::fromStdString(to)
        + QStringLiteral("\r\r") + QString::number(paths.size())
        + QStringLiteral(" files get new working paths; no file on disk is moved or changed.")
        + (anyThere ? QString() : QStringLiteral("\rNone of the files is in the new folder yet."));
    if (!TMessageBox::Confirm(&FMain, question, !anyThere))
        return;
    // The project is looked up again: the catalogue may have been read again meanwhile.
    const int again = projects.IndexOf(name.toStdString());
    if (again < 0)
        return;
    try {
        projects.Projects(again)->Relocate(from, to); // a refusal tells why
    } catch (const std::exception& e) {
        TMessageBox::Error(&FMain, QString::fromUtf8(e.what()));
    }
    // The lists are filled again whether Relocate succeeded or threw.
    FMain.FillAll();
}

void TProjectCommands::actProjRenameExecute()
{
    FMain.FlushRefill();
    TProjects& projects = FMain.Projects();
    const TProject* project = projects.Current();
    // Outside the projects page the current project is renamed; on that page, the selected row's
    // payload is matched against project Ids, and with no selected row nothing is renamed.
    if (FMain.ActivePage() == TFmMain::PageProj) {
        project = nullptr;
        if (const QTreeWidgetItem* row = TFmMain::FirstSelected(FMain.lvProj()))
            for (int i = 0; i < projects.Count(); ++i)
                if (projects.Projects(i)->Id == TFmMain::Payload(row))
                    project = projects.Projects(i);
    }
    if (!project)
        return;
    const QString oldName = QString::fromStdString(project->Name);
    TFmNewName dialog(&FMain, QStringLiteral("Please enter the project's new name:"), QStringLiteral("Rename Project"));
    dialog.edtName()->setText(oldName);
    dialog.edtName()->selectAll();
    for (;;) {
        if (TModalRunner::Exec(dialog) != QDialog::Accepted)
            return;
        const QString entered = dialog.Name(); // blanks around it belong to it
        // Backslashes are refused here in addition to what new project names refuse.
        if (entered.contains(QLatin1Char('\t')) || entered.contains(QLatin1Char('\r'))
            || entered.contains(QLatin1Char('\n')) || entered.contains(QLatin1Char('\\'))) {
            TMessageBox::Error(&FMain, QStringLiteral("A project name cannot contain a backslash, a tab or a line break."));
            continue;
        }
        // When RenameProject fails and the old name is still present, the new name is taken to be
        // in use.
        if (projects.RenameProject(oldName.toStdString(), entered.toStdString()))
            return; // the lists follow the repository's notification
        if (projects.IndexOf(oldName.toStdString()) < 0)
            return; // removed meanwhile: the lists show what is left
        TMessageBox::Error(&FMain, NameTakenText(entered));
    }
}
