/*
 * Routes every event delivery of the application through Guarded, so an exception thrown by any
 * handler becomes an error box instead of leaving the event loop.
 */
#include "app/TApplication.h"

#include "app/TMessageBox.h"
#include "app/TWindowFit.h"

#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every window, dialog and message box stays on the screen it opens on.
    TWindowFit::Install();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return Guarded([&] { return QApplication::notify(receiver, event); });
}

bool TApplication::Guarded(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (const std::exception& e) {
        // The box is parented on the active window, which can be null; the false returned
        // afterwards reports the event as not handled.
        TMessageBox::Error(QApplication::activeWindow(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TMessageBox::Error(QApplication::activeWindow(), QStringLiteral("Unknown error."));
    }
    return false;
}
