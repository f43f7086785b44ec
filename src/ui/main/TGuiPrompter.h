// The repository's questions and messages as the program's message boxes (answered in tests
// through TMessageBox's answerer), and its folder questions as a folder dialog (run through
// TModalRunner, so tests answer it with their dialog hook). An empty caption gives the
// application's title.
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
    // A button captioned "Cancel" or "&Cancel" is also the answer of Escape.
    int AskChoice(const std::string& caption, const std::string& text, TPromptIcon icon,
                  const std::vector<std::string>& buttons, int defaultIndex) override;
    std::string AskFolder(const std::string& caption, const std::string& startFolder) override;

    // The folder dialog's object name.
    static constexpr const char* FolderDialogName = "dlgFolder";
    // The nearest folder at or above path that exists ("/" at worst).
    static std::string ExistingFolderAt(const std::string& path);

private:
    QPointer<QWidget> Owner;
};
