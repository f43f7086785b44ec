/*
 * Filters a QFileSystemModel's rows for its views. While hiding is on, it drops file rows whose
 * full path is in the excluded set. Folders and other source models always pass.
 */
#include "ui/main/TExcludeFilterModel.h"

#include <QFileSystemModel>

TExcludeFilterModel::TExcludeFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void TExcludeFilterModel::SetExcluded(const QStringList& paths)
{
    FExcluded.clear();
    for (const QString& p : paths)
        FExcluded.insert(p);
    // While hiding is off, every row passes anyway, so the new list needs no new filtering.
    if (FHiding)
        invalidateFilter();
}

void TExcludeFilterModel::SetHiding(bool hiding)
{
    if (FHiding == hiding)
        return;
    FHiding = hiding;
    invalidateFilter();
}

bool TExcludeFilterModel::IsExcluded(const QString& path) const
{
    return FExcluded.contains(path);
}

bool TExcludeFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!FHiding || FExcluded.isEmpty())
        return true;
    const auto* fs = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!fs)
        return true;
    const QModelIndex index = fs->index(sourceRow, 0, sourceParent);
    // Folders are never hidden, even if their path is in the list.
    if (fs->isDir(index))
        return true;
    return !IsExcluded(fs->filePath(index));
}
