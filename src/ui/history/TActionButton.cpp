/*
 * Mirrors an action's text and enabled state on a button, resyncing on each change, and forwards
 * clicks to the action.
 */
#include "ui/history/TActionButton.h"

#include <QAction>

TActionButton::TActionButton(QAction* action, QWidget* parent)
    : QPushButton(parent), FAction(action)
{
    Sync();
    connect(FAction, &QAction::changed, this, &TActionButton::Sync);
    // The action is the context object, so this connection ends when the action is destroyed.
    connect(this, &QPushButton::clicked, FAction, [this] {
        if (FAction->isEnabled())
            FAction->trigger();
    });
}

void TActionButton::Sync()
{
    setText(FAction->text());
    setEnabled(FAction->isEnabled());
}
