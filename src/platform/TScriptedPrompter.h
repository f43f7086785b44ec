// A prompter for tests: answers questions from queues (the default answer when a queue is
// empty; no folder for a folder question) and records everything it was asked and shown.
#pragma once

#include "platform/TPrompter.h"

#include <deque>
#include <vector>

class TScriptedPrompter : public TPrompter {
public:
    struct TEntry {
        enum class TKind { Question, Error, Info, Choice, Folder } Kind;
        std::string Caption;
        std::string Text;       // for a folder question: the start folder
        TPromptIcon Icon;
        bool DefaultYes;
        bool Answer;
        std::vector<std::string> Buttons{}; // of a choice
        int DefaultIndex = -1;              // of a choice
        int Choice = -1;                    // the button pressed in a choice
        std::string Folder{};               // the answer of a folder question
    };

    // Queues the answers of the next questions (true = Yes).
    void Answer(bool yes) { FAnswers.push_back(yes); }
    // Queues the buttons pressed in the next choices (-1: closed without a button).
    void Choose(int index) { FChoices.push_back(index); }
    // Queues the answers of the next folder questions ("" : cancelled).
    void AnswerFolder(const std::string& folder) { FFolders.push_back(folder); }

    bool AskYesNo(const std::string& caption, const std::string& text, TPromptIcon icon,
                  bool defaultYes) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    void ShowInfo(const std::string& caption, const std::string& text) override;
    int AskChoice(const std::string& caption, const std::string& text, TPromptIcon icon,
                  const std::vector<std::string>& buttons, int defaultIndex) override;
    std::string AskFolder(const std::string& caption, const std::string& startFolder) override;

    const std::vector<TEntry>& Log() const { return FLog; }
    size_t PendingAnswers() const { return FAnswers.size() + FChoices.size() + FFolders.size(); }
    void ClearLog() { FLog.clear(); }

private:
    std::deque<bool> FAnswers;
    std::deque<int> FChoices;
    std::deque<std::string> FFolders;
    std::vector<TEntry> FLog;
};
