#include "ui/main/TProjectCommands.h"

#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "repository/TProjects.h"
#include "ui/main/TFmMain.h"
#include "ui/main/TFmNewName.h"

#include <QLineEdit>
#include <QTreeWidget>

TProjectCommands::TProjectCommands(TFmMain& main) : QObject(&main), FMain(main)
{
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
    for (;;) {
        if (TModalRunner::Exec(dialog) != QDialog::Accepted)
            return false;
        // The name as typed: blanks around it belong to it.
        const QString entered = dialog.Name();
        TProjects& projects = FMain.Projects();
        const std::string utf8 = entered.toStdString();
        if (projects.IndexOf(utf8) < 0) {
            // A project the repository could not make is not opened; the caller sees it
            // missing from the catalogue.
            if (projects.AddProject(utf8))
                projects.OpenProject(utf8);
            FMain.FillAll();
            return true;
        }
        TMessageBox::Error(&FMain, NameTakenText(entered));
    }
}

TProject* TProjectCommands::FindProjectOfFile(const TProjects& projects, const QString& path)
{
    const std::string utf8 = path.toStdString();
    for (int i = 0; i < projects.Count(); ++i)
        if (projects.Projects(i)->FindFileByPath(utf8))
            return projects.Projects(i);
    return nullptr;
}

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
    NewProject(QStringLiteral("<New Project>"), true);
}

void TProjectCommands::actProjDelExecute()
{
    const QTreeWidgetItem* row = TFmMain::FirstSelected(FMain.lvProj());
    if (!row)
        return;
    const QString name = row->text(1);
    const QString question = QStringLiteral("Are you sure to delete project [") + name + QStringLiteral("] ?")
                             + QStringLiteral("\r\r")
                             + QStringLiteral("Notice: delete project will not delete the project files from your hard disk.");
    if (!TMessageBox::Confirm(&FMain, question, true))
        return;
    if (FMain.Projects().DeleteProject(name.toStdString()))
        FMain.FillAll();
}
