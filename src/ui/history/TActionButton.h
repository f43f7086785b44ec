// A push button bound to an action: it shows the action's text, follows its
// enabled state, and a click triggers the action.
#pragma once

#include <QPushButton>

class QAction;

class TActionButton : public QPushButton {
    Q_OBJECT
public:
    TActionButton(QAction* action, QWidget* parent);

    QAction* Action() const { return FAction; }

private:
    void Sync();

    QAction* FAction;
};
