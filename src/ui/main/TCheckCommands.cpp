#include "ui/main/TCheckCommands.h"

#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "repository/TProjects.h"
#include "repository/TRepoChange.h"
#include "repository/TRepoWrite.h"
#include "ui/main/TFmMain.h"
#include "ui/main/TFmRemark.h"
#include "ui/main/TListTexts.h"
#include "ui/main/TMainActions.h"

#include <QAction>
#include <QComboBox>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

const char* const UndoQuestion = "Are you sure to restore the changed file? \rAll changes will be lost if you do so.";

} // namespace

TCheckCommands::TCheckCommands(TFmMain& window) : QObject(&window), FMain(window)
{
    TMainActions& A = FMain.Actions();
    connect(A.actCheckOutSel, &QAction::triggered, this, [this] { CheckOut(false); });
    connect(A.actCheckOutAll, &QAction::triggered, this, [this] { CheckOut(true); });
    connect(A.actCheckInSelected, &QAction::triggered, this, [this] { CheckIn(false); });
    connect(A.actCheckInAll, &QAction::triggered, this, [this] { CheckIn(true); });
    connect(A.actUnCheckOut, &QAction::triggered, this, &TCheckCommands::actUnCheckOutExecute);
}

std::vector<int32_t> TCheckCommands::FileIds(const QTreeWidget* list, bool all) const
{
    std::vector<int32_t> ids;
    if (!FMain.Projects().Current())
        return ids;
    // A file row holds its file's identifier; a folder row holds -1.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        const int id = TFmMain::Payload(row);
        if ((all || row->isSelected()) && id >= 0)
            ids.push_back(id);
    }
    return ids;
}

// The lists follow the repository's notifications after each operation; the commands
// bring them up to date first, so that the rows they read are the model's.

void TCheckCommands::CheckOut(bool all)
{
    FMain.FlushRefill();
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    current->CheckOut(FileIds(FMain.lvFiles(), all));
}

void TCheckCommands::CheckIn(bool all)
{
    FMain.FlushRefill();
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    std::vector<int32_t> ids = FileIds(FMain.lvCheckIn(), all);
    // What the rows show of those files: the outside-change check reads the repository
    // again, and a file that another process checked in or removed since the rows were
    // filled is then reported and left out, before the comment is asked for.
    const TRepoWrite::TSeen seen = TRepoWrite::Seen(*current, ids);
    if (!current->CheckOutsideChanges())
        return;
    {
        const TRepoWrite recheck(*current, ids, &seen);
        if (recheck.ProjectGone() || (!ids.empty() && recheck.Ids().empty()))
            return;
        ids = recheck.Ids();
    }

    TFmRemark dialog(&FMain);
    QStringList paths;
    for (int32_t id : ids)
        if (const TpjFile* file = current->FindFile(id))
            paths << QString::fromStdString(file->FileName);
    dialog.SetFiles(paths);
    if (TModalRunner::Exec(dialog) != QDialog::Accepted)
        return;
    // The files were chosen from this project while the dialog was up.
    if (!FMain.StillCurrent(current))
        return;
    const std::vector<std::string> remark = dialog.Remark();
    current->CheckIn(ids, remark, dialog.KeepCheckedOut());
    // The history list shows every check-in again, the new one on top.
    QComboBox* filter = FMain.cbbHisFilter();
    filter->setCurrentIndex(filter->findText(TListTexts::AllFilter()));
    FMain.QueueRefill(rcHistory);
}

void TCheckCommands::actUnCheckOutExecute()
{
    FMain.FlushRefill();
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    if (!TMessageBox::Confirm(&FMain, QString::fromLatin1(UndoQuestion), true))
        return;
    if (!FMain.StillCurrent(current))
        return;
    const QTreeWidget* list = FMain.ActivePage() == TFmMain::PageFiles ? FMain.lvFiles() : FMain.lvCheckIn();
    std::vector<int32_t> ids = FileIds(list, false);
    // Undoing the check-out of a new file takes it out of the project: asked first.
    QStringList added;
    for (int32_t id : ids)
        if (const TpjFile* file = current->FindFile(id); file && file->State == fsNew)
            added << QString::fromStdString(file->FileName);
    if (!added.isEmpty()) {
        const QString question = QStringLiteral("Undoing the check-out of a new file removes it from the project; ")
                                 + QStringLiteral("the file on disk stays as it is.\r\rRemove from the project:\r")
                                 + added.join(QLatin1Char('\r'));
        if (!TMessageBox::Confirm(&FMain, question, true)) {
            std::erase_if(ids, [current](int32_t id) {
                const TpjFile* file = current->FindFile(id);
                return file && file->State == fsNew;
            });
        }
        if (!FMain.StillCurrent(current))
            return;
    }
    current->UndoCheckOut(ids);
}
