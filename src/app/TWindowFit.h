// Keeps every window of the program on the screen it opens on: a window larger than the
// screen's free area is cut to it, and one that reaches past an edge is moved back, whatever
// the scale factor (the areas are in device-independent pixels). Dialogs carry only a close
// button in their title bar.
#pragma once

#include <QObject>
#include <QRect>

class QWidget;

class TWindowFit : public QObject {
    Q_OBJECT
public:
    // The rectangle of a window (frame included) that wants `wanted`, on a screen whose free
    // area is `available`: as large as it wants up to that area, moved as little as needed
    // to lie inside it.
    static QRect Fit(const QRect& wanted, const QRect& available);

    // Fits a top-level window to the free area of its screen (the primary screen when it
    // has none yet).
    static void FitToScreen(QWidget* window);

    // A dialog's title bar: title and close button, no minimise or maximise button. Only
    // before the dialog is shown; a shown dialog is left as it is.
    static void UseDialogButtons(QWidget* dialog);

    // Installs one fitter on the application: every top-level window is fitted when it is
    // shown.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TWindowFit(QObject* parent) : QObject(parent) {}
};
