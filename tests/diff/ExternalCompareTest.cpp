#include "diff/ExternalCompare.h"
#include "platform/FileHelpers.h"
#include "platform/Process.h"
#include "platform/TempFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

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

class FakeCompare : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qv-ext-XXXXXX";
        Dir = std::string(mkdtemp(tmpl)) + "/";
        // The fake compare program records its arguments, one per line.
        std::ofstream(Dir + "BCDiffer.dll") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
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
    static bool WaitGone(const std::string& path)
    {
        for (int i = 0; i < 500 && fs::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !fs::exists(path);
    }

    std::string Dir;
};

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

TEST_F(FakeCompare, MissingProgramDoesNothing)
{
    fs::remove(Dir + "BCDiffer.dll");
    const std::string older = platform::MakeTempFileName();
    EXPECT_EQ(RunExternalCompare(Dir, older, older, "*main.c"), -1);
    EXPECT_TRUE(fs::exists(older));
    fs::remove(older);
}

} // namespace
