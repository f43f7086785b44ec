// Notices when the repository may have been changed by another process (quarvel-cli, a
// command verb, another start of the program) and asks for it to be read again. The program
// folder is watched as a folder, since the catalogue and the generation file are replaced by
// renames, and so is the current project's folder of the repository, which holds its
// history file. Changes that come in a burst are taken as one after a short pause. While a
// modal window, a pop-up menu or a nested event loop runs (a command waiting for the user,
// holding pointers into the model) the check waits until it has ended.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QFileSystemWatcher;
class QTimer;

class TRepoWatcher : public QObject {
    Q_OBJECT
public:
    // The pause after the last change before the check runs (ms).
    static constexpr int PauseMs = 150;

    TRepoWatcher(std::function<void()> check, QObject* parent);

    // The folders to watch from now on; folders that do not exist (yet) are tried again at
    // the next call.
    void Watch(const QStringList& folders);
    QStringList Watched() const;
    // Something may have changed (a watched folder changed, the window was activated, or a
    // watch may have been lost): the check runs after the pause.
    void Poke();
    bool Pending() const;
    // True while the check has to wait.
    static bool Busy();

private:
    void Elapsed();

    std::function<void()> FCheck;
    QFileSystemWatcher* FWatcher;
    QTimer* FTimer;
};
