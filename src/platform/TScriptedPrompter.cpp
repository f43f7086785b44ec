#include "platform/TScriptedPrompter.h"

bool TScriptedPrompter::AskYesNo(const std::string& caption, const std::string& text,
                                 TPromptIcon icon, bool defaultYes)
{
    bool answer = defaultYes;
    if (!FAnswers.empty()) {
        answer = FAnswers.front();
        FAnswers.pop_front();
    }
    FLog.push_back({TEntry::TKind::Question, caption, text, icon, defaultYes, answer});
    return answer;
}

void TScriptedPrompter::ShowError(const std::string& caption, const std::string& text)
{
    FLog.push_back({TEntry::TKind::Error, caption, text, TPromptIcon::Error, false, false});
}

void TScriptedPrompter::ShowInfo(const std::string& caption, const std::string& text)
{
    FLog.push_back({TEntry::TKind::Info, caption, text, TPromptIcon::Information, false, false});
}
