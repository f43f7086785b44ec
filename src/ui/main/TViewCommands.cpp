#include "ui/main/TViewCommands.h"

#include "app/AppGlobals.h"
#include "app/TMessageBox.h"
#include "diff/ExternalCompare.h"
#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "platform/IoLayer.h"
#include "repository/TProject.h"
#include "repository/TProjects.h"
#include "repository/TpjFile.h"
#include "ui/diffview/ShowDiff.h"
#include "ui/fileview/TFmFileView.h"
#include "ui/history/TFmHisView.h"
#include "ui/main/TFmMain.h"
#include "ui/main/TMainActions.h"

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace {

// The file of the current project that a list row stands for (a file row holds the file's
// identifier); null for a folder row or a row that is no longer a file of the project.
const TpjFile* RowFile(const TProject* project, const QTreeWidgetItem* row)
{
    const int id = TFmMain::Payload(row);
    return project && id >= 0 ? project->FindFile(id) : nullptr;
}

QString PathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The external program reads the files itself; opening them here reports a missing or
// unreadable file before it is started, without reading either whole.
void EnsureReadable(const std::string& path)
{
    const int fd = platform::OpenRegularFile(path);
    if (fd < 0)
        throw platform::EFileError(platform::EFileError::TKind::Open, path, errno);
    platform::io::Close(fd);
}

void ShowFile(const TpjFile& file, bool allowEditing, QWidget* owner)
{
    const std::string content = platform::ReadWholeFile(file.FileName);
    // Editing only where saving it back keeps the file what it was: a text file.
    const bool editable = allowEditing && platform::IsTextContent(content);
    TFmFileView::ShowFileView(QByteArray::fromStdString(content), PathText(file.FileName), editable, owner);
}

} // namespace

TViewCommands::TViewCommands(TFmMain& window) : QObject(&window), Window(window)
{
    setObjectName(QStringLiteral("ViewCommands"));
    TMainActions& A = window.Actions();
    connect(A.actFilesOpen, &QAction::triggered, this, &TViewCommands::actFilesOpenExecute);
    connect(A.actHisView, &QAction::triggered, this, &TViewCommands::actHisViewExecute);
    connect(A.actCheckInDiff, &QAction::triggered, this, &TViewCommands::actCheckInDiffExecute);
}

std::string TViewCommands::CompareTitle(const std::string& workingPath)
{
    std::string title = platform::ExtractFileName(workingPath);
    title.erase(std::remove(title.begin(), title.end(), '*'), title.end());
    return title;
}

void TViewCommands::ShowError(const std::exception& e)
{
    TMessageBox::Error(&Window, QString::fromLocal8Bit(e.what()));
}

void TViewCommands::actFilesOpenExecute()
{
    Window.FlushRefill(); // the rows as the model is now
    const TProject* current = Window.Projects().Current();
    const QTreeWidgetItem* row = TFmMain::FirstSelected(Window.lvFiles());
    if (!current || !row)
        return;
    if (TFmMain::Payload(row) == -1) {
        StepIntoFolder(row->text(0));
        return;
    }
    const TpjFile* file = RowFile(current, row);
    if (!file)
        return;
    try {
        ShowFile(*file, file->State != fsIn, &Window);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TViewCommands::StepIntoFolder(const QString& caption)
{
    QTreeWidget* tree = Window.tvFiles();
    QTreeWidgetItem* node = tree->currentItem() ? tree->currentItem() : tree->topLevelItem(0);
    for (int c = 0; node && c < node->childCount(); ++c) {
        QTreeWidgetItem* child = node->child(c);
        if (child->text(0) == caption) {
            tree->setCurrentItem(child); // fills the file list for it
            tree->scrollToItem(child);   // and opens its parent in the tree
            return;
        }
    }
}

void TViewCommands::actHisViewExecute()
{
    Window.FlushRefill();
    TProject* current = Window.Projects().Current();
    const QTreeWidgetItem* row = TFmMain::FirstSelected(Window.lvHis());
    if (!current || !row)
        return;
    TFmHisView::ShowHistory(&Window, current, TFmMain::Payload(row));
}

void TViewCommands::actCheckInDiffExecute()
{
    Window.FlushRefill();
    const TProject* current = Window.Projects().Current();
    const TpjFile* file = RowFile(current, TFmMain::FirstSelected(Window.lvCheckIn()));
    if (!file)
        return;
    try {
        if (file->State != fsOut) {
            ShowFile(*file, false, &Window);
            return;
        }
        const std::string stored = file->StoredPath();
        if (AppSettings().BCDiffer()) {
            EnsureReadable(stored);
            EnsureReadable(file->FileName);
            RunExternalCompare(AppPaths().ProgramFolder, stored, file->FileName, CompareTitle(file->FileName));
            return;
        }
        std::string older = platform::ReadWholeFile(stored);
        std::string newer = platform::ReadWholeFile(file->FileName);
        ShowDiffTexts(std::move(older), std::move(newer),
                      TDiffTitles{file->FileName, DiffCaption(file->FileName, "checked-in copy", "working file"),
                                  file->FileName},
                      false, &Window);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}
