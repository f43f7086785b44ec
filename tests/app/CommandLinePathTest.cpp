// The paths of a verb's argument are absolute before anything uses them: a relative path
// stored as given would later name a file of the same name in whatever folder the program
// runs in.
#include "app/TCommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(CommandLinePaths, RelativePathsAreMadeAbsoluteAgainstTheCallersFolder)
{
    struct Case {
        std::vector<std::string> Args;
        std::string Argument;
    };
    const Case cases[] = {
        {{"main.c", "/CheckInFile"}, "/home/u/proj/main.c"},
        {{"src/../main.c", "/CheckOutFile"}, "/home/u/proj/main.c"},
        {{"../other/p.uv2", "/CheckInAll"}, "/home/u/other/p.uv2"},
        {{"a.c|p.uv2", "/AddFile"}, "/home/u/proj/a.c|/home/u/proj/p.uv2"},
        {{"/abs/a.c|sub/p.uv2", "/AddFile"}, "/abs/a.c|/home/u/proj/sub/p.uv2"},
        {{"/abs/x/../main.c", "/ShowDiff"}, "/abs/x/../main.c"}, // absolute: as given
        {{"main.c", "/Bogus"}, "main.c"},                         // no verb runs: untouched
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCommandLine::Parse(c.Args, "/home/u/proj").Argument, c.Argument) << c.Args.front();
}

TEST(CommandLinePaths, WithoutAFolderTheProcesssWorkingFolderIsUsed)
{
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(TCommandLine::Parse({"main.c", "/CheckInFile"}).Argument, cwd + "/main.c");
}

} // namespace
