// Runs the program's modal dialogs. Tests install a hook that fills in and answers a dialog
// instead of showing it; without one the dialog runs its own event loop.
#pragma once

#include <functional>

class QDialog;

class TModalRunner {
public:
    // Returns the dialog's result (QDialog::Accepted or QDialog::Rejected). The hook may call
    // the dialog's own accept() (which can refuse and keep it open): the result is then what
    // the dialog settled on.
    using Hook = std::function<int(QDialog&)>;

    static int Exec(QDialog& dialog);
    static void SetHook(Hook hook);
    static bool HasHook();
};
