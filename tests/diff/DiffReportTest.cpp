// The report routines the repository uses: from two files to the report text, and from the
// report text back to the earlier lines.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "diff/DiffReport.h"
#include "diff/EConvertError.h"
#include "diff/EStringListError.h"
#include "platform/EFileError.h"
#include "platform/IoLayer.h"

namespace {

using namespace std::string_literals;
using TLines = std::vector<std::string>;

// Gives each test a fresh folder from mkdtemp and removes it, with everything in it, after the
// test.
class DiffReportFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/qv-diff-report-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FDir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }

    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string path = FDir + "/" + name;
        // The temporary stream is flushed and closed at the end of the full expression, so the
        // file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::string FDir;
};

// The before lines a,b,c end in CR LF; the after lines a,x,b,c end in LF with no final line end.
// Only the inserted x at index 1 is reported, so line-end style does not count as a difference.
// The earlier content of report is replaced, not appended to.
TEST_F(DiffReportFiles, ReportFromTwoFiles)
{
    const std::string before = Write("old.c", "a\r\nb\r\nc\r\n");
    const std::string after = Write("new.c", "a\nx\nb\nc");
    std::string report = "left over";
    EXPECT_TRUE(MakeDiffReport(before, after, report));
    EXPECT_EQ(report, "Add,1,x\r\n");
}

// LF against CR LF and a missing final line end still give an empty report, and the call still
// returns true.
TEST_F(DiffReportFiles, EqualFilesGiveAnEmptyReport)
{
    const std::string before = Write("old.c", "a\nb\n");
    const std::string after = Write("new.c", "a\r\nb");
    std::string report;
    EXPECT_TRUE(MakeDiffReport(before, after, report));
    EXPECT_EQ(report, "");
}

// The open error names the path that failed, not the other file.
TEST_F(DiffReportFiles, MissingFileRaisesOpenError)
{
    const std::string present = Write("new.c", "a\n");
    std::string report;
    try {
        MakeDiffReport(FDir + "/missing.c", present, report);
        ADD_FAILURE() << "no error raised";
    } catch (const platform::EFileError& e) {
        EXPECT_EQ(e.Kind(), platform::EFileError::TKind::Open);
        EXPECT_EQ(e.Path(), FDir + "/missing.c");
    }
}

// Report lines are Kind,index,text each ended by CR LF, with zero-based indexes. Reusing the same
// report variable shows the second call replaces the first result.
TEST_F(DiffReportFiles, EmptyFileAgainstLines)
{
    const std::string before = Write("old.c", "");
    const std::string after = Write("new.c", "a\nb\n");
    std::string report;
    EXPECT_TRUE(MakeDiffReport(before, after, report));
    EXPECT_EQ(report, "Add,0,a\r\nAdd,1,b\r\n");
    EXPECT_TRUE(MakeDiffReport(after, before, report));
    EXPECT_EQ(report, "Del,0,a\r\nDel,1,b\r\n");
}

TEST_F(DiffReportFiles, ContentLongerThanTheSizeAtOpen)
{
    // The file grows after it was opened (another program still writes it): the whole
    // content is still read.
    std::string content;
    for (int i = 0; i < 3000; ++i)
        content += "line " + std::to_string(i) + "\n";
    const std::string growing = Write("growing.c", content.substr(0, 100));
    const std::string after = Write("new.c", content.substr(0, content.size() - 10) + "X\n");
    bool grown = false;
    platform::io::TIoHookGuard grow([&](platform::io::TIoKind kind, const std::string& path) {
        // The grown flag makes the append happen on the first read only.
        if (kind == platform::io::TIoKind::Read && path == growing && !grown) {
            grown = true;
            std::ofstream(growing, std::ios::binary | std::ios::app) << content.substr(100);
        }
        return 0;
    });
    std::string report;
    EXPECT_TRUE(MakeDiffReport(growing, after, report));
    EXPECT_TRUE(grown);
    EXPECT_EQ(report, "Mdf,2999,line 2999\r\n");
}

// Opening a FIFO for reading blocks until a writer opens it, so this test hangs rather than fails
// if the open waits.
TEST_F(DiffReportFiles, PipeIsRefusedWithoutWaitingForAWriter)
{
    const std::string pipe = FDir + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string after = Write("new.c", "a\n");
    std::string report;
    try {
        MakeDiffReport(pipe, after, report);
        ADD_FAILURE() << "no error raised";
    } catch (const platform::EFileError& e) {
        EXPECT_EQ(e.Kind(), platform::EFileError::TKind::Open);
        EXPECT_EQ(e.Error(), platform::kNotRegularFile);
    }
}

TEST_F(DiffReportFiles, FolderIsNotAFile)
{
    const std::string after = Write("new.c", "a\n");
    std::string report;
    try {
        MakeDiffReport(FDir, after, report);
        ADD_FAILURE() << "no error raised";
    } catch (const platform::EFileError& e) {
        EXPECT_EQ(e.Kind(), platform::EFileError::TKind::Open);
        EXPECT_EQ(e.Error(), EISDIR);
    }
}

// FailNth injects EIO into a read of new.c. The report keeps its earlier value because the error
// ends the call before any result is stored.
TEST_F(DiffReportFiles, ReadFailureRaisesReadError)
{
    const std::string before = Write("old.c", "a\n");
    const std::string after = Write("new.c", "b\n");
    platform::io::TIoHookGuard failing(
        platform::io::FailNth(platform::io::TIoKind::Read, 1, EIO, "new.c"));
    std::string report = "unchanged";
    try {
        MakeDiffReport(before, after, report);
        ADD_FAILURE() << "no error raised";
    } catch (const platform::EFileError& e) {
        EXPECT_EQ(e.Kind(), platform::EFileError::TKind::Read);
        EXPECT_EQ(e.Path(), after);
        EXPECT_EQ(e.Error(), EIO);
    }
    EXPECT_EQ(report, "unchanged");
}

// Report is what MakeDiffReportFromText gives for Before and After. Rebuilt is what
// RestoreFromReport makes of After's lines, which is Before's lines up to any NUL.
struct TRoundTrip {
    const char* Name;
    std::string Before;
    std::string After;
    std::string Report;
    TLines Rebuilt;
};

class DiffReportText : public testing::TestWithParam<TRoundTrip> {};

TEST_P(DiffReportText, MadeAndRestored)
{
    const TRoundTrip& c = GetParam();
    EXPECT_EQ(MakeDiffReportFromText(c.Before, c.After), c.Report);
    TLines lines;
    // Splits After at '\n' and stops at the end or at the first NUL. A final line end adds no
    // empty line because p then equals the size, so "a\nB\nc\nd\n" gives a,B,c,d.
    for (std::size_t p = 0, q; p < c.After.size() && c.After[p] != '\0'; p = q + 1) {
        q = c.After.find('\n', p);
        if (q == std::string::npos)
            q = c.After.size();
        lines.push_back(c.After.substr(p, q - p));
    }
    // Edits lines in place. For the first case, Mdf,1,b puts b back over B and Add,3,d removes d,
    // leaving a,b,c.
    RestoreFromReport(lines, c.Report);
    EXPECT_EQ(lines, c.Rebuilt);
}

// The s suffix keeps the NUL inside the std::string. That case then shows the before text ending
// at the NUL, so only a and b count and c never appears.
const TRoundTrip ROUND_TRIPS[] = {
    {"Changed", "a\nb\nc\n", "a\nB\nc\nd\n", "Mdf,1,b\r\nAdd,3,d\r\n", {"a", "b", "c"}},
    {"CommasKept", "int f(a, b);\n", "int f(a);\n", "Mdf,0,int f(a, b);\r\n",
     {"int f(a, b);"}},
    {"FileEmptied", "a\nb\n", "", "Del,0,a\r\nDel,1,b\r\n", {"a", "b"}},
    {"EmptyFileGainedLines", "", "a\nb\n", "Add,0,a\r\nAdd,1,b\r\n", {}},
    {"NulEndsTheText", "a\nb\0c\n"s, "a\n", "Del,1,b\r\n", {"a", "b"}},
};

// The Name field becomes the test's name suffix, so each Name must be unique and usable in a test
// name.
INSTANTIATE_TEST_SUITE_P(Texts, DiffReportText, testing::ValuesIn(ROUND_TRIPS),
                         [](const testing::TestParamInfo<TRoundTrip>& info) {
                             return std::string(info.param.Name);
                         });

// "zz" is not a number and gives EConvertError. Index 4 lies outside the one-line list and gives
// EStringListError. Either way the list is left as it was.
TEST(DiffReport, RestoreErrorsReachTheCaller)
{
    TLines lines{"a"};
    EXPECT_THROW(RestoreFromReport(lines, "Del,zz,q\r\n"), EConvertError);
    EXPECT_THROW(RestoreFromReport(lines, "Mdf,4,q\r\n"), EStringListError);
    EXPECT_EQ(lines, TLines{"a"});
}

} // namespace
