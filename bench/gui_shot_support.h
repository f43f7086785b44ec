// Helpers shared by the picture programs: write a fixture file, let the event loop run, and save
// a widget as an image.
#pragma once

#include "platform/FileHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <string>

inline void WriteFile(const std::string& path, const std::string& content)
{
    platform::SetReadOnly(path, false);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Runs the event loop for about ms milliseconds so that deferred fills and paints happen.
inline void Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Saves a picture of the widget and says whether it was written.
inline bool Save(QWidget* w, const QString& path)
{
    const bool ok = w && w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.toLocal8Bit().constData());
    return ok;
}
