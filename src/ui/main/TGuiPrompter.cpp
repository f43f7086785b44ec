#include "ui/main/TGuiPrompter.h"

#include "app/TMessageBox.h"

namespace {

TMsgIcon ToIcon(TPromptIcon icon)
{
    switch (icon) {
    case TPromptIcon::Question: return TMsgIcon::Question;
    case TPromptIcon::Warning: return TMsgIcon::Warning;
    case TPromptIcon::Error: return TMsgIcon::Error;
    case TPromptIcon::Information: return TMsgIcon::Information;
    case TPromptIcon::None: break;
    }
    return TMsgIcon::None;
}

} // namespace

bool TGuiPrompter::AskYesNo(const std::string& caption, const std::string& text, TPromptIcon icon,
                            bool defaultYes)
{
    return TMessageBox::Show(Owner, QString::fromStdString(text), QString::fromStdString(caption),
                             ToIcon(icon), mbYes | mbNo, defaultYes ? mbYes : mbNo)
           == mbYes;
}

void TGuiPrompter::ShowError(const std::string& caption, const std::string& text)
{
    TMessageBox::Show(Owner, QString::fromStdString(text), QString::fromStdString(caption),
                      TMsgIcon::Error, mbOK, mbOK);
}

void TGuiPrompter::ShowInfo(const std::string& caption, const std::string& text)
{
    TMessageBox::Show(Owner, QString::fromStdString(text), QString::fromStdString(caption),
                      TMsgIcon::Information, mbOK, mbOK);
}
