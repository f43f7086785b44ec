// The repository's questions and messages as the program's message boxes (answered in tests
// through TMessageBox's answerer). An empty caption gives the application's title.
#pragma once

#include "platform/TPrompter.h"

#include <QPointer>
#include <QWidget>

class TGuiPrompter : public TPrompter {
public:
    explicit TGuiPrompter(QWidget* owner = nullptr) : Owner(owner) {}

    void SetOwner(QWidget* owner) { Owner = owner; }

    bool AskYesNo(const std::string& caption, const std::string& text, TPromptIcon icon,
                  bool defaultYes) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    void ShowInfo(const std::string& caption, const std::string& text) override;

private:
    QPointer<QWidget> Owner;
};
