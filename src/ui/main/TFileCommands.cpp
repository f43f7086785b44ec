#include "ui/main/TFileCommands.h"

#include "app/AppGlobals.h"
#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "repository/TAddReport.h"
#include "repository/TFolderTreeText.h"
#include "repository/TProjects.h"
#include "ui/editor/HighlighterFileFilter.h"
#include "ui/main/TExStatusBar.h"
#include "ui/main/TFmMain.h"
#include "ui/main/TFmNewName.h"
#include "ui/main/TFolderTree.h"
#include "ui/main/TListKeeper.h"
#include "ui/main/TMainActions.h"
#include "ui/main/TProjectCommands.h"
#include "ui/main/TVelOpenDialog.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>

#include <vector>

namespace {

const char* const AddFailedCaption = "Add file Failed";
const char* const NoProjectText = "There is no active project, please open one first.";
const char* const FolderExistsText = "The folder already exists.";
const char* const FolderNotEmptyText = "You can't delete a folder which is not empty.";
const char* const DeleteQuestion =
    "Are you sure to delete the selected item?\rIf you want to delete a file, make sure the file is checked-in state.";
const char* const MoveFolderQuestion = "Are you sure to move the selected folder?";
const char* const MoveFilesQuestion = "Are you sure to move the selected files(except folders)?";
const char* const FolderNameText = "A folder name cannot contain a backslash, a tab or a line break.";

// A child of that name (letter case of A-Z ignored) of the folder at parentPath in the
// project's folder tree.
bool FolderTaken(const TProject& project, const QString& parentPath, const QString& name)
{
    const int parent = TFolderTreeText::FindPath(project.Folders, parentPath.toStdString());
    return parent >= 0 && TFolderTreeText::FindChild(project.Folders, parent, name.toStdString()) >= 0;
}

bool FolderNameAllowed(const QString& name)
{
    for (const QChar c : {QLatin1Char('\\'), QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
        if (name.contains(c))
            return false;
    return true;
}

bool IsSelfOrBelow(const QTreeWidgetItem* node, const QTreeWidgetItem* folder)
{
    for (; node; node = node->parent())
        if (node == folder)
            return true;
    return false;
}

} // namespace

TFileCommands::TFileCommands(TFmMain& window) : QObject(&window), FMain(window)
{
    TMainActions& A = FMain.Actions();
    connect(A.actFilesNewFolder, &QAction::triggered, this, &TFileCommands::actFilesNewFolderExecute);
    connect(A.actFilesAddFile, &QAction::triggered, this, &TFileCommands::actFilesAddFileExecute);
    connect(A.actFilesDel, &QAction::triggered, this, &TFileCommands::actFilesDelExecute);
    connect(A.actFilesAddFolder, &QAction::triggered, this, &TFileCommands::actFilesAddFolderExecute);
    connect(A.actFilesRenameFolder, &QAction::triggered, this, &TFileCommands::actFilesRenameFolderExecute);
}

QString TFileCommands::AddFailedText(const QString& path, const QString& projectName)
{
    return QStringLiteral("File: ") + path + QStringLiteral("\r\r") + QStringLiteral("Already in project: ")
           + projectName + QStringLiteral(".");
}

QTreeWidgetItem* TFileCommands::FindFolderChild(const QTreeWidgetItem* node, const QString& name)
{
    for (int c = 0; node && c < node->childCount(); ++c)
        if (node->child(c)->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return node->child(c);
    return nullptr;
}

QTreeWidgetItem* TFileCommands::SelectedOrTop() const
{
    QTreeWidget* tree = FMain.tvFiles();
    if (QTreeWidgetItem* node = tree->currentItem())
        return node;
    return tree->topLevelItem(0);
}

// ---------------------------------------------------------------------------------------
// Create a folder

void TFileCommands::actFilesNewFolderExecute()
{
    FMain.FlushRefill();
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    QTreeWidget* tree = FMain.tvFiles();
    if (!tree->currentItem() && tree->topLevelItem(0))
        tree->setCurrentItem(tree->topLevelItem(0));
    if (!tree->currentItem())
        return;
    // The parent by its path: the tree may be filled again while the dialog is up.
    const QString parentPath = FMain.GetNodePath(tree->currentItem());

    TFmNewName dialog(&FMain, QStringLiteral("Please enter an unique folder name:"), QStringLiteral("Create Folder"));
    QString name;
    for (;;) {
        if (TModalRunner::Exec(dialog) != QDialog::Accepted || !FMain.StillCurrent(current))
            return;
        name = dialog.Name(); // as typed, blanks included
        if (!FolderNameAllowed(name)) {
            TMessageBox::Error(&FMain, QString::fromLatin1(FolderNameText));
            continue;
        }
        // Made on the repository's fresh tree, which refuses a name that another process
        // took meanwhile, as the tree shown here would have.
        if (!FolderTaken(*current, parentPath, name)
            && current->AddFolder(parentPath.toStdString(), name.toStdString()))
            break;
        if (!FolderTaken(*current, parentPath, name))
            return; // the parent folder or the project is gone: the lists show what is left
        TMessageBox::Error(&FMain, QString::fromLatin1(FolderExistsText));
    }

    // The tree is filled from the repository again: the parent stays selected and is opened,
    // and its file list shows the new folder's row selected.
    FMain.FlushRefill();
    if (QTreeWidgetItem* parent = TFolderTree::FindNode(tree, parentPath))
        parent->setExpanded(true);
    QTreeWidget* list = FMain.lvFiles();
    const QString key = QLatin1Char('d') + parentPath + name + QLatin1Char('\\');
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (TListKeeper::KeyOf(list->topLevelItem(i)) == key) {
            list->setCurrentItem(list->topLevelItem(i));
            list->scrollToItem(list->topLevelItem(i));
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Add files

QStringList TFileCommands::WithoutFilesOfProjects(const QStringList& paths, TFailureList& failed,
                                                  QStringList& held) const
{
    // Every project's files by working path, once for all the paths: the project of a path
    // is the first one in catalogue order holding exactly that path.
    const auto byPath = FMain.Projects().PathIndex();
    QStringList kept;
    for (const QString& path : paths) {
        const auto file = byPath.find(path.toStdString());
        if (file == byPath.end()) {
            kept.append(path);
        } else {
            failed.Add(path.toStdString(), "already in project " + file->second->Owner->Name);
            held.append(path);
        }
    }
    return kept;
}

void TFileCommands::AddToSelectedFolder(TProject* project, const QStringList& files, const QStringList& folders,
                                        TAddReport& report)
{
    if (!FMain.StillCurrent(project))
        return;
    const std::string target = FMain.GetNodePath(SelectedOrTop()).toStdString();
    if (!files.isEmpty()) {
        std::vector<std::string> paths;
        paths.reserve(static_cast<size_t>(files.size()));
        for (const QString& p : files)
            paths.push_back(p.toStdString());
        project->AddFiles(paths, target, &report);
    }
    for (const QString& folder : folders) {
        if (!FMain.Projects().Holds(project))
            break;
        project->AddFolderTree(folder.toStdString(), target, report);
    }
}

void TFileCommands::TellAdded(const TAddReport& report, const QStringList& failedHeld)
{
    const TFailureList& failed = report.Failed;
    TExStatusBar* status = FMain.ExStatMain();
    QString done = QStringLiteral("%1 files added").arg(report.Added);
    if (report.AlreadyHeld > 0)
        done += QStringLiteral(", %1 already in a project").arg(report.AlreadyHeld);
    status->SetPanelText(0, done);
    if (failed.Empty()) {
        if (report.Added == 0 && report.AlreadyHeld > 0)
            TMessageBox::Show(&FMain, QStringLiteral("No file was added: the %1 files found are in a project already.")
                                          .arg(report.AlreadyHeld),
                              QString::fromLatin1(AddFailedCaption), TMsgIcon::Information, mbOK, mbOK);
        return;
    }
    // One file that another project holds: the message of a single add.
    if (failed.Lines().size() == 1 && failedHeld.size() == 1)
        if (const TProject* owner = FMain.FindProjectOfFile(failedHeld.first())) {
            TMessageBox::Show(&FMain, AddFailedText(failedHeld.first(), QString::fromStdString(owner->Name)),
                              QString::fromLatin1(AddFailedCaption), TMsgIcon::Error, mbOK, mbOK);
            return;
        }
    const qsizetype count = static_cast<qsizetype>(failed.Lines().size());
    QString heading = count == 1 ? QStringLiteral("This was not added") : QStringLiteral("These %1 were not added").arg(count);
    if (report.Added > 0)
        heading += QStringLiteral(" (%1 added)").arg(report.Added);
    heading += QLatin1Char(':');
    TMessageBox::Show(&FMain, QString::fromStdString(failed.Text(heading.toStdString())),
                      QString::fromLatin1(AddFailedCaption), TMsgIcon::Error, mbOK, mbOK);
}

void TFileCommands::actFilesAddFileExecute()
{
    FMain.FlushRefill();
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    TVelOpenDialog dialog(&FMain);
    const QString lastDir = QString::fromStdString(AppSettings().LastDir("AddFile"));
    if (!lastDir.isEmpty())
        dialog.setDirectory(lastDir);
    dialog.SetFileTypeFilter(HighlighterFileFilter(HighlighterFolder()));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.SetExcludeList(TProjectCommands::ListAllProjectFiles(FMain.Projects()));
    if (TModalRunner::Exec(dialog) != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return;
    AppSettings().SetLastDir("AddFile", QFileInfo(chosen.first()).absolutePath().toStdString() + '/');
    if (!FMain.StillCurrent(current))
        return;
    TAddReport report;
    QStringList held;
    const QStringList files = WithoutFilesOfProjects(chosen, report.Failed, held);
    AddToSelectedFolder(current, files, {}, report);
    TellAdded(report, held);
}

void TFileCommands::actFilesAddFolderExecute()
{
    FMain.FlushRefill();
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    QFileDialog dialog(&FMain, QStringLiteral("Add Folder"));
    dialog.setObjectName(QString::fromLatin1(AddFolderDialogName));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    const QString lastDir = QString::fromStdString(AppSettings().LastDir("AddFile"));
    if (!lastDir.isEmpty())
        dialog.setDirectory(lastDir);
    if (TModalRunner::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString folder = dialog.selectedFiles().first();
    // The next add starts beside the folder just added.
    AppSettings().SetLastDir("AddFile", QFileInfo(folder).absolutePath().toStdString() + '/');
    if (!FMain.StillCurrent(current))
        return;
    AddFolders({folder});
}

void TFileCommands::AddFolders(const QStringList& folders)
{
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    TAddReport report;
    AddToSelectedFolder(current, {}, folders, report);
    if (report.Failed.Empty() && report.Added == 0 && report.AlreadyHeld == 0)
        FMain.ExStatMain()->SetPanelText(0, QStringLiteral("The folder holds no files; its folders were added"));
    else
        TellAdded(report, {});
}

void TFileCommands::AddDroppedFiles(const QStringList& paths)
{
    FMain.FlushRefill();
    TProject* current = FMain.Projects().Current();
    if (!current) {
        TMessageBox::Error(&FMain, QString::fromLatin1(NoProjectText));
        return;
    }
    QStringList files, folders;
    for (const QString& path : paths)
        (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() ? folders : files).append(path);
    TAddReport report;
    QStringList held;
    const QStringList kept = WithoutFilesOfProjects(files, report.Failed, held);
    AddToSelectedFolder(current, kept, folders, report);
    TellAdded(report, folders.isEmpty() ? held : QStringList());
}

// ---------------------------------------------------------------------------------------
// Delete files and folders

void TFileCommands::actFilesDelExecute()
{
    FMain.FlushRefill();
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    if (!TMessageBox::Confirm(&FMain, QString::fromLatin1(DeleteQuestion), false) || !FMain.StillCurrent(current))
        return;

    // The rows to handle, taken before anything changes: file rows by identifier, folder
    // rows by folder path.
    struct TRow {
        int32_t FileId; // -1: a folder row
        std::string FolderPath;
    };
    std::vector<TRow> rows;
    const QTreeWidget* list = FMain.lvFiles();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        if (!row->isSelected())
            continue;
        const int id = TFmMain::Payload(row);
        rows.push_back({id < 0 ? -1 : id, id < 0 ? row->text(1).toStdString() : std::string()});
    }

    // What could not be deleted is told once, at the end.
    TFailureList failed;
    int foldersNotEmpty = 0;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // Another process may have removed the project meanwhile: told once, by the repository.
        if (!FMain.Projects().Holds(current))
            break;
        if (it->FileId >= 0) {
            const TpjFile* file = current->FindFile(it->FileId);
            if (file && file->State == fsOut) {
                // A checked-out file stays as it is.
                failed.Add(file->FileName, "checked out, so nothing was removed; check it in or undo the "
                                           "check-out first");
                continue;
            }
            current->DeleteFile(it->FileId);
        } else if (current->CountFilesInFolder(it->FolderPath) > 0
                   || (!current->DeleteFolder(it->FolderPath) && current->CountFilesInFolder(it->FolderPath) > 0)) {
            // (A file may have been put into it meanwhile: the repository looked at the fresh tree.)
            failed.Add(it->FolderPath, "the folder is not empty");
            ++foldersNotEmpty;
        }
    }
    if (failed.Empty())
        return;
    if (foldersNotEmpty == 1 && failed.Lines().size() == 1)
        TMessageBox::Error(&FMain, QString::fromLatin1(FolderNotEmptyText));
    else
        TMessageBox::Error(&FMain, QString::fromStdString(failed.Text(
                                       failed.Lines().size() == 1 ? "This item was not deleted:"
                                                                  : "These " + std::to_string(failed.Lines().size())
                                                                        + " items were not deleted:")));
}

// ---------------------------------------------------------------------------------------
// Rename a folder

void TFileCommands::actFilesRenameFolderExecute()
{
    FMain.FlushRefill();
    TProject* current = FMain.Projects().Current();
    QTreeWidget* tree = FMain.tvFiles();
    QTreeWidgetItem* node = tree->currentItem();
    if (!current || !node)
        return;
    if (!node->parent()) {
        // The top folder is named after the project.
        FMain.Actions().actProjRename->trigger();
        return;
    }
    const QString path = FMain.GetNodePath(node);
    const QString parentPath = FMain.GetNodePath(node->parent());
    TFmNewName dialog(&FMain, QStringLiteral("Please enter the folder's new name:"), QStringLiteral("Rename Folder"));
    dialog.edtName()->setText(node->text(0));
    dialog.edtName()->selectAll();
    QString name;
    for (;;) {
        if (TModalRunner::Exec(dialog) != QDialog::Accepted || !FMain.StillCurrent(current))
            return;
        name = dialog.Name();
        if (!FolderNameAllowed(name)) {
            TMessageBox::Error(&FMain, QString::fromLatin1(FolderNameText));
            continue;
        }
        if (current->RenameVirtualFolder(path.toStdString(), name.toStdString()))
            break;
        if (TFolderTreeText::FindPath(current->Folders, path.toStdString()) < 0)
            return; // gone meanwhile: the lists show what is left
        TMessageBox::Error(&FMain, QString::fromLatin1(FolderExistsText));
    }
    FMain.FlushRefill();
    if (QTreeWidgetItem* renamed = TFolderTree::FindNode(tree, parentPath + name + QLatin1Char('\\')))
        tree->setCurrentItem(renamed);
}

// ---------------------------------------------------------------------------------------
// Moves in the folder tree

void TFileCommands::MoveFolder(QTreeWidgetItem* folder, QTreeWidgetItem* target)
{
    TProject* current = FMain.Projects().Current();
    if (!current || !folder || !target || FindFolderChild(target, folder->text(0)))
        return;
    // The nodes by their paths: the tree may be filled again while the question is asked.
    const QString name = folder->text(0);
    const QString folderPath = FMain.GetNodePath(folder);
    const QString targetPath = FMain.GetNodePath(target);
    const bool stays = IsSelfOrBelow(target, folder) || !folder->parent();
    if (!TMessageBox::Confirm(&FMain, QString::fromLatin1(MoveFolderQuestion), false))
        return;
    if (stays || !FMain.StillCurrent(current))
        return; // a folder cannot go below itself; the top node stays on top
    // Moves it in the fresh tree with everything below it, gives every file at or below the
    // old path the new one, and stores the catalogue once.
    if (!current->MoveFolder(folderPath.toStdString(), targetPath.toStdString()))
        return;

    // The tree is filled from the repository again; the moved folder is selected and shown.
    FMain.FlushRefill();
    QTreeWidget* tree = FMain.tvFiles();
    if (QTreeWidgetItem* moved = TFolderTree::FindNode(tree, targetPath + name + QLatin1Char('\\'))) {
        if (moved->parent())
            moved->parent()->setExpanded(true);
        tree->setCurrentItem(moved); // fills the file list for it
        tree->scrollToItem(moved);
    }
}

void TFileCommands::MoveSelectedFiles(QTreeWidgetItem* target)
{
    TProject* current = FMain.Projects().Current();
    if (!current || !target)
        return;
    const std::string folder = FMain.GetNodePath(target).toStdString();
    if (!TMessageBox::Confirm(&FMain, QString::fromLatin1(MoveFilesQuestion), false) || !FMain.StillCurrent(current))
        return;
    std::vector<int32_t> ids;
    const QTreeWidget* list = FMain.lvFiles();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        if (row->isSelected() && TFmMain::Payload(row) >= 0)
            ids.push_back(TFmMain::Payload(row));
    }
    // The files get the folder and the catalogue is stored once; the moved files leave the
    // list of the folder shown when it is refilled.
    current->MoveFiles(ids, folder);
}
