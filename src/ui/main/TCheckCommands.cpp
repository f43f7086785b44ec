#include "ui/main/TCheckCommands.h"

#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "repository/TProjects.h"
#include "ui/main/TFmMain.h"
#include "ui/main/TFmRemark.h"
#include "ui/main/TMainActions.h"

#include <QAction>
#include <QTreeWidget>

#include <string>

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
    const TProject* current = FMain.Projects().Current();
    if (!current)
        return ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        const int payload = TFmMain::Payload(row);
        if ((all || row->isSelected()) && payload >= 0 && payload < current->FileCount())
            ids.push_back(current->Files(payload)->Id);
    }
    return ids;
}

void TCheckCommands::CheckOut(bool all)
{
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    if (!current->CheckOut(FileIds(FMain.lvFiles(), all)))
        return;
    FMain.FillProjList();
    FMain.FillFileList(FMain.tvFiles()->currentItem());
    FMain.FillCheckInList();
}

void TCheckCommands::CheckIn(bool all)
{
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    if (!current->CheckOutsideChanges())
        return;
    const std::vector<int32_t> ids = FileIds(FMain.lvCheckIn(), all);

    TFmRemark dialog(&FMain);
    if (TModalRunner::Exec(dialog) != QDialog::Accepted)
        return;
    const std::vector<std::string> remark = dialog.Remark();
    current->CheckIn(ids, remark, dialog.KeepCheckedOut());
    FMain.FillProjList();
    FMain.FillFileList(FMain.tvFiles()->currentItem());
    FMain.FillCheckInList();
    FMain.FillHisList();
}

void TCheckCommands::actUnCheckOutExecute()
{
    TProject* current = FMain.Projects().Current();
    if (!current)
        return;
    if (!TMessageBox::Confirm(&FMain, QString::fromLatin1(UndoQuestion), true))
        return;
    const QTreeWidget* list = FMain.ActivePage() == TFmMain::PageFiles ? FMain.lvFiles() : FMain.lvCheckIn();
    current->UndoCheckOut(FileIds(list, false));
    FMain.FillFileList(FMain.tvFiles()->currentItem());
    FMain.FillCheckInList();
    FMain.FillProjList();
}
