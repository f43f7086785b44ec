// The terminal's answers to questions with buttons of their own, and to folder questions.
#include "cli/TCliPrompter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

const std::vector<std::string> kButtons = {"&Restore", "&Skip", "Re&locate..."};

} // namespace

TEST(CliPrompter, TypedAnswersToAChoice)
{
    struct Case {
        const char* Typed;
        int Index;
    };
    const Case cases[] = {
        {"1", 0},   {"3", 2},    {" 2 ", 1},     {"0", -1},  {"4", -1},       {"2x", -1},
        {"r", -1},  {"res", 0},  {"RELOCATE", 2}, {"rel", 2}, {"s", 1},        {"Skip\r", 1},
        {"x", -1},  {"", -1},    {"relocate...", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TCliPrompter::ParseChoice(c.Typed, kButtons), c.Index) << '"' << c.Typed << '"';
    EXPECT_EQ(TCliPrompter::ButtonText("Re&locate..."), "Relocate...");
    EXPECT_EQ(TCliPrompter::ButtonText("Fish && &Chips&"), "Fish & Chips");
}

TEST(CliPrompter, AnswersWithoutATerminal)
{
    std::ostringstream err;
    // --yes takes the default button, --no closes the question without one.
    EXPECT_EQ(TCliPrompter(TCliPrompter::Answer::Yes, err).AskChoice("", "?", TPromptIcon::Warning, kButtons, 1), 1);
    EXPECT_EQ(TCliPrompter(TCliPrompter::Answer::No, err).AskChoice("", "?", TPromptIcon::Warning, kButtons, 1), -1);
    EXPECT_EQ(err.str(), "");
    // A folder is never asked for: the relocate command is named instead.
    EXPECT_EQ(TCliPrompter(TCliPrompter::Answer::Yes, err).AskFolder("Where?", "/w/proj"), "");
    EXPECT_NE(err.str().find("quarvel-cli relocate \"/w/proj\" NEW-FOLDER"), std::string::npos) << err.str();
}
