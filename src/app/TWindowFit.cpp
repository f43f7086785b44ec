/*
 * Keeps top-level windows on their screen. Install puts one application-wide event filter in
 * place, and each Show of a window that does not place itself goes through FitToScreen.
 * FitToScreen shrinks the frame and moves it within the screen's available area, with Fit doing
 * the arithmetic. UseDialogButtons is separate: it sets a dialog's title-bar buttons before the
 * dialog is shown.
 */
#include "app/TWindowFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect TWindowFit::Fit(const QRect& wanted, const QRect& available)
{
    // No usable area: the wanted rectangle stays as it is.
    if (available.isEmpty())
        return wanted;
    // Size first, at least 1 so the position range below never inverts.
    const int w = std::clamp(wanted.width(), 1, available.width());
    const int h = std::clamp(wanted.height(), 1, available.height());
    // Example: an area 1920 wide at x 0 and a window 400 wide at x 1800 gives a width of 400 and x
    // clamped to 1520.
    const int x = std::clamp(wanted.x(), available.left(), available.right() + 1 - w);
    const int y = std::clamp(wanted.y(), available.top(), available.bottom() + 1 - h);
    return QRect(x, y, w, h);
}

void TWindowFit::FitToScreen(QWidget* window)
{
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen())
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // The frame's borders, as far as the window system has told them.
    const QMargins border(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                          frame.bottom() - inner.bottom());
    const QRect fitted = Fit(frame, screen->availableGeometry());
    // Already within the area: nothing is resized or moved.
    if (fitted == frame)
        return;
    // fitted is a frame rectangle; removing the borders gives the client size that resize expects.
    const QSize size = fitted.marginsRemoved(border).size();
    if (size != inner.size()) {
        // A window that cannot be made that small keeps its smallest size.
        const QSize smallest = window->minimumSize();
        window->resize(std::max(size.width(), smallest.width()), std::max(size.height(), smallest.height()));
    }
    // For a top-level window, move places the frame, so fitted's corner is used as it is.
    window->move(fitted.topLeft());
}

void TWindowFit::UseDialogButtons(QWidget* dialog)
{
    // Only a hidden dialog is changed, since setWindowFlags hides a visible widget.
    if (!dialog || dialog->isVisible())
        return;
    Qt::WindowFlags flags = dialog->windowFlags();
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    flags &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint);
    // Skipped when nothing changes, because setting flags makes the window anew.
    if (flags != dialog->windowFlags())
        dialog->setWindowFlags(flags);
}

void TWindowFit::Install()
{
    // The static pointer makes Install run once; qApp owns the filter.
    static TWindowFit* fitter = nullptr;
    if (fitter || !qApp)
        return;
    fitter = new TWindowFit(qApp);
    qApp->installEventFilter(fitter);
}

bool TWindowFit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        // Menus, tool tips and the like place themselves.
        if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen)
            FitToScreen(widget);
    }
    // The event is always passed on; the filter only adjusts geometry.
    return QObject::eventFilter(watched, event);
}
