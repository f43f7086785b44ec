// The filter between the open dialog's file system model and its views: while hiding is on,
// rows whose full path is in the exclusion list (compared exactly: paths that differ only in
// letter case are two files) are left out, in whatever folder the dialog shows. The files
// themselves are untouched.
#pragma once

#include <QSet>
#include <QSortFilterProxyModel>
#include <QStringList>

class TExcludeFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TExcludeFilterModel(QObject* parent = nullptr);

    void SetExcluded(const QStringList& paths);
    void SetHiding(bool hiding);
    bool Hiding() const { return FHiding; }
    bool IsExcluded(const QString& path) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QSet<QString> FExcluded; // full paths
    bool FHiding = false;
};
