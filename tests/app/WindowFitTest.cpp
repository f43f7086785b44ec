// Windows stay on the screen they open on, at every scale factor: the free area of a screen
// is given in device-independent pixels, so a screen of W x H pixels at scale s offers
// W/s x H/s of them.
#include "app/TWindowFit.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// The free area of a screen of that many pixels at a scale factor, less a panel of 32
// pixels (scaled) at the top.
QRect FreeArea(int width, int height, double scale)
{
    const int panel = static_cast<int>(32 / scale);
    return QRect(0, panel, static_cast<int>(width / scale), static_cast<int>(height / scale) - panel);
}

TEST(WindowFit, TableOfScreensAndScaleFactors)
{
    struct TCase {
        const char* What;
        int ScreenW, ScreenH;
        double Scale;
        QRect Wanted;
        QRect Expected;
    };
    const TCase cases[] = {
        {"fits as it is", 1920, 1080, 1.0, QRect(100, 100, 692, 468), QRect(100, 100, 692, 468)},
        {"saved at scale 1, shown at 2: moved back", 1920, 1080, 2.0, QRect(1200, 600, 692, 468),
         QRect(268, 72, 692, 468)},
        {"larger than the screen at 2: cut to it", 1920, 1080, 2.0, QRect(0, 0, 1600, 1000), QRect(0, 16, 960, 524)},
        {"at 1.5 on a small laptop screen", 1366, 768, 1.5, QRect(-300, -50, 800, 600), QRect(0, 21, 800, 491)},
        {"left and above the screen", 1920, 1080, 1.0, QRect(-5000, -5000, 300, 200), QRect(0, 32, 300, 200)},
        {"past the right and bottom", 1366, 768, 1.0, QRect(1300, 700, 400, 300), QRect(966, 468, 400, 300)},
        {"a second screen to the right", 0, 0, 1.0, QRect(100, 100, 400, 300), QRect(1920, 100, 400, 300)},
    };
    for (const TCase& c : cases) {
        const QRect area = c.ScreenW ? FreeArea(c.ScreenW, c.ScreenH, c.Scale) : QRect(1920, 0, 1280, 1024);
        const QRect fitted = TWindowFit::Fit(c.Wanted, area);
        EXPECT_EQ(fitted, c.Expected) << c.What;
        EXPECT_TRUE(area.contains(fitted)) << c.What;
    }
}

TEST(WindowFit, AShownDialogIsFittedToItsScreenAndHasOnlyACloseButton)
{
    TWindowFit::Install();
    QDialog dialog;
    const QRect area = dialog.screen()->availableGeometry();
    dialog.resize(area.width() * 3, area.height() * 2);
    dialog.move(area.right() + 500, area.bottom() + 500);
    TWindowFit::UseDialogButtons(&dialog);
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(dialog.frameGeometry())) << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    dialog.hide();
}

} // namespace
