// The terminal's side of the prompter: questions are answered by --yes or --no, else asked
// on the terminal when standard input is one, else answered No. Messages go to standard error.
// A question with buttons of its own takes its default button for --yes and is closed
// without an answer for --no (or without a terminal). A folder is never asked for: the
// relocate command gives it.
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
    int AskChoice(const std::string& caption, const std::string& text, TPromptIcon icon,
                  const std::vector<std::string>& buttons, int defaultIndex) override;
    std::string AskFolder(const std::string& caption, const std::string& startFolder) override;

    // The message boxes' CR line breaks as terminal lines.
    static std::string TerminalText(const std::string& text);
    // A button's caption without its '&' marks.
    static std::string ButtonText(const std::string& caption);
    // The answer typed to a choice: a button's number (1 for the first) or the beginning of
    // its caption (letter case ignored; it must fit one button only). -1 when it names none.
    static int ParseChoice(const std::string& line, const std::vector<std::string>& buttons);

private:
    Answer FAnswer;
    std::ostream& Err;
};
