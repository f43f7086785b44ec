/*
 * Carries out one command-line verb inside the main window. Run picks a method by the verb. That
 * method finds and opens the project, either by a file's path or by the project key. It asks the
 * user what it needs in modal dialogs and then hands file identifiers to the project. RunGuarded
 * wraps Run: an exception that escapes becomes an error box and a stored failure code, which
 * ExitCode reports later. Every verb method returns false except History once its project has
 * opened, so only that start goes on to show the window.
 */
#include "ui/main/TCommandVerbs.h"

#include "app/AppGlobals.h"
#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "diff/ExternalCompare.h"
#include "platform/FileHelpers.h"
#include "repository/TAddReport.h"
#include "repository/TProjects.h"
#include "ui/diffview/ShowDiff.h"
#include "ui/main/TFmAddFile.h"
#include "ui/main/TFmMain.h"
#include "ui/main/TFmRemark.h"
#include "ui/main/TViewCommands.h"

#include <QApplication>
#include <QLabel>

#include <exception>
#include <memory>
#include <stdexcept>

namespace {

// A function-local static shared by RunGuarded, which sets it, and ExitCode, which reads it; it
// holds the result of the last verb run.
int& LastExitCode()
{
    static int code = 0;
    return code;
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The dialogs of a verb are modal, stay above other windows and belong to the hidden main
// window.
void KeepOnTop(QDialog& dialog)
{
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.setModal(true);
}

const char* const NoProjectOfFileText = "No project has current file, please Add file to project first: \r\r";
const char* const AlreadyCheckedInText = "The state of current file is already checked-in: \r\r";
const char* const AllCheckedInText = "The state of all files in current project is already checked-in.";
const char* const RestoreFileText = "Are you sure to restore the changed file? \rAll changes will be lost if you do so.";
const char* const RestoreProjectText = "Are you sure to restore this project? \rAll changes will be lost if you do so.";

} // namespace

bool TCommandVerbs::RunGuarded(TFmMain& window, const TCommandLine& commandLine)
{
    // Reset at each run so that an earlier failure never leaks into this verb's exit code.
    LastExitCode() = 0;
    QString failure;
    try {
        // A fresh TCommandVerbs for each run. On a normal return Run's result passes straight
        // through and the code stays 0, even when the verb ended with a message box.
        return TCommandVerbs(window).Run(commandLine);
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error.");
    }
    // Reached only through one of the catches: the failure code is set before the box, so it holds
    // however the box is closed.
    LastExitCode() = FailureExitCode;
    TMessageBox::Error(QApplication::activeWindow(), failure);
    return false;
}

int TCommandVerbs::ExitCode()
{
    return LastExitCode();
}

TCommandVerbs::TCommandVerbs(TFmMain& window) : Window(window), Projects(window.Projects()) {}

bool TCommandVerbs::Run(const TCommandLine& commandLine)
{
    const std::string& arg = commandLine.Argument;
    switch (commandLine.Verb) {
    case TVerb::CreateProject: return CreateProject(arg);
    case TVerb::AddFile: return AddFile(arg);
    case TVerb::CheckInFile: return CheckInFile(arg);
    case TVerb::CheckInAll: return CheckInAll(arg);
    case TVerb::CheckOutFile: return CheckOutFile(arg);
    case TVerb::CheckOutAll: return CheckOutAll(arg);
    case TVerb::History: return History(arg);
    case TVerb::UnCheckOutFile: return UnCheckOutFile(arg);
    case TVerb::UnCheckOutAll: return UnCheckOutAll(arg);
    case TVerb::ShowDiff: return ShowDiff(arg);
    case TVerb::None:
    case TVerb::Unknown: break;
    }
    return false; // an unknown verb does nothing
}

// ---------------------------------------------------------------------------------------
// Shared steps

void TCommandVerbs::ErrorBox(const QString& text, const char* caption)
{
    TMessageBox::Error(QApplication::activeWindow(), text, QString::fromLatin1(caption));
}

std::vector<int32_t> TCommandVerbs::AllFileIds(const TProject& project)
{
    std::vector<int32_t> ids;
    // An empty project gives an empty list; identifiers follow the project's own file order.
    ids.reserve(static_cast<size_t>(project.FileCount()));
    for (int32_t i = 0; i < project.FileCount(); ++i)
        ids.push_back(project.Files(i)->Id);
    return ids;
}

TProject* TCommandVerbs::FindProjectOfFile(const std::string& path) const
{
    return Window.FindProjectOfFile(Q(path));
}

bool TCommandVerbs::Open(const TProject* project)
{
    // Opening checks the project's files for outside changes; a refusal has shown its own
    // messages and ends the verb quietly.
    return Projects.OpenProject(project->Name);
}

TProject* TCommandVerbs::OpenOwnerOfFile(const std::string& path, const char* caption)
{
    TProject* owner = FindProjectOfFile(path);
    if (!owner) {
        // The box tells which file had no project; the caller gets null either way, so it need not
        // tell this case from a refused open.
        ErrorBox(QString::fromLatin1(NoProjectOfFileText) + Q(path) + QLatin1Char('.'), caption);
        return nullptr;
    }
    // A refused open returns null without a box of its own here, because Open has already shown
    // its messages.
    return Open(owner) ? owner : nullptr;
}

TProject* TCommandVerbs::OpenProjectOfKey(const std::string& projectFile, const char* caption)
{
    const std::string key = TCommandLine::ProjectKey(projectFile);
    const int32_t index = Projects.IndexOf(key);
    // A negative index means the catalogue holds no project of this key.
    if (index < 0) {
        ErrorBox(QStringLiteral("There is no project named: \r") + Q(key) + QStringLiteral(",\r\r")
                     + QStringLiteral("please add project first."),
                 caption);
        return nullptr;
    }
    TProject* project = Projects.Projects(index);
    return Open(project) ? project : nullptr;
}

void TCommandVerbs::CheckInWithComment(const std::vector<int32_t>& ids)
{
    TProject* project = Projects.Current();
    TFmRemark dialog(&Window);
    KeepOnTop(dialog);
    QStringList paths;
    for (int32_t id : ids)
        if (const TpjFile* file = project ? project->FindFile(id) : nullptr)
            paths << Q(file->FileName);
    dialog.SetFiles(paths);
    // Cancelling ends the verb without a check-in and with exit code 0.
    if (TModalRunner::Exec(dialog) != QDialog::Accepted)
        return;
    // The files were chosen from this project before the dialog ran its own event loop.
    if (!Window.StillCurrent(project))
        return;
    // The comment and the keep-checked-out choice are read only after OK; every identifier passed
    // in is checked in, including one whose file name was not found for the list.
    project->CheckIn(ids, dialog.Remark(), dialog.KeepCheckedOut());
}

// ---------------------------------------------------------------------------------------
// The verbs

bool TCommandVerbs::CreateProject(const std::string& projectFile)
{
    const std::string key = TCommandLine::ProjectKey(projectFile);
    // The name dialog shows the key, not editable: the user confirms or cancels.
    if (Window.NewProject(Q(key), false) && Projects.IndexOf(key) < 0)
        throw std::runtime_error("The project could not be created in the repository folder:\r\r"
                                 + Projects.RepositoryFolder());
    return false;
}

bool TCommandVerbs::AddFile(const std::string& argument)
{
    // The argument is "file|projectFile". For example, "C:\src\a.c|C:\ide\demo.prj" splits into
    // "C:\src\a.c" and "C:\ide\demo.prj". Without a bar, substr takes the whole argument as the
    // file and the project file is empty.
    const size_t bar = argument.find('|');
    const std::string file = argument.substr(0, bar);
    const std::string projectFile = bar == std::string::npos ? std::string() : argument.substr(bar + 1);
    const std::string key = TCommandLine::ProjectKey(projectFile);

    QString chosen;
    {
        // The dialog lives in its own block, so it is gone before the chosen project is opened.
        TFmAddFile dialog(&Window);
        KeepOnTop(dialog);
        dialog.lblFile()->setText(Q(file));
        QStringList names;
        for (int32_t i = 0; i < Projects.Count(); ++i)
            names << Q(Projects.Projects(i)->Name);
        // The project named by the key is offered as the preselected choice; the user may pick any
        // other.
        dialog.SetProjects(names, Q(key));
        if (TModalRunner::Exec(dialog) != QDialog::Accepted)
            return false;
        chosen = dialog.ProjectName();
    }
    // Opening runs the outside-change check; a refusal has shown its own messages.
    if (!Projects.OpenProject(chosen.toStdString()))
        return false;

    // A file lives in one project only, whichever project was chosen.
    if (const TProject* owner = FindProjectOfFile(file)) {
        ErrorBox(QStringLiteral("File: ") + Q(file) + QStringLiteral("\r\r") + QStringLiteral("Already in project: ")
                     + Q(owner->Name) + QLatin1Char('.'),
                 "Add file to project");
        return false;
    }
    TProject* current = Projects.Current();
    // New files go under the project's first folder, or under its name when it has none: a project
    // "demo" without folders gives "demo\".
    const std::string topFolder = (current->Folders.empty() ? current->Name : current->Folders.front()) + '\\';
    // The one message of a failure is the verb's own, with the reason.
    TAddReport report;
    // Zero files added is the failure. The reason is the first line of the report, or the file's
    // own path when the report holds none.
    if (current->AddFiles({file}, topFolder, &report) == 0)
        throw std::runtime_error("The file could not be added to project " + current->Name + ":\r\r"
                                 + (report.Failed.Empty() ? file : report.Failed.Lines().front()));
    return false;
}

bool TCommandVerbs::CheckInFile(const std::string& path)
{
    const char* caption = "Check in file";
    TProject* owner = FindProjectOfFile(path);
    if (!owner) {
        ErrorBox(QString::fromLatin1(NoProjectOfFileText) + Q(path) + QLatin1Char('.'), caption);
        return false;
    }
    // Refused before the project is opened, so no outside-change check runs for nothing.
    const TpjFile* file = owner->FindFileByPath(path);
    // A file that is not found here is not refused; it is looked up again after opening.
    if (file && file->State == fsIn) {
        ErrorBox(QString::fromLatin1(AlreadyCheckedInText) + Q(path), caption);
        return false;
    }
    if (!Open(owner))
        return false;
    // Looked up again after opening, because opening may have reread the project; a file gone by
    // then ends the verb quietly.
    file = owner->FindFileByPath(path);
    if (!file)
        return false;
    CheckInWithComment({file->Id});
    return false;
}

bool TCommandVerbs::CheckInAll(const std::string& projectFile)
{
    TProject* project = OpenProjectOfKey(projectFile, "Check in project");
    if (!project)
        return false;
    const std::vector<int32_t> ids = AllFileIds(*project);
    // The identifiers are gathered first; when everything is already checked in, the box ends the
    // verb with exit code 0.
    if (project->AllCheckedIn()) {
        ErrorBox(QString::fromLatin1(AllCheckedInText), "Check in project");
        return false;
    }
    CheckInWithComment(ids);
    return false;
}

bool TCommandVerbs::CheckOutFile(const std::string& path)
{
    TProject* project = OpenOwnerOfFile(path, "Check out file");
    if (!project)
        return false;
    // A path that is no longer in the project after opening does nothing.
    if (const TpjFile* file = project->FindFileByPath(path))
        project->CheckOut({file->Id});
    return false;
}

bool TCommandVerbs::CheckOutAll(const std::string& projectFile)
{
    if (TProject* project = OpenProjectOfKey(projectFile, "Check out project"))
        project->CheckOut(AllFileIds(*project));
    return false;
}

bool TCommandVerbs::History(const std::string& projectFile)
{
    if (!OpenProjectOfKey(projectFile, "Show history"))
        return false;
    Window.SetActivePage(TFmMain::PageHis);
    // The only verb that returns true: the start goes on and the main window shows its history
    // page.
    return true;
}

bool TCommandVerbs::UnCheckOutFile(const std::string& path)
{
    TProject* project = OpenOwnerOfFile(path, "UnCheck out file");
    if (!project)
        return false;
    if (!TMessageBox::Confirm(QApplication::activeWindow(), QString::fromLatin1(RestoreFileText), true)
        || !Window.StillCurrent(project))
        return false;
    if (const TpjFile* file = project->FindFileByPath(path))
        project->UndoCheckOut({file->Id});
    return false;
}

bool TCommandVerbs::UnCheckOutAll(const std::string& projectFile)
{
    TProject* project = OpenProjectOfKey(projectFile, "UnCheck out project");
    if (!project)
        return false;
    if (TMessageBox::Confirm(QApplication::activeWindow(), QString::fromLatin1(RestoreProjectText), true)
        && Window.StillCurrent(project))
        project->UndoCheckOut(AllFileIds(*project));
    return false;
}

bool TCommandVerbs::ShowDiff(const std::string& path)
{
    TProject* project = OpenOwnerOfFile(path, "Show Difference");
    if (!project)
        return false;
    const TpjFile* file = project->FindFileByPath(path);
    if (!file)
        return false;
    const std::string stored = file->StoredPath();
    const std::string working = file->FileName;
    // Both sides are read first, the stored copy first: a side that cannot be read is a
    // failure of the verb, whichever viewer would show it.
    std::string older = platform::ReadWholeFile(stored);
    std::string newer = platform::ReadWholeFile(working);
    // With the external program on, the texts just read only prove that both sides can be read;
    // the program gets the two file paths, not the texts.
    if (!AppSettings().BCDiffer())
        ShowDiffTexts(std::move(older), std::move(newer),
                      TDiffTitles{working, DiffCaption(working, "checked-in copy", "working file"), working}, true,
                      &Window);
    else
        // A "*" in a real file name must not mark the stored copy and working file as temporary.
        RunExternalCompare(AppPaths().ProgramFolder, stored, working, TViewCommands::CompareTitle(working));
    // The program ends whichever viewer was chosen.
    return false;
}
