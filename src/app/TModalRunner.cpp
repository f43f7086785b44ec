/*
 * Runs every modal dialog through the test hook when one is set, otherwise through the dialog's
 * own exec.
 */
#include "app/TModalRunner.h"

#include "app/TWindowFit.h"

#include <QDialog>

namespace {
TModalRunner::Hook& CurrentHook()
{
    static TModalRunner::Hook hook;
    return hook;
}
} // namespace

int TModalRunner::Exec(QDialog& dialog)
{
    // Done before the hook, so hooked dialogs get the same window flags.
    TWindowFit::UseDialogButtons(&dialog);
    if (CurrentHook())
        return CurrentHook()(dialog);
    return dialog.exec();
}

void TModalRunner::SetHook(Hook hook)
{
    CurrentHook() = std::move(hook);
}

bool TModalRunner::HasHook()
{
    return static_cast<bool>(CurrentHook());
}
