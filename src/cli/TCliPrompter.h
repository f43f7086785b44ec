// The terminal's side of the prompter: questions are answered by --yes or --no, else asked
// on the terminal when standard input is one, else answered No. Messages go to standard error.
#pragma once

#include "platform/TPrompter.h"

#include <ostream>

class TCliPrompter : public TPrompter {
public:
    enum class Answer { Ask, Yes, No };

    TCliPrompter(Answer answer, std::ostream& err) : FAnswer(answer), Err(err) {}

    bool AskYesNo(const std::string& caption, const std::string& text, TPromptIcon icon,
                  bool defaultYes) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    void ShowInfo(const std::string& caption, const std::string& text) override;

    // The message boxes' CR line breaks as terminal lines.
    static std::string TerminalText(const std::string& text);

private:
    Answer FAnswer;
    std::ostream& Err;
};
