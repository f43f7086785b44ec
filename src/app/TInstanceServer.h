// The answering side of the single-instance guard. Lives on its own thread so that it can
// answer while the GUI thread is busy (loading the repository, running a command verb).
#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class QLocalServer;

class TInstanceServer : public QObject {
    Q_OBJECT
public:
    // Answers: 'S' starting or running a command verb, 'I' interactive.
    static constexpr char AnswerStarting = 'S';
    static constexpr char AnswerInteractive = 'I';

    explicit TInstanceServer(std::atomic<bool>& interactive);

public slots:
    // Runs on the server's thread. Takes over a socket left by an instance that is gone.
    bool Listen(const QString& name);
    void Close();

signals:
    // Emitted on the server's thread when an interactive instance was asked to come forward.
    void RaiseRequested();

private:
    void OnNewConnection();

    std::atomic<bool>& Interactive;
    QLocalServer* Server = nullptr;
};
