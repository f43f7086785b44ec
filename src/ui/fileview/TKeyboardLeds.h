// The Num Lock and Caps Lock states, read from the keyboard LEDs the kernel exposes under
// /sys/class/leds (the X server and the console keep them in step with the lock keys). Where
// no keyboard LED is visible (a remote or virtual display) both read as off.
#pragma once

#include <QString>

class TKeyboardLeds {
public:
    static bool NumLock();
    static bool CapsLock();

    // The folder searched, for tests; empty restores /sys/class/leds.
    static void SetFolder(const QString& folder);

private:
    static bool AnyOn(const char* suffix);
};
