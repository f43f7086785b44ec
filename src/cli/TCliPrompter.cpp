/*
 * Stands in for dialog boxes at a terminal: questions, choices and messages are written to Err,
 * and answers are read from std::cin. A preset answer in FAnswer settles questions without reading
 * anything; otherwise a question is asked only when standard input is a terminal, and no terminal
 * or end of input counts as a refusal. TerminalText turns dialog line breaks into terminal ones,
 * while ButtonText and ParseChoice let a typed number or the start of a button's label pick a
 * button.
 */
#include "cli/TCliPrompter.h"

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

// Each '\r', and each "\r\n" pair, becomes one '\n': "a\rb\r\nc" gives "a\nb\nc".
std::string TCliPrompter::TerminalText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool TCliPrompter::AskYesNo(const std::string& caption, const std::string& text, TPromptIcon,
                            bool defaultYes)
{
    // A preset answer is returned without writing anything, whatever defaultYes is.
    if (FAnswer != Answer::Ask)
        return FAnswer == Answer::Yes;
    // Without a terminal on standard input the answer is no, even when defaultYes is true.
    if (!::isatty(STDIN_FILENO))
        return false;
    Err << (caption.empty() ? "" : caption + ": ") << TerminalText(text)
        << (defaultYes ? " [Y/n] " : " [y/N] ") << std::flush;
    std::string line;
    if (!std::getline(std::cin, line))
        return false;
    // A blank line takes the default; otherwise only a first letter of y or Y means yes, so "yes"
    // is yes and "ok" is no.
    if (line.empty())
        return defaultYes;
    return line[0] == 'y' || line[0] == 'Y';
}

void TCliPrompter::ShowError(const std::string& caption, const std::string& text)
{
    Err << (caption.empty() ? "" : caption + ": ") << TerminalText(text) << "\n";
}

void TCliPrompter::ShowInfo(const std::string& caption, const std::string& text)
{
    Err << (caption.empty() ? "" : caption + ": ") << TerminalText(text) << "\n";
}

// Drops the '&' that marks a shortcut letter: "&Save" gives "Save", "A && B" gives "A & B", and a
// trailing '&' disappears.
std::string TCliPrompter::ButtonText(const std::string& caption)
{
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 >= caption.size() || caption[i + 1] != '&')
                continue; // the mark of the next letter
            ++i;          // "&&" is one '&'
        }
        out += caption[i];
    }
    return out;
}

int TCliPrompter::ParseChoice(const std::string& line, const std::vector<std::string>& buttons)
{
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos)
        return -1;
    // Trailing spaces, tabs and a '\r' left by a "\r\n" line end are trimmed as well.
    const std::string answer = line.substr(b, line.find_last_not_of(" \t\r") - b + 1);
    // A leading digit means a 1-based button number that must fill the whole answer: with three
    // buttons "2" gives 1, while "0", "4" and "2x" give -1.
    if (std::isdigit(static_cast<unsigned char>(answer[0]))) {
        char* end = nullptr;
        const long n = std::strtol(answer.c_str(), &end, 10);
        return (*end == '\0' && n >= 1 && n <= static_cast<long>(buttons.size())) ? static_cast<int>(n - 1) : -1;
    }
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string typed = lower(answer);
    int found = -1;
    // Otherwise the answer must be a case-insensitive prefix of a label: with "&Save" and "S&kip",
    // "s" fits both and gives -1, while "sa" gives 0.
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (lower(ButtonText(buttons[i])).compare(0, typed.size(), typed) == 0) {
            if (found >= 0)
                return -1; // fits two buttons
            found = static_cast<int>(i);
        }
    }
    return found;
}

int TCliPrompter::AskChoice(const std::string& caption, const std::string& text, TPromptIcon,
                            const std::vector<std::string>& buttons, int defaultIndex)
{
    // A preset yes takes the default button, not the first one; a preset no, or no terminal, gives
    // -1.
    if (FAnswer == Answer::Yes)
        return defaultIndex;
    if (FAnswer == Answer::No || !::isatty(STDIN_FILENO))
        return -1;
    Err << (caption.empty() ? "" : caption + ": ") << TerminalText(text) << "\n";
    for (size_t i = 0; i < buttons.size(); ++i)
        Err << "  " << (i + 1) << ") " << ButtonText(buttons[i])
            << (static_cast<int>(i) == defaultIndex ? " (Enter)" : "") << "\n";
    // An answer that fits no single button asks again, and only a valid choice, a blank line or
    // end of input ends the loop.
    for (;;) {
        Err << "[1-" << buttons.size() << "] " << std::flush;
        std::string line;
        if (!std::getline(std::cin, line))
            return -1;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            return defaultIndex;
        const int chosen = ParseChoice(line, buttons);
        if (chosen >= 0)
            return chosen;
    }
}

// No folder is read: the hint names the relocate command and an empty string is returned.
std::string TCliPrompter::AskFolder(const std::string& caption, const std::string& startFolder)
{
    Err << (caption.empty() ? "" : TerminalText(caption) + "\n")
        << "To give the folder the files are in now, run: quarvel-cli relocate \"" << startFolder
        << "\" NEW-FOLDER\n";
    return {};
}
