/*
 * Answers each question from its own queue, so yes/no answers, choices and folders are used up
 * independently of how their queuing calls were interleaved. Each call appends one TEntry to the
 * log.
 */
#include "platform/TScriptedPrompter.h"

bool TScriptedPrompter::AskYesNo(const std::string& caption, const std::string& text,
                                 TPromptIcon icon, bool defaultYes)
{
    // Without a queued answer, the box's own default is taken.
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

int TScriptedPrompter::AskChoice(const std::string& caption, const std::string& text,
                                 TPromptIcon icon, const std::vector<std::string>& buttons,
                                 int defaultIndex)
{
    int answer = defaultIndex;
    if (!FChoices.empty()) {
        // The queued index is returned as it is, without checking it against the buttons.
        answer = FChoices.front();
        FChoices.pop_front();
    }
    TEntry entry{TEntry::TKind::Choice, caption, text, icon, false, false};
    entry.Buttons = buttons;
    entry.DefaultIndex = defaultIndex;
    entry.Choice = answer;
    FLog.push_back(entry);
    return answer;
}

std::string TScriptedPrompter::AskFolder(const std::string& caption, const std::string& startFolder)
{
    // An empty queue gives "", the answer of a cancelled folder question.
    std::string answer;
    if (!FFolders.empty()) {
        answer = FFolders.front();
        FFolders.pop_front();
    }
    // The start folder is logged in Text.
    TEntry entry{TEntry::TKind::Folder, caption, startFolder, TPromptIcon::None, false, false};
    entry.Folder = answer;
    FLog.push_back(entry);
    return answer;
}
