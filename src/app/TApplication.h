// The GUI application object of the program. An error that escapes a command (a file that
// cannot be read, say) is shown in an error box and the program goes on, instead of ending
// the process from inside the event loop.
#pragma once

#include <QApplication>

#include <functional>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs deliver; an exception it throws is shown as an error box (false is returned).
    static bool Guarded(const std::function<bool()>& deliver);
};
