// A plain drawing surface whose painting and mouse handling are given by its owner window:
// the guide bar and the two detail lines of the difference viewer.
#pragma once

#include <QWidget>

#include <functional>

class QPainter;

class TPaintBox : public QWidget {
    Q_OBJECT

public:
    explicit TPaintBox(QWidget* parent = nullptr);

    // (painter, exposed rectangle): only the exposed part needs drawing.
    std::function<void(TPaintBox& sender, QPainter& canvas, const QRect& exposed)> OnPaint;
    std::function<void(TPaintBox& sender, QMouseEvent& event)> OnMouseDown;
    std::function<void(TPaintBox& sender, QMouseEvent& event)> OnMouseMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
