// Turns the signals that ask a process to end (SIGTERM, SIGINT, SIGHUP: log-out, Ctrl+C, a
// closed terminal) into a Qt signal on the GUI thread, so that the main window closes the
// ordinary way and saves its settings.
#pragma once

#include <QObject>

class QSocketNotifier;

class TTermSignals : public QObject {
    Q_OBJECT
public:
    explicit TTermSignals(QObject* parent = nullptr);
    ~TTermSignals() override;

signals:
    void EndRequested();

private:
    QSocketNotifier* Notifier = nullptr;
};
