// Helpers of the difference viewer tests: a font of a given row height, synthetic input
// events, and a temporary program folder for the settings file.
#pragma once

#include "app/AppGlobals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace dvtest {

// A font whose row height (character height + external leading) is exactly h pixels.
inline QFont FontOfRowHeight(int h)
{
    for (int px = 4; px < 4 * h; ++px) {
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        if (fm.height() + std::max(0, fm.leading()) == h)
            return f;
    }
    ADD_FAILURE() << "no font with a row height of " << h;
    return QFont();
}

inline void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
}

inline void Press(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, button, mods);
    QApplication::sendEvent(w, &e);
    QMouseEvent r(QEvent::MouseButtonRelease, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, Qt::NoButton, mods);
    QApplication::sendEvent(w, &r);
}

inline void PressOnly(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void MoveHeld(QWidget* w, QPoint pos)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void Wheel(QWidget* w, int deltaY, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, deltaY), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

inline std::vector<std::string> Lines(std::initializer_list<const char*> l)
{
    return std::vector<std::string>(l.begin(), l.end());
}

inline std::vector<std::string> Numbered(int n, const char* prefix = "line ")
{
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(prefix + std::to_string(i));
    return v;
}

// Waits (processing events) until a window's comparison on its worker thread is done.
template <typename TViewer>
bool WaitCompared(TViewer* w, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (w && w->Comparing() && clock.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return w && !w->Comparing();
}

// Every test gets its own program folder (and so its own Quarvel.ini).
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        InitAppGlobals(Dir.path().toStdString() + "/");
    }
    std::string Path(const std::string& name) const { return Dir.path().toStdString() + "/" + name; }
    QTemporaryDir Dir;
};

} // namespace dvtest
