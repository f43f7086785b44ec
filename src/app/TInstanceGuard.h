// Single-instance guard: one interactive Quarvel per program folder. A running instance
// listens on a local socket named after its program folder and answers whether it is still
// starting (or running a command verb) or interactive; an interactive one comes forward.
// The socket lies in a folder that only this user can write to, so that nobody else can
// take its name first.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class QThread;
class TInstanceServer;

class TInstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class TOther { None, Interactive, Starting };

    explicit TInstanceGuard(const QString& programFolder, QObject* parent = nullptr);
    ~TInstanceGuard() override;

    // The socket name for a program folder: per user, per folder.
    static QString ServerName(const QString& programFolder);
    // The folder for the sockets: $XDG_RUNTIME_DIR when it is this user's own folder that
    // nobody else may enter, else <temporary folder>/quarvel-<uid>, made when missing and
    // used only when it too is such a folder (not a link). Empty when neither is.
    static QString SocketFolder();
    // SocketFolder() + "/" + ServerName(); empty without a socket folder.
    static QString SocketPath(const QString& programFolder);

    // Asks the instance running on this program folder, if any. Interactive: it was asked to
    // come forward. An instance that connects but does not answer in time counts as starting.
    TOther AskRunning(int timeoutMs = 5000) const;

    // Starts answering for this process (state: starting). False when the socket cannot be
    // made (the program then runs without the guard).
    bool Listen();
    void SetInteractive(bool interactive);
    bool IsInteractive() const { return Interactive.load(); }

signals:
    // Delivered on the GUI thread: another start asked this interactive instance to come forward.
    void RaiseRequested();

private:
    QString Name;
    std::atomic<bool> Interactive{false};
    QThread* Thread = nullptr;
    TInstanceServer* Server = nullptr;
};
