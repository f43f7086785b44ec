// The main window's lists: filling them from the model, and refilling them when the
// repository tells of changes (after an operation of this window, or after the repository
// was read again because another process wrote to it).
#include "ui/main/TFmMain.h"

#include "platform/FileHelpers.h"
#include "repository/TProjects.h"
#include "repository/TRepoChange.h"
#include "repository/TRepositoryStatus.h"
#include "repository/TStatCache.h"
#include "ui/main/TFileRow.h"
#include "ui/main/TFolderTree.h"
#include "ui/main/TLabelTexts.h"
#include "ui/main/TLazyRowFiller.h"
#include "ui/main/TListKeeper.h"
#include "ui/main/TListSorter.h"
#include "ui/main/TListTexts.h"
#include "ui/main/TRepoWatcher.h"
#include "ui/main/TStateImageList.h"

#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int PayloadRole = TFmMain::PayloadRole;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QString FileKey(int32_t id)
{
    return QLatin1Char('f') + QString::number(id); // as TFileRow's
}

int FileIcon(TpjFileState state)
{
    switch (state) {
    case fsNew: return TStateImageList::FileNew;
    case fsDelete: return TStateImageList::FileDelete;
    case fsOut: return TStateImageList::FileOut;
    case fsIn: break;
    }
    return TStateImageList::FileIn;
}

} // namespace

int TFmMain::Payload(const QTreeWidgetItem* item)
{
    return item ? item->data(0, PayloadRole).toInt() : -1;
}

QTreeWidgetItem* TFmMain::FirstSelected(const QTreeWidget* list)
{
    const QItemSelectionModel* model = list->selectionModel();
    if (!model || !model->hasSelection())
        return nullptr;
    int first = -1;
    for (const QItemSelectionRange& r : model->selection())
        if (!r.parent().isValid() && (first < 0 || r.top() < first))
            first = r.top();
    return first >= 0 ? list->topLevelItem(first) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Refilling on notifications

void TFmMain::QueueRefill(unsigned changes)
{
    FRefill |= changes;
    if (FRefillQueued)
        return;
    FRefillQueued = true;
    QTimer::singleShot(0, this, [this] {
        FRefillQueued = false;
        FlushRefill();
    });
}

bool TFmMain::RefillPending() const
{
    return FRefill != rcNone || (FProjects && FProjects->Current() != FTreeProject);
}

void TFmMain::FlushRefill()
{
    if (!FProjects)
        return;
    unsigned changes = FRefill;
    FRefill = rcNone;
    const TProject* current = FProjects->Current();
    const bool otherProject = current != FTreeProject;
    if (otherProject)
        changes |= rcCurrent;
    if (changes == rcNone)
        return;
    if (changes & rcCurrent) {
        // The filters of another project name files that this one does not hold.
        if (otherProject || !current || FHisProject != current)
            FCbbHisFilter->clear();
        FillAll();
    } else {
        if (changes & (rcProjects | rcFiles))
            FillProjList();
        if (changes & rcFolders)
            FillFolderTree(); // and the file list of its selected node
        else if (changes & rcFiles)
            FillFileList(FTvFiles->currentItem());
        if (changes & rcFiles)
            FillCheckInList();
        if (changes & rcHistory)
            FillHisList(HisFilterPaths());
    }
    WatchRepository();
}

void TFmMain::ShowProjectAfresh()
{
    FTreeProject = nullptr;
    FFilesProject = nullptr;
    FCheckInProject = nullptr;
    FHisProject = nullptr;
    QueueRefill(rcCurrent);
}

void TFmMain::RefreshFromDisk()
{
    if (!FProjects)
        return;
    try {
        FProjects->Refresh();
    } catch (...) {
        // A file caught being replaced, or one that cannot be read: tried again at the next
        // change or activation. The model stays as it was until then.
    }
    WatchRepository();
}

bool TFmMain::StillCurrent(const TProject* project) const
{
    return project && FProjects->Holds(project) && FProjects->Current() == project;
}

void TFmMain::WatchRepository()
{
    if (!FWatcher || !FProjects)
        return;
    const auto name = [](const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); };
    QStringList folders = {name(FProjects->ProgramFolder())};
    if (const TProject* current = FProjects->Current())
        folders << name(current->ProjectFolder());
    FWatcher->Watch(folders);
}

QStringList TFmMain::HisFilterPaths() const
{
    const QString text = FCbbHisFilter->currentText();
    return text.isEmpty() ? QStringList() : TListTexts::FilterPaths(text);
}

// ---------------------------------------------------------------------------------------
// Fills

void TFmMain::FillAll()
{
    FillProjList();
    FillFolderTree(); // with the file list of its selected folder (the top one when new)
    FillCheckInList();
    FillHisList(HisFilterPaths());
}

void TFmMain::FillProjList()
{
    const TListKeeper kept = TListKeeper::Take(FLvProj);
    FLvProj->setUpdatesEnabled(false);
    FLvProj->clear();
    const TProject* current = FProjects->Current();
    const int count = FProjects->Count();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        UpdateProgress(i + 1, count);
        const TProject* p = FProjects->Projects(i);
        auto* row = new QTreeWidgetItem;
        row->setText(0, QString::asprintf(" %d", i + 1));
        row->setText(1, Q(p->Name));
        row->setText(2, TListTexts::DateText(p->CreateTime));
        row->setText(3, TListTexts::DateOrNone(p->LastCheckIn));
        row->setText(4, QString::number(p->FileCount()));
        row->setText(5, QString::number(p->Id));
        TListSorter::SetSortValue(row, 0, i + 1);
        TListSorter::SetSortValue(row, 2, p->CreateTime);
        TListSorter::SetSortValue(row, 3, p->LastCheckIn);
        TListSorter::SetSortValue(row, 4, p->FileCount());
        TListSorter::SetSortValue(row, 5, p->Id);
        row->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        const bool isCurrent = p == current;
        const bool allIn = p->AllCheckedIn();
        const int icon = allIn ? (isCurrent ? TStateImageList::ProjCurrent : TStateImageList::ProjOther)
                               : (isCurrent ? TStateImageList::ProjCurrentPending : TStateImageList::ProjOtherPending);
        row->setIcon(0, TStateImageList::Icon(icon));
        row->setData(0, PayloadRole, p->Id);
        TListKeeper::SetKey(row, QLatin1Char('p') + QString::number(p->Id));
        rows.append(row);
    }
    FLvProj->addTopLevelItems(rows);
    FProjSorter->Apply();
    kept.Restore(FLvProj);
    FLvProj->setUpdatesEnabled(true);
    ScheduleUpdate();
}

void TFmMain::FillFolderTree()
{
    const TProject* current = FProjects->Current();
    // The same project again: its open folders and selected folder stay as they were.
    const bool same = current && current == FTreeProject && FTvFiles->topLevelItemCount() > 0;
    const QString selectedPath = same ? GetNodePath(FTvFiles->currentItem()) : QString();
    const QStringList expanded = same ? TFolderTree::ExpandedPaths(FTvFiles) : QStringList();
    const int vertical = FTvFiles->verticalScrollBar()->value();
    const int horizontal = FTvFiles->horizontalScrollBar()->value();
    FTreeProject = current;
    QTreeWidgetItem* node = nullptr;
    {
        const QSignalBlocker block(FTvFiles);
        FTvFiles->clear();
        QTreeWidgetItem* top = current ? TFolderTree::Load(FTvFiles, current->Folders) : nullptr;
        if (top) {
            if (same) {
                TFolderTree::Expand(FTvFiles, expanded);
                // A folder that is gone leaves the selection on the nearest folder above it.
                node = TFolderTree::NearestNode(FTvFiles, selectedPath);
            } else {
                top->setExpanded(true);
            }
            if (!node)
                node = top;
            FTvFiles->setCurrentItem(node);
            if (same) {
                FTvFiles->verticalScrollBar()->setValue(vertical);
                FTvFiles->horizontalScrollBar()->setValue(horizontal);
            }
        }
    }
    FillFileList(node);
}

void TFmMain::FillFileList(QTreeWidgetItem* node)
{
    const TProject* current = FProjects->Current();
    if (!node)
        node = FTvFiles->topLevelItem(0);
    const QString folderText = GetNodePath(node);
    const bool same = current && current == FFilesProject && folderText == FFilesFolder;
    const TListKeeper kept = same ? TListKeeper::Take(FLvFiles) : TListKeeper();
    FFilesProject = current;
    FFilesFolder = folderText;

    FLvFiles->setUpdatesEnabled(false);
    FFileDetails->Stop(); // before its rows go
    FLvFiles->clear();
    if (!current) {
        FLvFiles->setUpdatesEnabled(true);
        ScheduleUpdate();
        return;
    }
    const std::string folder = folderText.toStdString();
    QList<QTreeWidgetItem*> rows;

    // Folder rows: the child folders, marked when they directly hold a file not checked in.
    for (int c = 0; node && c < node->childCount(); ++c) {
        const QTreeWidgetItem* child = node->child(c);
        const std::string path = folder + child->text(0).toStdString() + '\\';
        const TFolderTotals totals = TRepositoryStatus::FolderTotals(*current, path);
        auto* row = new QTreeWidgetItem;
        row->setText(0, child->text(0));
        row->setText(1, Q(path));
        row->setText(2, totals.Latest == 0 ? QStringLiteral("--- ---") : TListTexts::DateText(totals.Latest));
        row->setText(3, TListTexts::SizeText(totals.TotalSize));
        TListSorter::SetSortValue(row, 2, totals.Latest);
        TListSorter::SetSortValue(row, 3, static_cast<double>(totals.TotalSize));
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        row->setIcon(0, TStateImageList::Icon(totals.Pending > 0 ? TStateImageList::FolderRowPending
                                                                 : TStateImageList::FolderRow));
        row->setData(0, PayloadRole, -1);
        TListKeeper::SetKey(row, QLatin1Char('d') + Q(path));
        rows.append(row);
    }

    // File rows: the files whose folder is this node's. A row answers its cells when they are
    // shown (a long list has tens of thousands). Their time and size are read from the disk;
    // in a long list they are filled a slice at a time, the rows in view first.
    const int count = current->FileCount();
    // Sorted by time or size, every row needs its time and size at once.
    const bool lazy = count > LazyFileRows && FFilesSorter->Column() != 2 && FFilesSorter->Column() != 3;
    std::vector<QTreeWidgetItem*> waiting;
    rows.reserve(rows.size() + count);
    for (int i = 0; i < count; ++i) {
        if (!lazy)
            UpdateProgress(i + 1, count);
        const TpjFile* f = current->Files(i);
        if (f->Folder != folder)
            continue;
        auto* row = new TFileRow(f->FileName, f->Id, FileIcon(f->State));
        if (lazy)
            waiting.push_back(row);
        else
            row->FillDetails();
        rows.append(row);
    }
    FLvFiles->addTopLevelItems(rows);
    FFilesSorter->Apply();
    kept.Restore(FLvFiles);
    FLvFiles->setUpdatesEnabled(true);
    if (lazy)
        FFileDetails->Start(std::move(waiting), [](QTreeWidgetItem* row) {
            if (TFileRow* file = TFileRow::Of(row))
                file->FillDetails();
        });
    ScheduleUpdate();
}

void TFmMain::FinishFileList()
{
    FFileDetails->FinishAll();
}

void TFmMain::FillCheckInList()
{
    FCheckInWaiting = false;
    const TProject* current = FProjects->Current();
    const TListKeeper kept = current && current == FCheckInProject ? TListKeeper::Take(FLvCheckIn) : TListKeeper();
    FCheckInProject = current;
    FLvCheckIn->setUpdatesEnabled(false);
    FLvCheckIn->clear();
    QList<QTreeWidgetItem*> rows;
    if (current) {
        // Checked-out files known unchanged since they were last compared are not read.
        TStatCache cache(FProjects->ProgramFolder() + TStatCache::FileName);
        cache.Load();
        const int count = current->FileCount();
        std::vector<int32_t> ids;
        ids.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            UpdateProgress(i + 1, count);
            const TpjFile* f = current->Files(i);
            ids.push_back(f->Id);
            if (f->State == fsIn)
                continue;
            // The change column follows the repository's one rule (as quarvel-cli status does).
            const TFileStatus status = TRepositoryStatus::Of(*f, &cache);
            auto* row = new QTreeWidgetItem;
            row->setText(0, Q(platform::ExtractFileName(f->FileName)));
            row->setText(1, Q(FileStateName(f->State)));
            row->setText(2, QString::fromLatin1(TRepositoryStatus::ChangeText(status)));
            row->setText(3, TListTexts::DateText(platform::FileTimeOf(f->FileName)));
            row->setText(4, Q(f->FileName));
            // A long path loses its middle in the list: the tool tip shows it whole.
            row->setToolTip(0, Q(f->FileName));
            row->setToolTip(4, Q(f->FileName));
            row->setIcon(0, TStateImageList::Icon(FileIcon(f->State)));
            row->setData(0, PayloadRole, f->Id);
            TListKeeper::SetKey(row, FileKey(f->Id));
            rows.append(row);
        }
        cache.Save(current->Id, std::move(ids));
    }
    FLvCheckIn->addTopLevelItems(rows);
    SortCheckInList();
    kept.Restore(FLvCheckIn);
    FLvCheckIn->setUpdatesEnabled(true);
    ScheduleUpdate();
}

void TFmMain::SortCheckInList()
{
    const int column = FSortColumn;
    const bool descending = FSortDescending;
    // All rows out in one step (one at a time costs a notification each).
    QList<QTreeWidgetItem*> rows = FLvCheckIn->invisibleRootItem()->takeChildren();
    std::stable_sort(rows.begin(), rows.end(), [column, descending](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int c = QString::compare(a->text(column), b->text(column), Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
    FLvCheckIn->addTopLevelItems(rows);
    FLvCheckIn->header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TFmMain::lvCheckInColumnClick(int column)
{
    if (column == FSortColumn)
        FSortDescending = !FSortDescending;
    else
        FSortColumn = column;
    // Taking the rows out to sort them drops their selection: it is given back after.
    const TListKeeper kept = TListKeeper::Take(FLvCheckIn);
    FLvCheckIn->setUpdatesEnabled(false);
    SortCheckInList();
    kept.Restore(FLvCheckIn);
    FLvCheckIn->setUpdatesEnabled(true);
}

void TFmMain::FillHisList(const QStringList& paths)
{
    const QString filter = TListTexts::FilterText(paths);
    int item = FCbbHisFilter->findText(filter);
    if (item < 0) {
        FCbbHisFilter->addItem(filter);
        item = FCbbHisFilter->count() - 1;
    }
    FCbbHisFilter->setCurrentIndex(item);

    const TProject* current = FProjects->Current();
    const bool same = current && current == FHisProject && filter == FHisFilter;
    const TListKeeper kept = same ? TListKeeper::Take(FLvHis) : TListKeeper();
    FHisProject = current;
    FHisFilter = filter;
    FLvHis->setUpdatesEnabled(false);
    FLvHis->clear();
    QList<QTreeWidgetItem*> rows; // oldest first; shown newest on top
    if (current) {
        // The files named by the filter; a path that is no file of the project matches nothing.
        std::unordered_set<int32_t> ids;
        for (const QString& p : paths)
            if (const TpjFile* f = current->FindFileByPath(p.toStdString()))
                ids.insert(f->Id);
        const int count = current->HistoryCount();
        const std::unordered_map<int32_t, QString> labels = TLabelTexts::ByPosition(*current);
        for (int pos = 0; pos < count; ++pos) {
            UpdateProgress(pos + 1, count);
            const TpjHistory* h = current->Histories(pos);
            bool shown = paths.isEmpty();
            for (int r = 0; !shown && r < h->Count(); ++r)
                shown = ids.count(h->Record(r).FileId) > 0;
            if (!shown)
                continue;
            int icon = 0;
            if (pos == 0)
                icon = TStateImageList::HisFirst;
            else if (pos == count - 1)
                icon = TStateImageList::HisLast;
            else
                icon = (rows.size() % 2 == 1) ? TStateImageList::HisLeftStep : TStateImageList::HisRightStep;
            auto* row = new QTreeWidgetItem;
            row->setText(0, QString::number(count - pos));
            row->setText(1, TListTexts::DateText(h->Date));
            TListSorter::SetSortValue(row, 0, count - pos);
            TListSorter::SetSortValue(row, 1, h->Date);
            row->setText(2, TListTexts::JoinRemark(h->Remark));
            if (auto label = labels.find(pos); label != labels.end())
                row->setText(3, label->second);
            row->setIcon(0, TStateImageList::Icon(icon));
            row->setData(0, PayloadRole, pos);
            // A check-in is known by its time and its number of entries, which a reading of
            // the history file again does not change (its position may, after a repair).
            TListKeeper::SetKey(row, QString::asprintf("h%.17g/%d", h->Date, h->Count()));
            rows.append(row);
        }
    }
    std::reverse(rows.begin(), rows.end());
    FLvHis->addTopLevelItems(rows);
    FHisSorter->Apply();
    kept.Restore(FLvHis);
    FLvHis->setUpdatesEnabled(true);
    ScheduleUpdate();
}

void TFmMain::cbbHisFilterChange()
{
    FillHisList(TListTexts::FilterPaths(FCbbHisFilter->currentText()));
    SetActivePage(PageHis);
}

QString TFmMain::GetNodePath(const QTreeWidgetItem* node) const
{
    return TFolderTree::NodePath(node);
}
