/*
 * Checks how the command line is split into a verb and its argument, how a project's key is
 * formed, and how the IDE's menu file and the key store are rewritten to point at this program.
 * The association tests each work in a fresh folder under /tmp made by the fixture, holding a menu
 * file and a key-store file, and remove it in TearDown. Associate is expected to rewrite the
 * menu's command lines, then record the menu's path under Key3 when that key exists, else under
 * Key2, reporting failure when either step fails.
 */
#include "app/TCommandLine.h"
#include "app/TKeilAssociation.h"
#include "platform/TKeyStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The verb is matched without regard to case and after trimming spaces, also those between the
// slash and the word ("/ History " is History), but a space inside the word makes it Unknown. The
// arguments before it are joined by one space: "/home/u/My" and "Work/main.c" give "/home/u/My
// Work/main.c". A lone argument gives None with an empty argument, even one starting with a slash.
TEST(CommandLine, VerbIsTheLastArgumentWithASingleLeadingSlash)
{
    struct Case {
        std::vector<std::string> Args;
        TVerb Verb;
        std::string Argument;
    };
    const Case cases[] = {
        {{}, TVerb::None, ""},
        {{"/home/u/main.c"}, TVerb::None, ""},
        {{"/home/u/main.c", "/CheckInFile"}, TVerb::CheckInFile, "/home/u/main.c"},
        {{"/home/u/main.c", "/checkinfile"}, TVerb::CheckInFile, "/home/u/main.c"},
        {{"/home/u/My Work/main.c", "/CheckOutFile"}, TVerb::CheckOutFile, "/home/u/My Work/main.c"},
        {{"/home/u/My", "Work/main.c", "/ShowDiff"}, TVerb::ShowDiff, "/home/u/My Work/main.c"},
        {{"/home/u/main.c", "/CheckIn File"}, TVerb::Unknown, "/home/u/main.c"},
        {{"/home/u/main.c", "/Bogus"}, TVerb::Unknown, "/home/u/main.c"},
        {{"/home/u/a.c|/home/u/p.uv2", "/AddFile"}, TVerb::AddFile, "/home/u/a.c|/home/u/p.uv2"},
        {{"  /home/u/p.uv2 ", "/ History "}, TVerb::History, "/home/u/p.uv2"},
        {{"/p.uv2", "/UNCHECKOUTALL"}, TVerb::UnCheckOutAll, "/p.uv2"},
    };
    for (const auto& c : cases) {
        TCommandLine cl = TCommandLine::Parse(c.Args);
        // The streamed last argument names the failing case; the empty list has none to show.
        EXPECT_EQ(cl.Verb, c.Verb) << (c.Args.empty() ? "" : c.Args.back());
        EXPECT_EQ(cl.Argument, c.Argument);
    }
}

TEST(CommandLine, ProjectKey)
{
    // The key is the file-name part, then the whole path in brackets with backslashes turned into
    // slashes; with a drive and no separator, as in "C:Blinky.Uv2", the name is what follows the
    // colon.
    EXPECT_EQ(TCommandLine::ProjectKey("C:\\Work\\Blinky\\Blinky.Uv2"), "Blinky.Uv2 [C:/Work/Blinky/Blinky.Uv2]");
    EXPECT_EQ(TCommandLine::ProjectKey("/home/u/Blinky/Blinky.uvproj"), "Blinky.uvproj [/home/u/Blinky/Blinky.uvproj]");
    EXPECT_EQ(TCommandLine::ProjectKey("C:Blinky.Uv2"), "Blinky.Uv2 [C:Blinky.Uv2]");
}

class Association : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qv-assoc-XXXXXX";
        // mkdtemp replaces the X's inside tmpl and returns it, so Dir copies the name before tmpl
        // goes out of scope.
        Dir = mkdtemp(tmpl);
        Menu = Dir + "/Quarvel.SVCS";
        Keys = Dir + "/registry";
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::string Read(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string Dir, Menu, Keys;
};

TEST_F(Association, RewritesOnlyCommandLinesAndIsRepeatable)
{
    // Only lines beginning "Command=" or "Run Command=" get the program path; "command=keep me"
    // shows the match is case-sensitive, and the Args line and the CRLF endings stay.
    std::ofstream(Menu, std::ios::binary)
        << "[Check In File]\r\nCommand=C:\\old\\Quarvel.exe\r\nArgs=#F /CheckInFile\r\n"
           "Run Command=old\r\ncommand=keep me\r\n";
    TKeyStore store(Keys);
    store.CreateKey(TKeilAssociation::Key3);
    store.CreateKey(TKeilAssociation::Key2);
    ASSERT_TRUE(TKeilAssociation::Associate(Menu, "/opt/q/quarvel", store));
    const std::string once = Read(Menu);
    EXPECT_EQ(once, "[Check In File]\r\nCommand=/opt/q/quarvel\r\nArgs=#F /CheckInFile\r\n"
                    "Run Command=/opt/q/quarvel\r\ncommand=keep me\r\n");
    // With both keys present only Key3 receives the menu's path; Key2 keeps the default.
    EXPECT_EQ(store.ReadString(TKeilAssociation::Key3, "sccsFile", ""), Menu);
    EXPECT_EQ(store.ReadString(TKeilAssociation::Key2, "sccsFile", "none"), "none");
    // A second run on the already rewritten file must give the same bytes.
    ASSERT_TRUE(TKeilAssociation::Associate(Menu, "/opt/q/quarvel", store));
    EXPECT_EQ(Read(Menu), once);
    EXPECT_EQ(TKeilAssociation::Key3.size(), 29u);
    EXPECT_EQ(TKeilAssociation::Key2.size(), 29u);
}

// Comment lines speak of "Command=" lines; only the lines that are commands change.
TEST_F(Association, CommentLinesStayAsWritten)
{
    // A semicolon after leading spaces makes a comment, but a leading tab still leaves a command,
    // and a semicolon later in the line (X;Command=) does not; each line keeps its own ending,
    // CRLF or LF.
    EXPECT_EQ(TKeilAssociation::RewriteMenuText(
                  "; the Command= lines\r\n  ;Command=old\r\n\tCommand=old\r\nX;Command=old\n", "/q"),
              "; the Command= lines\r\n  ;Command=old\r\n\tCommand=/q\r\nX;Command=/q\n");

    // The shipped menu file: every line but its commands comes out as it was.
    const std::string shipped = Read(QV_SOURCE_DATA_DIR "/Quarvel.SVCS");
    std::istringstream before(shipped);
    std::istringstream after(TKeilAssociation::RewriteMenuText(shipped, "/opt/q/quarvel"));
    std::string a, b;
    int commands = 0, commentsNamingCommand = 0;
    while (std::getline(before, a)) {
        ASSERT_TRUE(std::getline(after, b));
        // Only lines starting with exactly "Command=" are counted; a trailing '\r' survives
        // because getline splits on '\n' only.
        if (a.rfind("Command=", 0) == 0) {
            ++commands;
            EXPECT_EQ(b, std::string("Command=/opt/q/quarvel") + (a.back() == '\r' ? "\r" : ""));
        } else {
            commentsNamingCommand += a.rfind(";", 0) == 0 && a.find("Command=") != std::string::npos;
            EXPECT_EQ(b, a);
        }
    }
    EXPECT_FALSE(std::getline(after, b));
    EXPECT_EQ(commands, 10);
    EXPECT_GT(commentsNamingCommand, 0); // the case this test is about is in the shipped file
}

TEST_F(Association, FailureCases)
{
    TKeyStore store(Keys);
    // Missing menu file: failure, the key store untouched.
    store.CreateKey(TKeilAssociation::Key2);
    // A menu file that cannot be read fails the call before any key is written.
    EXPECT_FALSE(TKeilAssociation::Associate(Menu, "/x", store));
    EXPECT_EQ(store.ReadString(TKeilAssociation::Key2, "sccsFile", "none"), "none");
    // Only the second key: it receives the value.
    std::ofstream(Menu) << "Command=a\n";
    EXPECT_TRUE(TKeilAssociation::Associate(Menu, "/x", store));
    EXPECT_EQ(store.ReadString(TKeilAssociation::Key2, "sccsFile", ""), Menu);
    // No key at all: failure, but the menu file was rewritten.
    TKeyStore empty(Dir + "/other");
    std::ofstream(Menu) << "Command=a\n";
    // The menu is rewritten before the keys are looked up, so a store without either key fails yet
    // leaves the new text behind.
    EXPECT_FALSE(TKeilAssociation::Associate(Menu, "/y", empty));
    EXPECT_EQ(Read(Menu), "Command=/y\n");
    // A read-only menu file is refused and left as it was.
    fs::permissions(Menu, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(TKeilAssociation::Associate(Menu, "/z", store));
    EXPECT_EQ(Read(Menu), "Command=/y\n");
}

TEST_F(Association, KeyStoreKeepsOddBytes)
{
    TKeyStore store(Keys);
    // The key holds brackets, '=', '%', a newline and two non-ASCII bytes, and the value carries
    // CR LF; a second store opened on the same file must read both back unchanged.
    const std::string key = std::string("a[b]=c%\n\xA6\xCC");
    store.CreateKey(key);
    store.WriteString(key, "n=1", "v\r\n%]");
    TKeyStore again(Keys);
    EXPECT_TRUE(again.KeyExists(key));
    EXPECT_EQ(again.ReadString(key, "n=1", ""), "v\r\n%]");
    // Writing under a key that was never created throws instead of creating it.
    EXPECT_THROW(again.WriteString("missing", "x", "y"), std::runtime_error);
}

} // namespace
