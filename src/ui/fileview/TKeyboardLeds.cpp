/*
 * Reads the lock key states from LED folders named "*::numlock" or "*::capslock" in a settable
 * folder. A lock counts as on when any such LED's brightness file holds a number above zero.
 */
#include "ui/fileview/TKeyboardLeds.h"

#include <QDir>
#include <QFile>

namespace {
QString& Folder()
{
    static QString folder = QStringLiteral("/sys/class/leds");
    return folder;
}
} // namespace

void TKeyboardLeds::SetFolder(const QString& folder)
{
    Folder() = folder.isEmpty() ? QStringLiteral("/sys/class/leds") : folder;
}

// No matching folder gives false, and a brightness file that can't be opened or doesn't parse as a
// number counts as off.
bool TKeyboardLeds::AnyOn(const char* suffix)
{
    const QDir dir(Folder());
    const QStringList leds = dir.entryList({QStringLiteral("*::") + QLatin1String(suffix)},
                                           QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& led : leds) {
        QFile f(dir.filePath(led + QStringLiteral("/brightness")));
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
}

bool TKeyboardLeds::NumLock()
{
    return AnyOn("numlock");
}

bool TKeyboardLeds::CapsLock()
{
    return AnyOn("capslock");
}
