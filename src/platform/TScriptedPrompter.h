// A prompter for tests: answers questions from a queue (the default answer when the queue
// is empty) and records everything it was asked and shown.
#pragma once

#include "platform/TPrompter.h"

#include <deque>
#include <vector>

class TScriptedPrompter : public TPrompter {
public:
    struct TEntry {
        enum class TKind { Question, Error, Info } Kind;
        std::string Caption;
        std::string Text;
        TPromptIcon Icon;
        bool DefaultYes;
        bool Answer;
    };

    // Queues the answers of the next questions (true = Yes).
    void Answer(bool yes) { FAnswers.push_back(yes); }

    bool AskYesNo(const std::string& caption, const std::string& text, TPromptIcon icon,
                  bool defaultYes) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    void ShowInfo(const std::string& caption, const std::string& text) override;

    const std::vector<TEntry>& Log() const { return FLog; }
    size_t PendingAnswers() const { return FAnswers.size(); }
    void ClearLog() { FLog.clear(); }

private:
    std::deque<bool> FAnswers;
    std::vector<TEntry> FLog;
};
