// How the core asks and tells the user: the GUI implements it with message boxes, the
// tests with scripted answers. The core never shows a window itself.
#pragma once

#include <string>
#include <vector>

enum class TPromptIcon { None, Question, Warning, Error, Information };

class TPrompter {
public:
    virtual ~TPrompter() = default;

    // A question with Yes and No buttons. An empty caption means the box has no caption
    // text of its own. Returns true for Yes.
    virtual bool AskYesNo(const std::string& caption, const std::string& text,
                          TPromptIcon icon, bool defaultYes) = 0;
    // An error box with an OK button.
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;
    // An information box with an OK button.
    virtual void ShowInfo(const std::string& caption, const std::string& text) = 0;
    // A question with buttons of its own, in the order given; defaultIndex is the button
    // that Enter presses. Returns the index of the button pressed, -1 when the question was
    // closed without one (or could not be asked).
    virtual int AskChoice(const std::string& caption, const std::string& text, TPromptIcon icon,
                          const std::vector<std::string>& buttons, int defaultIndex) = 0;
    // Asks for an existing folder, starting the search at startFolder (or the nearest
    // folder above it that exists). Returns the folder chosen, "" when none was.
    virtual std::string AskFolder(const std::string& caption, const std::string& startFolder) = 0;
};
