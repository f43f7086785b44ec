// Single-instance guard: one interactive Quarvel per program folder. A running instance
// listens on a local socket named after its program folder and answers whether it is still
// starting (or running a command verb) or interactive; an interactive one comes forward.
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

    // Asks the instance running on this program folder, if any. Interactive: it was asked to
    // come forward. An instance that connects but does not answer in time counts as starting.
    TOther AskRunning(int timeoutMs = 5000) const;

    // Starts answering for this process (state: starting). False when the socket cannot be made.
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
