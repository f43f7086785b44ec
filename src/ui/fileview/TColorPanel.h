// A panel that shows one colour of a highlighter attribute and reports clicks, so that the
// settings dialog can let the user pick another colour. A colour that is not set is shown
// as the editor's own colour for that role (white background, black text).
#pragma once

#include "ui/editor/THlAttributes.h"

#include <QFrame>

class TColorPanel : public QFrame {
    Q_OBJECT
public:
    // isBackground: which of the editor's colours stands for "not set".
    TColorPanel(bool isBackground, QWidget* parent = nullptr);

    THlColor Value() const { return Colour; }
    void SetValue(THlColor colour);
    // The colour shown.
    QColor ShownColor() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Background;
    THlColor Colour = NoColor;
};
