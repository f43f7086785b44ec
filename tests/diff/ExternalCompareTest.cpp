/*
 * Tests how an outside compare program is started for two files. BuildCompareCommandLine turns two
 * paths and a display name into one Windows-style argument string, and platform::SplitCommandLine
 * splits such a string back into arguments. The first three tests check that the round trip gives
 * back every path and title as exactly one argument. The FakeCompare tests write a shell script
 * under the program name into a temporary folder. RunExternalCompare then starts that script, and
 * the tests check the arguments it recorded and which files are removed once it ends. A display
 * name starting with '*' marks both files as temporary, which adds a second title and has the
 * files deleted afterwards.
 */
#include "diff/ExternalCompare.h"
#include "platform/FileHelpers.h"
#include "platform/Process.h"
#include "platform/TempFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A plain name gives only the first title. A '*' name adds a second title with no blank before
// "[After Change]", and the folder part is dropped, with backslashes also taken as separators as
// the last check shows.
TEST(ExternalCompare, CommandLines)
{
    const std::string plain = BuildCompareCommandLine("A", "B", "main.c");
    EXPECT_EQ(plain, "/lro /title1=\"main.c [Before Change]\" \"A\" \"B\"");
    EXPECT_EQ(platform::SplitCommandLine(plain),
              (std::vector<std::string>{"/lro", "/title1=main.c [Before Change]", "A", "B"}));

    const std::string temp = BuildCompareCommandLine("A", "B", "*main.c");
    EXPECT_EQ(temp, "/lro /title1=\"main.c [Before Change]\" /title2=main.c\"[After Change]\" \"A\" \"B\"");
    EXPECT_EQ(platform::SplitCommandLine(temp),
              (std::vector<std::string>{"/lro", "/title1=main.c [Before Change]", "/title2=main.c[After Change]",
                                        "A", "B"}));
    EXPECT_EQ(BuildCompareCommandLine("A", "B", "*C:\\src\\main.c"), temp);
}

TEST(ExternalCompare, WindowsQuotingRules)
{
    struct Case {
        std::string Line;
        std::vector<std::string> Args;
    };
    const Case cases[] = {
        {"a b\t c", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\\\\b \"c\\\\\" d", {"a\\\\b", "c\\", "d"}},
        {"\"x\\\"y\"", {"x\"y"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"\"", {""}},
        {"  ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::SplitCommandLine(c.Line), c.Args) << c.Line;
}

// The last path holds quotes around a switch-like word and still must arrive as one argument, not
// as an extra /lro.
TEST(ExternalCompare, EveryPathArrivesAsOneArgument)
{
    // Paths as a working folder may hold them: quotes, backslash runs before a quote and at
    // the end, blanks, tabs, a line break, nothing at all.
    const std::vector<std::string> paths = {
        "/w/a\"b c.c", "/w/\"", "/w/x\\\"y", "/w/end\\", "/w/end\\\\", "C:\\src\\",
        "/w/tab\there", "/w/line\nbreak", "/w/\"\"", "\"", "", "/w/ \" /lro \"",
    };
    for (const std::string& p : paths) {
        SCOPED_TRACE(p);
        EXPECT_EQ(platform::SplitCommandLine(BuildCompareCommandLine(p, "/w/b", "main.c")),
                  (std::vector<std::string>{"/lro", "/title1=main.c [Before Change]", p, "/w/b"}));
        EXPECT_EQ(platform::SplitCommandLine(BuildCompareCommandLine("/w/a", p, "*main.c")),
                  (std::vector<std::string>{"/lro", "/title1=main.c [Before Change]", "/title2=main.c[After Change]",
                                            "/w/a", p}));
    }
    // The titles too: a name with quotes, blanks or a trailing backslash stays one argument.
    const std::vector<std::string> names = {"a\"b.c", "my file.c", "tab\tname", "q\" \"x", "back\\", "\""};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::SplitCommandLine(BuildCompareCommandLine("A", "B", name)),
                  (std::vector<std::string>{"/lro", "/title1=" + name + " [Before Change]", "A", "B"}));
        // Names with a backslash are skipped for '*' titles because the backslash is taken as a
        // folder separator there, which would cut the name.
        if (name.find('\\') == std::string::npos) {
            EXPECT_EQ(platform::SplitCommandLine(BuildCompareCommandLine("A", "B", "*/w/" + name)),
                      (std::vector<std::string>{"/lro", "/title1=" + name + " [Before Change]",
                                                "/title2=" + name + "[After Change]", "A", "B"}));
        }
    }
}

class FakeCompare : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qv-ext-XXXXXX";
        Dir = std::string(mkdtemp(tmpl)) + "/";
        WriteProgram("");
    }
    // The fake compare program records its arguments, one per line, after the command given.
    void WriteProgram(const std::string& first)
    {
        // The script runs first, then writes each argument on its own line to args.txt. Owner
        // permissions make it executable, and its name is the file RunExternalCompare looks for in
        // Dir, as MissingProgramDoesNothing shows.
        std::ofstream(Dir + "BCDiffer.dll") << "#!/bin/sh\n" << first << "\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                                            << Dir << "args.txt\"\n";
        fs::permissions(Dir + "BCDiffer.dll", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Args()
    {
        std::ifstream in(Dir + "args.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Polls for at most 500 rounds of 10 ms, about five seconds.
    static bool WaitGone(const std::string& path)
    {
        for (int i = 0; i < 500 && fs::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !fs::exists(path);
    }

    std::string Dir;
};

// Temporary names are distinct and start with "qua". Both files are made read-only and must still
// be deleted once the program has ended.
TEST_F(FakeCompare, TemporaryFilesAreDeletedAfterTheProgramEnds)
{
    const std::string older = platform::MakeTempFileName();
    const std::string newer = platform::MakeTempFileName();
    EXPECT_NE(older, newer);
    EXPECT_EQ(fs::path(older).filename().string().substr(0, 3), "qua");
    platform::SetReadOnly(older, true);
    platform::SetReadOnly(newer, true);
    ASSERT_GT(RunExternalCompare(Dir, older, newer, "*/home/u/main.c"), 0);
    EXPECT_TRUE(WaitGone(older));
    EXPECT_TRUE(WaitGone(newer));
    EXPECT_EQ(Args(), "/lro\n/title1=main.c [Before Change]\n/title2=main.c[After Change]\n" + older + "\n" +
                          newer + "\n");
}

TEST_F(FakeCompare, TemporaryFilesGoAlsoWhenTheProgramEndsFirst)
{
    // The compare program outlives the process that started it; that process held a lock
    // (as the repository's) while it started the program.
    WriteProgram("sleep 1");
    const std::string older = platform::MakeTempFileName();
    const std::string newer = platform::MakeTempFileName();
    platform::SetReadOnly(older, true);
    platform::SetReadOnly(newer, true);
    const std::string lockPath = Dir + "lock";
    // The child takes an exclusive flock, starts the compare and exits at once. Exit code 2 means
    // the lock failed and 1 means no process was started.
    const pid_t starter = fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
        const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lock < 0 || flock(lock, LOCK_EX) != 0)
            _exit(2);
        _exit(RunExternalCompare(Dir, older, newer, "*main.c") > 0 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(starter, &status, 0), starter);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The starter is gone, and its lock with it: nothing it left running holds it.
    const int lock = open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    // A non-blocking lock succeeding shows that nothing left running by the child still holds the
    // child's locked file.
    EXPECT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    close(lock);
    // The script sleeps a second first, so the files outlive the process that started it.
    EXPECT_TRUE(fs::exists(older)); // the compare program still has them
    EXPECT_TRUE(WaitGone(older));
    EXPECT_TRUE(WaitGone(newer));
    EXPECT_EQ(Args(), "/lro\n/title1=main.c [Before Change]\n/title2=main.c[After Change]\n" + older + "\n" +
                          newer + "\n");
}

// Names without '*' mark the files as kept. The test waits for args.txt to fill and then 100 ms
// more, giving any deletion time to happen before checking.
TEST_F(FakeCompare, StoredAndWorkingFilesAreNeverDeleted)
{
    const std::string stored = Dir + "17", working = Dir + "main.c";
    std::ofstream(stored) << "a\n";
    std::ofstream(working) << "b\n";
    pid_t pid = RunExternalCompare(Dir, stored, working, "main.c");
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 500 && Args().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Args(), "/lro\n/title1=main.c [Before Change]\n" + stored + "\n" + working + "\n");
    EXPECT_TRUE(fs::exists(stored));
    EXPECT_TRUE(fs::exists(working));
}

// Without the program the call returns -1 and leaves the temporary file in place.
TEST_F(FakeCompare, MissingProgramDoesNothing)
{
    fs::remove(Dir + "BCDiffer.dll");
    const std::string older = platform::MakeTempFileName();
    EXPECT_EQ(RunExternalCompare(Dir, older, older, "*main.c"), -1);
    EXPECT_TRUE(fs::exists(older));
    fs::remove(older);
}

} // namespace
