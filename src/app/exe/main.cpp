// Program entry of the Quarvel desktop program: paths and settings, the single-instance
// guard, then the main window, whose creation is the rest of the start-up.
#include "app/AppGlobals.h"
#include "app/AppTexts.h"
#include "app/TApplication.h"
#include "app/THintDelayStyle.h"
#include "app/TInstanceGuard.h"
#include "app/TMessageBox.h"
#include "app/TTermSignals.h"
#include "ui/main/TCommandVerbs.h"
#include "ui/main/TFmMain.h"
#include "ui/main/TOpenArguments.h"
#include "ui/main/TScriptedUser.h"
#include "ui/main/TStateImageList.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    // 1. Program folder, settings file, repository folder.
    InitAppGlobals();
    // 2. The GUI application.
    TApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(apptext::ShortTitle));
    // Ties the windows to the desktop entry (its icon and name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral(QV_APP_ID));
    QApplication::setWindowIcon(TStateImageList::AppIcon());
    // Tests that run the program as a process answer its boxes and dialogs from a script.
    const auto scriptedUser = TScriptedUser::InstallFromEnvironment();

    // 3. One interactive instance per program folder.
    TInstanceGuard guard(QString::fromStdString(AppPaths().ProgramFolder));
    switch (guard.AskRunning()) {
    case TInstanceGuard::TOther::Interactive:
        return 0; // it came forward; this start ends silently
    case TInstanceGuard::TOther::Starting:
        TMessageBox::Show(nullptr, QStringLiteral("Application is already running."),
                          QString::fromLatin1(apptext::MainTitle), TMsgIcon::Error, mbOK, mbOK);
        return 0;
    case TInstanceGuard::TOther::None:
        break;
    }
    guard.Listen();

    // 4. Hints appear after 100 ms.
    QApplication::setStyle(new THintDelayStyle);

    // 5. The main window; a command verb runs inside its creation and, unless it goes on
    // into the window (History), ends the program: 0, or 1 when the verb failed.
    TFmMain::SetVerbRunner(&TCommandVerbs::RunGuarded);
    TFmMain window(QApplication::arguments().mid(1));
    if (window.Terminated())
        return TCommandVerbs::ExitCode();
    // Asked to end from outside (log-out, Ctrl+C): close every window as the user would, an
    // open box or dialog first (it gives its cancelling answer): closing only the main window
    // would leave the program running behind a box that nobody answers. A window that asks
    // about unsaved work keeps the program open. Set up before the window shows, so that no
    // such request can end the program unsaved.
    TTermSignals endSignals;
    QObject::connect(&endSignals, &TTermSignals::EndRequested, &window, [] { QApplication::closeAllWindows(); });

    QObject::connect(&guard, &TInstanceGuard::RaiseRequested, &window, &TFmMain::BringToFront);
    guard.SetInteractive(true);
    window.show();
    // Files handed over by the desktop ("open with") open in the file viewer.
    TOpenArguments::Open(TOpenArguments::Files(QApplication::arguments().mid(1), QDir::currentPath()),
                         &window);

    // 6. The message loop, until the main window closes.
    return app.exec();
}
