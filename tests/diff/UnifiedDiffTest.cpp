// Unified differences against GNU diff's own output for the same two files (the two header
// lines aside), over a table of pairs that covers hunk joining, context at the ends, empty
// sides and last lines without line end.
#include "diff/TUnifiedDiff.h"
#include "support/ShellOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string Lines(int from, int to, const char* prefix = "line ")
{
    std::string t;
    for (int i = from; i <= to; ++i)
        t += prefix + std::to_string(i) + "\n";
    return t;
}

// What `diff -U context` prints for the two texts, without its two header lines.
std::string GnuDiff(const std::string& a, const std::string& b, int context)
{
    char folder[] = "/tmp/qvudiff-XXXXXX";
    if (!mkdtemp(folder))
        return "mkdtemp failed";
    const std::string fa = std::string(folder) + "/a", fb = std::string(folder) + "/b";
    std::ofstream(fa, std::ios::binary) << a;
    std::ofstream(fb, std::ios::binary) << b;
    const std::string out = ShellOutput("diff -U " + std::to_string(context) + " " + fa + " " + fb);
    std::remove(fa.c_str());
    std::remove(fb.c_str());
    ::rmdir(folder);
    if (out.empty())
        return out;
    return out.substr(out.find('\n', out.find('\n') + 1) + 1);
}

struct TPair {
    const char* Name;
    std::string Before, After;
    int Context = 3;
};

} // namespace

TEST(UnifiedDiff, HunksAreTheOnesGnuDiffPrints)
{
    const std::string base = Lines(1, 30);
    const TPair pairs[] = {
        {"equal", base, base},
        {"one changed line", base, Lines(1, 14) + "changed\n" + Lines(16, 30)},
        {"inserted at the start", base, "new first\n" + base},
        {"removed at the end", base, Lines(1, 28)},
        {"two far apart make two hunks", base, Lines(1, 4) + "x\n" + Lines(6, 24) + "y\n" + Lines(26, 30)},
        {"six apart make one hunk", base, Lines(1, 9) + "x\n" + Lines(11, 16) + "y\n" + Lines(18, 30)},
        {"seven apart make two hunks", base, Lines(1, 9) + "x\n" + Lines(11, 17) + "y\n" + Lines(19, 30)},
        {"from nothing", "", Lines(1, 3)},
        {"to nothing", Lines(1, 3), ""},
        {"last line loses its line end", Lines(1, 5), Lines(1, 4) + "line 5"},
        {"last line gains its line end", Lines(1, 4) + "line 5", Lines(1, 5)},
        {"changed last line without line end", Lines(1, 4) + "five", Lines(1, 4) + "six"},
        {"CR LF lines", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n"},
        {"no context", base, Lines(1, 9) + "x\n" + Lines(11, 12) + "y\n" + Lines(14, 30), 0},
        {"one line of context", base, Lines(1, 9) + "x\n" + Lines(11, 12) + "y\n" + Lines(14, 30), 1},
        {"block replaced by more lines", base, Lines(1, 10) + Lines(1, 5, "new ") + Lines(14, 30)},
    };
    for (const TPair& p : pairs) {
        std::string ours;
        TUnifiedDiff::TOptions options;
        options.Context = p.Context;
        const bool differ = TUnifiedDiff::Hunks(p.Before, p.After, options, ours);
        const std::string gnu = GnuDiff(p.Before, p.After, p.Context);
        EXPECT_EQ(differ, !gnu.empty()) << p.Name;
        EXPECT_EQ(ours, gnu) << p.Name;
    }
}

TEST(UnifiedDiff, ColoursMarkHeadersHunksAndChangedLines)
{
    std::string out;
    TUnifiedDiff::TOptions options;
    options.Colour = true;
    ASSERT_TRUE(TUnifiedDiff::Hunks("a\nb\n", "a\nc\n", options, out));
    EXPECT_EQ(out, "\033[36m@@ -1,2 +1,2 @@\033[m\n a\n\033[31m-b\033[m\n\033[32m+c\033[m\n");
    EXPECT_EQ(TUnifiedDiff::Header("x", "y", true), "\033[1m--- x\033[m\n\033[1m+++ y\033[m\n");
}
