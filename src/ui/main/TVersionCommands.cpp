/*
 * Adds the version commands to the main window: comparing two check-ins, comparing a file with a
 * check-in, annotating, labelling and exporting. The constructor creates their actions in the
 * window's action set and puts them into the tool bar, the Operate submenus and the pop-up menus,
 * including a new pop-up menu for the History List. UpdateActions finds the actions again by
 * object name to enable them. Each command reads the current project and its selection first, runs
 * its dialog, and checks with StillCurrent afterwards, because the dialog's own event loop may
 * have changed or removed the project.
 */
#include "ui/main/TVersionCommands.h"

#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "platform/FileHelpers.h"
#include "repository/TLabels.h"
#include "repository/TProject.h"
#include "repository/TProjectExport.h"
#include "repository/TProjectState.h"
#include "repository/TProjects.h"
#include "repository/TpjFile.h"
#include "ui/history/TAnnotateWindow.h"
#include "ui/history/TFmChooseCheckIn.h"
#include "ui/history/TFmExport.h"
#include "ui/history/TVersionCompare.h"
#include "ui/main/TFmMain.h"
#include "ui/main/TFmNewName.h"
#include "ui/main/TLabelTexts.h"
#include "ui/main/TListTexts.h"
#include "ui/main/TMainActions.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <vector>

namespace {

QAction* ActionOf(const TFmMain& window, const char* name)
{
    // Only direct children of the action set are searched, so the name has to match the one passed
    // to NewAction.
    return window.Actions().findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// The positions in Histories of the selected rows of lvHis, oldest first.
std::vector<int> SelectedPositions(const QTreeWidget* list)
{
    std::vector<int> positions;
    for (const QTreeWidgetItem* row : list->selectedItems())
        positions.push_back(TFmMain::Payload(row));
    // Sorted so that the older check-in comes first, e.g. rows with positions 7 and 3 give {3, 7}.
    std::sort(positions.begin(), positions.end());
    return positions;
}

// The labels of the project; none when its labels file cannot be read (the commands that
// offer them still work).
std::vector<TLabels::TLabel> ReadLabels(const TProject& project)
{
    try {
        return TLabels::Read(project);
    } catch (const std::exception&) {
        return {};
    }
}

// The one file the History List is filtered to, or an empty text.
QString FilteredFile(const TFmMain& window)
{
    const QStringList paths = TListTexts::FilterPaths(window.cbbHisFilter()->currentText());
    // Empty unless the filter names exactly one path, e.g. a filter that names two files gives an
    // empty text.
    return paths.size() == 1 ? paths.front() : QString();
}

} // namespace

TVersionCommands::TVersionCommands(TFmMain& window) : QObject(&window), Window(window)
{
    setObjectName(QStringLiteral("VersionCommands"));
    // The last argument is the image index; -1 gives an action without one.
    QAction* compare = NewAction("actHisCompare", QStringLiteral("&Compare"),
                                 QStringLiteral("Compare the two selected check-ins of the filtered file"), 2);
    QAction* filesCompare = NewAction("actFilesCompare", QStringLiteral("Compare with Check-&in..."),
                                      QStringLiteral("Compare the selected file with one of its check-ins"), -1);
    connect(compare, &QAction::triggered, this, &TVersionCommands::actHisCompareExecute);
    connect(filesCompare, &QAction::triggered, this, &TVersionCommands::actFilesCompareExecute);
    QAction* annotate = NewAction("actFilesAnnotate", QStringLiteral("A&nnotate"),
                                  QStringLiteral("Show which check-in last changed each line of the selected file"), -1);
    QAction* label = NewAction("actHisLabel", QStringLiteral("Add &Label..."),
                               QStringLiteral("Give the selected check-in a label (a name for that state of the project)"),
                               -1);
    QAction* exportProject = NewAction("actProjExport", QStringLiteral("E&xport..."),
                                       QStringLiteral("Export the selected project as it was after a check-in, at a "
                                                      "label or at a date"),
                                       -1);
    connect(annotate, &QAction::triggered, this, &TVersionCommands::actFilesAnnotateExecute);
    connect(label, &QAction::triggered, this, &TVersionCommands::actHisLabelExecute);
    connect(exportProject, &QAction::triggered, this, &TVersionCommands::actProjExportExecute);

    TMainActions& A = window.Actions();
    // History List: toolbar, Operate menu and a pop-up menu of its own.
    if (auto* bar = window.findChild<QToolBar*>(QStringLiteral("tlbHis"))) {
        // After the designed buttons, before the filter panel.
        QAction* panel = nullptr;
        for (QAction* a : bar->actions())
            if (QWidget* w = bar->widgetForAction(a); w && w->objectName() == QLatin1String("pnlHisFilter"))
                panel = a;
        bar->insertSeparator(panel);
        bar->insertAction(panel, compare);
        if (QWidget* button = bar->widgetForAction(compare))
            button->setFixedSize(25, 24);
    }
    if (QMenu* menu = window.OperateSubMenu(TFmMain::PageHis)) {
        menu->addSeparator();
        menu->addAction(compare);
        menu->addAction(label);
    }
    FPmHis = new QMenu(&window);
    FPmHis->setObjectName(QStringLiteral("pmHis"));
    FPmHis->addAction(A.actHisView);
    FPmHis->addSeparator();
    FPmHis->addAction(compare);
    FPmHis->addAction(label);
    connect(window.lvHis(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Enabled states are brought up to date before the menu opens, since the selection may
        // have changed since the last update.
        Window.UpdateActions();
        FPmHis->popup(Window.lvHis()->viewport()->mapToGlobal(pos));
    });

    // File List: after View History in the Operate menu and the pop-up menu.
    for (QMenu* menu : {window.OperateSubMenu(TFmMain::PageFiles), window.findChild<QMenu*>(QStringLiteral("pmFiles"))})
        if (menu)
            menu->insertActions(A.actFilesViewHis, {filesCompare, annotate});

    // Project List: the Operate menu and the pop-up menu.
    for (QMenu* menu : {window.OperateSubMenu(TFmMain::PageProj), window.findChild<QMenu*>(QStringLiteral("pmProj"))})
        if (menu) {
            menu->addSeparator();
            menu->addAction(exportProject);
        }
}

QAction* TVersionCommands::NewAction(const char* name, const QString& caption, const QString& hint, int image)
{
    return TMainActions::MakeAction(&Window.Actions(), name, caption, hint, image);
}

void TVersionCommands::UpdateActions(TFmMain& window)
{
    QAction* compare = ActionOf(window, "actHisCompare");
    // Called before the constructor has run, the actions do not exist yet, so nothing is enabled
    // or disabled.
    if (!compare)
        return; // not made yet
    const bool current = window.Projects().Current() != nullptr;
    // Compare needs a current project, exactly two selected history rows and a filter naming one
    // file, the same conditions actHisCompareExecute checks again.
    compare->setEnabled(current && window.lvHis()->selectedItems().size() == 2 && !FilteredFile(window).isEmpty());
    const QTreeWidgetItem* fileRow = TFmMain::FirstSelected(window.lvFiles());
    // A row whose payload is negative is not a file, so a folder row keeps Compare and Annotate
    // disabled.
    const bool fileSelected = current && fileRow && TFmMain::Payload(fileRow) >= 0;
    ActionOf(window, "actFilesCompare")->setEnabled(fileSelected);
    ActionOf(window, "actFilesAnnotate")->setEnabled(fileSelected);
    ActionOf(window, "actHisLabel")->setEnabled(current && window.lvHis()->selectedItems().size() == 1);
    ActionOf(window, "actProjExport")->setEnabled(TFmMain::FirstSelected(window.lvProj()) != nullptr);
}

void TVersionCommands::actHisCompareExecute()
{
    Window.FlushRefill();
    TProject* current = Window.Projects().Current();
    const QString path = FilteredFile(Window);
    const std::vector<int> positions = SelectedPositions(Window.lvHis());
    if (!current || path.isEmpty() || positions.size() != 2)
        return;
    const TpjFile* file = current->FindFileByPath(path.toStdString());
    if (!file)
        return;
    TVersionCompare::Compare(&Window, *current, file->Id, positions[0], positions[1]);
}

const TpjFile* TVersionCommands::SelectedFile(TProject*& current) const
{
    Window.FlushRefill();
    current = Window.Projects().Current();
    const QTreeWidgetItem* row = TFmMain::FirstSelected(Window.lvFiles());
    // Returns null when there is no current project, no selected row, or no file with that row's
    // payload. current is set either way.
    return current && row ? current->FindFile(TFmMain::Payload(row)) : nullptr;
}

void TVersionCommands::TellNotCheckedIn(const TpjFile& file) const
{
    TMessageBox::Show(&Window,
                      QString::fromStdString(platform::ExtractFileName(file.FileName)) +
                          QStringLiteral(" has not been checked in yet."),
                      QString(), TMsgIcon::Information, mbOK, mbOK);
}

void TVersionCommands::actFilesCompareExecute()
{
    TProject* current = nullptr;
    const TpjFile* file = SelectedFile(current);
    if (!file)
        return;
    const int32_t id = file->Id;
    const QString name = QString::fromStdString(platform::ExtractFileName(file->FileName));
    // Label texts are collected once, by history position, for the chooser's lookup lambda, which
    // gives an empty text for a position without a label.
    const std::unordered_map<int32_t, QString> labels = TLabelTexts::ByPosition(*current);
    TFmChooseCheckIn chooser(&Window, *current, id, QStringLiteral("Compare with Check-in"),
                             QStringLiteral("Compare ") + name + QStringLiteral(" with the version of the check-in:"),
                             [&labels](int32_t position) {
                                 const auto text = labels.find(position);
                                 return text == labels.end() ? QString() : text->second;
                             });
    // A file with no check-in gives an empty chooser, so the user is told instead of seeing an
    // empty dialog.
    if (chooser.lvCheckIns()->topLevelItemCount() == 0) {
        TellNotCheckedIn(*file);
        return;
    }
    const int32_t position = TFmChooseCheckIn::Run(chooser);
    // The dialog ran its own loop: the project may have gone or changed meanwhile.
    if (position < 0 || !Window.StillCurrent(current) || !current->FindFile(id))
        return;
    // The chosen check-in is compared with the working file on disk.
    TVersionCompare::Compare(&Window, *current, id, position, TVersionCompare::WorkingFile);
}

void TVersionCommands::actFilesAnnotateExecute()
{
    TProject* current = nullptr;
    const TpjFile* file = SelectedFile(current);
    if (!file)
        return;
    // Looks for the file's latest entry up to the last history position; with no history the
    // position passed is -1. A negative result means the file was never checked in.
    const int32_t latest = TProjectState::LatestEntryAt(*current, file->Id, current->HistoryCount() - 1);
    if (latest < 0) {
        TellNotCheckedIn(*file);
        return;
    }
    TAnnotateWindow::ShowVersion(&Window, *current, file->Id, latest);
}

void TVersionCommands::actHisLabelExecute()
{
    Window.FlushRefill();
    TProject* current = Window.Projects().Current();
    const QList<QTreeWidgetItem*> rows = Window.lvHis()->selectedItems();
    if (!current || rows.size() != 1)
        return;
    const int32_t position = TFmMain::Payload(rows.front());
    // The row's payload must be a valid history position; a row without one ends the command.
    if (position < 0 || position >= current->HistoryCount())
        return;
    const QString which = QString::fromStdString(TProjectState::CheckInCaption(*current, position));
    TFmNewName dialog(&Window, QStringLiteral("Label for ") + which + QStringLiteral(":"), QStringLiteral("Add label"));
    // The same dialog is shown again after a rejected name, until the label is added, the user
    // cancels, or an error that changing the name cannot help ends the loop.
    for (;;) {
        if (TModalRunner::Exec(dialog) != QDialog::Accepted || !Window.StillCurrent(current))
            return;
        const std::string name = dialog.Name().toStdString();
        const TLabels::TResult result = TLabels::Add(*current, name, position);
        if (result == TLabels::TResult::Done)
            return;
        TMessageBox::Error(&Window, QString::fromStdString(TLabels::ResultText(result, name)));
        // A name that is taken or not allowed can be changed; anything else ends the command.
        if (result != TLabels::TResult::BadName && result != TLabels::TResult::Taken)
            return;
    }
}

void TVersionCommands::actProjExportExecute()
{
    Window.FlushRefill();
    TProjects& root = Window.Projects();
    const QTreeWidgetItem* row = TFmMain::FirstSelected(Window.lvProj());
    if (!row)
        return;
    const int32_t id = TFmMain::Payload(row);
    // The history is the open project's: the selected project is opened first, as Open does.
    if (!root.Current() || root.Current()->Id != id) {
        // Triggering Open can fail or be refused, so the current project is checked again against
        // the selected id before anything is exported.
        Window.Actions().actProjOpen->trigger();
        Window.FlushRefill();
    }
    TProject* project = root.Current();
    if (!project || project->Id != id)
        return;

    const std::vector<TLabels::TLabel> labels = ReadLabels(*project);
    QStringList labelNames;
    // Newest label first, leaving out labels whose position is negative, i.e. labels that name no
    // check-in.
    for (auto l = labels.rbegin(); l != labels.rend(); ++l)
        if (l->Position >= 0)
            labelNames << QString::fromStdString(l->Name);
    TFmExport dialog(&Window, *project, labelNames);
    if (TModalRunner::Exec(dialog) != QDialog::Accepted || !Window.StillCurrent(project))
        return;

    int32_t position = -1;
    QString missing;
    switch (dialog.When()) {
    case TFmExport::TWhen::AfterCheckIn:
        position = dialog.Position();
        break;
    case TFmExport::TWhen::AtLabel: {
        // The labels are read again after the dialog, which ran its own loop, so the position
        // comes from the labels file as it is now.
        const std::vector<TLabels::TLabel> now = ReadLabels(*project);
        const TLabels::TLabel* l = TLabels::Find(now, dialog.Label().toStdString());
        position = l ? l->Position : -1;
        missing = QStringLiteral("The label [") + dialog.Label() + QStringLiteral("] names no check-in of project [") +
                  QString::fromStdString(project->Name) + QStringLiteral("].");
        break;
    }
    case TFmExport::TWhen::AtDate:
        position = TProjectState::PositionAtDate(*project, dialog.Date());
        missing = QStringLiteral("Project [") + QString::fromStdString(project->Name) +
                  QStringLiteral("] had no check-in at ") +
                  QString::fromStdString(platform::FormatDateTime(dialog.Date())) + QStringLiteral(".");
        break;
    }
    // An AfterCheckIn choice sets no text, so an out-of-range position there ends the command
    // without a message.
    if (position < 0 || position >= project->HistoryCount()) {
        if (!missing.isEmpty())
            TMessageBox::Show(&Window, missing, QString(), TMsgIcon::Information, mbOK, mbOK);
        return;
    }
    // The folder is converted with Qt's file name encoding before it is passed to the repository
    // code as a std::string.
    const std::string folder = QFile::encodeName(dialog.Folder()).toStdString();
    const auto layout = dialog.Layout() == TFmExport::TLayout::WorkingPaths ? TProjectExport::TLayout::WorkingPaths
                                                                          : TProjectExport::TLayout::VirtualFolders;
    try {
        const TProjectExport::TResult result = TProjectExport::Export(*project, position, folder, layout);
        // Lines are separated with \r in the message text; e.g. 12 files give "12 files of project
        // [...] as they were after ... were exported to" followed by the folder on the next line.
        QString text = QStringLiteral("%1 files of project [%2] as they were after %3 were exported to\r%4")
                           .arg(result.Files)
                           .arg(QString::fromStdString(project->Name),
                                QString::fromStdString(TProjectState::CheckInCaption(*project, position)),
                                dialog.Folder());
        if (!result.Problems.empty()) {
            text += QStringLiteral("\r\rThese were not written as they should have been:");
            for (const std::string& problem : result.Problems)
                text += QStringLiteral("\r") + QString::fromStdString(problem);
        }
        // Any problem turns the message into a warning that lists each problem on its own line.
        TMessageBox::Show(&Window, text, QString(),
                          result.Problems.empty() ? TMsgIcon::Information : TMsgIcon::Warning, mbOK, mbOK);
    } catch (const std::exception& e) {
        // An export that throws shows the exception's text as an error instead of the summary.
        TMessageBox::Error(&Window, QString::fromLocal8Bit(e.what()));
    }
}
