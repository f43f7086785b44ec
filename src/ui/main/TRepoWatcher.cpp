/*
 * Keeps a folder watcher's folders in step with the list last given to Watch, and turns each
 * folder change, and each Poke, into a restart of one single-shot timer. A burst of changes
 * therefore ends in one call of the check, once PauseMs pass without another change. When the
 * timer runs out while Busy is true, the timer is started again instead of running the check.
 */
#include "ui/main/TRepoWatcher.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QThread>
#include <QTimer>

TRepoWatcher::TRepoWatcher(std::function<void()> check, QObject* parent)
    : QObject(parent), FCheck(std::move(check)), FWatcher(new QFileSystemWatcher(this)), FTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("RepoWatcher"));
    FTimer->setSingleShot(true);
    FTimer->setInterval(PauseMs);
    connect(FTimer, &QTimer::timeout, this, &TRepoWatcher::Elapsed);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TRepoWatcher::Poke);
}

// Paths are compared after cleanPath, so "a/b/" and "a/b" are one folder. Each folder already
// watched is taken out of wanted, so only the folders still to add are left in it.
void TRepoWatcher::Watch(const QStringList& folders)
{
    QSet<QString> wanted;
    for (const QString& folder : folders)
        if (!folder.isEmpty())
            wanted.insert(QDir::cleanPath(folder));
    const QStringList watched = FWatcher->directories();
    QStringList gone;
    for (const QString& folder : watched)
        if (!wanted.remove(QDir::cleanPath(folder)))
            gone << folder;
    if (!gone.isEmpty())
        FWatcher->removePaths(gone);
    QStringList added;
    for (const QString& folder : wanted)
        if (QFileInfo(folder).isDir())
            added << folder;
    if (!added.isEmpty())
        FWatcher->addPaths(added);
}

QStringList TRepoWatcher::Watched() const
{
    return FWatcher->directories();
}

void TRepoWatcher::Poke()
{
    FTimer->start();
}

bool TRepoWatcher::Pending() const
{
    return FTimer->isActive();
}

bool TRepoWatcher::Busy()
{
    // The program's own loop is the first level; a second one is a dialog's, a drag's or a
    // command's that waits.
    return QApplication::activeModalWidget() || QApplication::activePopupWidget()
           || QThread::currentThread()->loopLevel() > 1;
}

void TRepoWatcher::Elapsed()
{
    if (Busy()) {
        FTimer->start(); // again after the pause, until the window is free
        return;
    }
    FCheck();
}
