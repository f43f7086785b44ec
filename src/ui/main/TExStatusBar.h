// A status bar of panels that can hold child controls (the main window puts its progress
// bar over panel 0). Panels have fixed widths, except panel 0, which takes whatever width
// the others leave free; it is recomputed whenever the bar is resized.
#pragma once

#include <QStatusBar>
#include <QString>
#include <QVector>

class TExStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TExStatusBar(QWidget* parent = nullptr);

    // Nominal widths; the first one only matters until the bar lays its panels out.
    void SetPanelWidths(const QVector<int>& widths);
    int PanelCount() const { return static_cast<int>(Widths.size()); }
    int PanelWidth(int i) const;
    QRect PanelRect(int i) const;

    QString PanelText(int i) const;
    void SetPanelText(int i, const QString& text);

signals:
    // The panels were laid out again (the bar was resized).
    void PanelsResized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();

    QVector<int> Widths;
    QVector<QString> Texts;
};
