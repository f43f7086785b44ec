#include "ui/main/TFileCommands.h"

#include "app/AppGlobals.h"
#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "repository/TProjects.h"
#include "ui/editor/HighlighterFileFilter.h"
#include "ui/main/TFmMain.h"
#include "ui/main/TFmNewName.h"
#include "ui/main/TFolderTreeLines.h"
#include "ui/main/TMainActions.h"
#include "ui/main/TProjectCommands.h"
#include "ui/main/TStateImageList.h"
#include "ui/main/TVelOpenDialog.h"

#include <QAction>
#include <QFileInfo>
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

void TFileCommands::StoreTree()
{
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    current->Folders = TFolderTreeLines::Lines(FMain.tvFiles());
    FMain.Projects().SaveCatalogue();
}

// ---------------------------------------------------------------------------------------
// Create a folder

void TFileCommands::actFilesNewFolderExecute()
{
    if (!FMain.Projects().Current())
        return;
    QTreeWidget* tree = FMain.tvFiles();
    if (!tree->currentItem() && tree->topLevelItem(0))
        tree->setCurrentItem(tree->topLevelItem(0));
    QTreeWidgetItem* parent = tree->currentItem();
    if (!parent)
        return;

    TFmNewName dialog(&FMain, QStringLiteral("Please enter an unique folder name:"), QStringLiteral("Create Folder"));
    QString name;
    for (;;) {
        if (TModalRunner::Exec(dialog) != QDialog::Accepted)
            return;
        name = dialog.Name(); // as typed, blanks included
        if (!FindFolderChild(parent, name))
            break;
        TMessageBox::Error(&FMain, QString::fromLatin1(FolderExistsText));
    }

    auto* node = new QTreeWidgetItem(parent, QStringList(name));
    node->setIcon(0, TStateImageList::NodeIcon(false));
    if (!parent->isExpanded())
        parent->setExpanded(true);
    FMain.FillFileList(parent);
    StoreTree();
}

// ---------------------------------------------------------------------------------------
// Add files

QStringList TFileCommands::WithoutFilesOfProjects(const QStringList& paths, bool lastFirst) const
{
    QStringList kept = paths;
    const auto check = [&](int i) {
        if (const TProject* holder = FMain.FindProjectOfFile(kept[i])) {
            TMessageBox::Show(&FMain, AddFailedText(kept[i], QString::fromStdString(holder->Name)),
                              QString::fromLatin1(AddFailedCaption), TMsgIcon::Error, mbOK, mbOK);
            kept.removeAt(i);
            return true;
        }
        return false;
    };
    if (lastFirst) {
        for (int i = static_cast<int>(kept.size()) - 1; i >= 0; --i)
            check(i);
    } else {
        for (int i = 0; i < kept.size();)
            if (!check(i))
                ++i;
    }
    return kept;
}

void TFileCommands::AddToSelectedFolder(const QStringList& paths)
{
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    QTreeWidgetItem* node = SelectedOrTop();
    std::vector<std::string> files;
    files.reserve(static_cast<size_t>(paths.size()));
    for (const QString& p : paths)
        files.push_back(p.toStdString());
    current->AddFiles(files, FMain.GetNodePath(node).toStdString());
    FMain.FillProjList();
    FMain.FillFileList(FMain.tvFiles()->currentItem());
    FMain.FillCheckInList();
}

void TFileCommands::actFilesAddFileExecute()
{
    if (!FMain.Projects().Current())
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
    AddToSelectedFolder(WithoutFilesOfProjects(chosen, false));
}

void TFileCommands::AddDroppedFiles(const QStringList& paths)
{
    if (!FMain.Projects().Current()) {
        TMessageBox::Error(&FMain, QString::fromLatin1(NoProjectText));
        return;
    }
    AddToSelectedFolder(WithoutFilesOfProjects(paths, true));
}

// ---------------------------------------------------------------------------------------
// Delete files and folders

void TFileCommands::DeleteFolderNode(const QString& name)
{
    QTreeWidgetItem* parent = SelectedOrTop();
    for (int c = 0; parent && c < parent->childCount(); ++c) {
        if (parent->child(c)->text(0) == name) {
            delete parent->takeChild(c);
            StoreTree();
            return;
        }
    }
}

void TFileCommands::actFilesDelExecute()
{
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    if (!TMessageBox::Confirm(&FMain, QString::fromLatin1(DeleteQuestion), false))
        return;

    // The rows to handle, taken before anything changes: a file removed from the project
    // moves the positions of the files after it.
    struct TRow {
        int32_t FileId; // -1: a folder row
        QString Caption;
        QString FolderPath;
    };
    std::vector<TRow> rows;
    const QTreeWidget* list = FMain.lvFiles();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        if (!row->isSelected())
            continue;
        const int payload = TFmMain::Payload(row);
        if (payload >= 0 && payload < current->FileCount())
            rows.push_back({current->Files(payload)->Id, QString(), QString()});
        else if (payload < 0)
            rows.push_back({-1, row->text(0), row->text(1)});
    }

    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (it->FileId >= 0) {
            current->DeleteFile(it->FileId);
        } else if (current->CountFilesInFolder(it->FolderPath.toStdString()) > 0) {
            TMessageBox::Error(&FMain, QString::fromLatin1(FolderNotEmptyText));
        } else {
            DeleteFolderNode(it->Caption);
        }
    }

    FMain.FillProjList();
    FMain.FillFileList(FMain.tvFiles()->currentItem());
    FMain.FillCheckInList();
}

// ---------------------------------------------------------------------------------------
// Moves in the folder tree

void TFileCommands::MoveFolder(QTreeWidgetItem* folder, QTreeWidgetItem* target)
{
    TProject* current = FMain.Projects().Current();
    if (!current || !folder || !target || FindFolderChild(target, folder->text(0)))
        return;
    if (!TMessageBox::Confirm(&FMain, QString::fromLatin1(MoveFolderQuestion), false))
        return;
    if (IsSelfOrBelow(target, folder) || !folder->parent())
        return; // a folder cannot go below itself; the top node stays on top

    QTreeWidget* tree = FMain.tvFiles();
    const std::string oldPath = FMain.GetNodePath(folder).toStdString();
    {
        // Taking the node out moves the tree's selection; the node is selected again below.
        const QSignalBlocker block(tree);
        QTreeWidgetItem* parent = folder->parent();
        parent->takeChild(parent->indexOfChild(folder));
        target->addChild(folder);
        target->setExpanded(true);
        tree->setCurrentItem(folder);
    }
    const std::string newPath = FMain.GetNodePath(folder).toStdString();
    current->Folders = TFolderTreeLines::Lines(tree);
    // Gives every file at or below the old path the new one, and stores the catalogue.
    current->RenameFolder(oldPath, newPath);
    FMain.FillFileList(folder);
}

void TFileCommands::MoveSelectedFiles(QTreeWidgetItem* target)
{
    TProject* current = FMain.Projects().Current();
    if (!current || !target)
        return;
    if (!TMessageBox::Confirm(&FMain, QString::fromLatin1(MoveFilesQuestion), false))
        return;
    const std::string folder = FMain.GetNodePath(target).toStdString();
    const QTreeWidget* list = FMain.lvFiles();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        const int payload = TFmMain::Payload(row);
        if (row->isSelected() && payload >= 0 && payload < current->FileCount())
            current->Files(payload)->SetFolder(folder, false);
    }
    FMain.Projects().SaveCatalogue();
    FMain.FillFileList(FMain.tvFiles()->currentItem());
}
