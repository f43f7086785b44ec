#include "cli/TCliPrompter.h"

#include <iostream>
#include <string>

#include <unistd.h>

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
    if (FAnswer != Answer::Ask)
        return FAnswer == Answer::Yes;
    if (!::isatty(STDIN_FILENO))
        return false;
    Err << (caption.empty() ? "" : caption + ": ") << TerminalText(text)
        << (defaultYes ? " [Y/n] " : " [y/N] ") << std::flush;
    std::string line;
    if (!std::getline(std::cin, line))
        return false;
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
