// The history commands of quarvel-cli run as a process: unified diff with GNU diff's exit
// codes, annotate, labels, export at an index, a label or a date, export-git into a real git
// repository, restore, and the log's filters.
#include "cli/CliRunner.h"
#include "support/ShellOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads a whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// V2 rewrites line two and appends "five"; V3 differs from V2 only in its fourth line, so "-four"
// is the line a diff of the working file removes.
const std::string V1 = "one\ntwo\nthree\nfour\n";
const std::string V2 = "one\nTWO\nthree\nfour\nfive\n";
const std::string V3 = "one\nTWO\nthree\n4\nfive\n";

// A project Demo with a.c checked in twice (V1 with "first", V2 with "second" a second
// later) and checked out again holding V3.
class HistoryCli : public ::testing::Test {
protected:
    // The log lists the newest check-in first, so index 1 is "second" (V2) and index 2 is "first"
    // (V1), the numbering every test below relies on.
    void SetUp() override
    {
        char tmpl[] = "/tmp/qv-clih-XXXXXX";
        Root = mkdtemp(tmpl);
        Home = Root + "/home";
        Work = Root + "/work";
        fs::create_directories(Home);
        fs::create_directories(Work);
        A = Work + "/a.c";
        Write(A, V1);
        ASSERT_EQ(Run({"new", "Demo"}).Code, 0);
        ASSERT_EQ(Run({"add", A}).Code, 0);
        ASSERT_EQ(Run({"checkin", "-m", "first", A}).Code, 0);
        // The second check-in falls in a later second, so that a date tells them apart.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        ASSERT_EQ(Run({"checkout", A}).Code, 0);
        Write(A, V2);
        ASSERT_EQ(Run({"checkin", "-m", "second", "-m", "its second line", A}).Code, 0);
        // This leaves a.c checked out with V3 in it, so the working file differs from the newest
        // check-in, V2.
        ASSERT_EQ(Run({"checkout", A}).Code, 0);
        Write(A, V3);
    }
    void TearDown() override
    {
        // Owner permissions are added back everywhere so that remove_all can delete whatever was
        // left read-only.
        for (auto& e : fs::recursive_directory_iterator(Root))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(Root);
    }
    static void Write(const std::string& path, const std::string& data)
    {
        if (fs::exists(path))
            fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
    }
    // Each call makes a fresh runner whose stream files in Root are overwritten each time, so runs
    // go one after another and take no standard input.
    TCliResult Run(std::vector<std::string> args) { return TCliRunner(Home, Work, Root).Run(std::move(args), ""); }
    // The hunks GNU diff prints for two texts.
    std::string GnuHunks(const std::string& a, const std::string& b, int context = 3)
    {
        Write(Root + "/x", a);
        Write(Root + "/y", b);
        // GNU diff names the temporary files x and y in its two header lines, so only the hunks
        // after them are kept.
        const std::string out = ShellOutput("diff -U " + std::to_string(context) + " " + Root + "/x " + Root + "/y");
        return out.substr(out.find('\n', out.find('\n') + 1) + 1);
    }
    // Skips the --- and +++ lines. On empty output each find gives npos, npos + 1 wraps to 0, and
    // the result is empty.
    static std::string Hunks(const std::string& out) { return out.substr(out.find('\n', out.find('\n') + 1) + 1); }

    std::string Root, Home, Work, A;
};

} // namespace

TEST_F(HistoryCli, DiffPrintsUnifiedDifferencesWithTheExitCodesOfGnuDiff)
{
    struct TCase {
        std::vector<std::string> Args;
        int Code;
        std::string Hunks; // expected hunks, when checked
    };
    // Without -r, the newest check-in (V2) is compared with the working file (V3). "-r 2" takes
    // the older check-in, V1, and "2:1" and "1:2" compare the two check-ins in either direction.
    // The same check-in on both sides gives 0, and an unknown index, option or file gives 2.
    const TCase cases[] = {
        {{"diff"}, 1, GnuHunks(V2, V3)},
        {{"diff", A}, 1, GnuHunks(V2, V3)},
        {{"diff", "-r", "2", A}, 1, GnuHunks(V1, V3)},
        {{"diff", "-r", "2:1"}, 1, GnuHunks(V1, V2)},
        {{"diff", "-r", "1:2", "-U", "0"}, 1, GnuHunks(V2, V1, 0)},
        {{"diff", "-r", "1:1"}, 0, ""},
        {{"diff", "-r", "7"}, 2, ""},
        {{"diff", "--frobnicate"}, 2, ""},
        {{"diff", Work + "/unknown.c"}, 2, ""},
    };
    for (const TCase& c : cases) {
        const TCliResult r = Run(c.Args);
        EXPECT_EQ(r.Code, c.Code) << c.Args.back() << r.Err;
        if (c.Code == 1 && !c.Hunks.empty())
            EXPECT_EQ(Hunks(r.Out), c.Hunks) << c.Args.back();
        if (c.Code == 1)
            EXPECT_EQ(r.Out.find('\033'), std::string::npos) << "no colours when the output is no terminal";
    }
    const TCliResult headers = Run({"diff", "-r", "2"});
    // rfind at position 0 tests for a prefix: the old side's header names the file, a tab and
    // check-in 2.
    EXPECT_EQ(headers.Out.rfind("--- " + A + "\tcheck-in 2, ", 0), 0u) << headers.Out;
    EXPECT_NE(headers.Out.find("\n+++ " + A + "\t"), std::string::npos);
    EXPECT_NE(Run({"diff", "--color=always"}).Out.find("\033[31m-four"), std::string::npos);
    EXPECT_EQ(Run({"diff", "--report", A}).Out, "Mdf,3,four\r\n");

    // Undoing the check-out puts V2 back in the working file, so it matches the newest check-in
    // and diff exits 0 with no output.
    ASSERT_EQ(Run({"--yes", "undo", A}).Code, 0);
    const TCliResult same = Run({"diff"});
    EXPECT_EQ(same.Code, 0);
    EXPECT_EQ(same.Out, "");
}

TEST_F(HistoryCli, AnnotateLabelsExportsRestoreAndLogFilters)
{
    const std::string log = Run({"log"}).Out; // "1\t<date>\tsecond ...", "2\t<date>\tfirst"
    // Takes the 20 characters after "\n2\t", the date field of the older check-in "first"; the
    // pause in SetUp is what lets exporting at this date give V1 rather than V2.
    const std::string date1 = log.substr(log.find("\n2\t") + 3, 20);

    // Annotate reads the newest check-in, not the working file: its fourth line is still "four",
    // from check-in 2, while "TWO" and "five" come from check-in 1.
    EXPECT_EQ(Run({"annotate", A}).Out.substr(0, 2), "2\t");
    std::istringstream annotated(Run({"annotate", A}).Out);
    std::vector<std::string> who;
    for (std::string line; std::getline(annotated, line);)
        who.push_back(line.substr(0, line.find('\t')) + " " + line.substr(line.rfind('\t') + 1));
    EXPECT_EQ(who, (std::vector<std::string>{"2 one", "1 TWO", "2 three", "2 four", "1 five"}));
    EXPECT_NE(Run({"annotate", A}).Out.find("\tsecond\tTWO\n"), std::string::npos);
    // At check-in 2 the text is V1, so no line may be attributed to check-in 1.
    EXPECT_EQ(Run({"annotate", A, "2"}).Out.find("\t1\t"), std::string::npos);

    EXPECT_EQ(Run({"label", "v1", "2"}).Code, 0);
    // The name v1 cannot be given again (exit 1). "latest", given with no index, marks the newest
    // check-in, as the export by that label giving V2 shows.
    EXPECT_EQ(Run({"label", "v1"}).Code, 1);
    EXPECT_EQ(Run({"label", "latest"}).Code, 0);
    EXPECT_EQ(Run({"labels"}).Out.substr(0, 5), "v1\t2\t");

    struct TExport {
        std::vector<std::string> How;
        std::string Content;
    };
    int n = 0;
    for (const TExport& e : {TExport{{"--at", "2"}, V1}, TExport{{"--label", "v1"}, V1},
                             TExport{{"--label", "latest"}, V2}, TExport{{"--date", date1}, V1},
                             TExport{{"--at", "1", "--working-paths"}, V2}}) {
        const std::string dir = Root + "/export" + std::to_string(n++);
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), e.How.begin(), e.How.end());
        args.push_back(dir);
        const TCliResult r = Run(args);
        EXPECT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(ReadFile(dir + "/a.c"), e.Content) << e.How[1];
    }
    // A date earlier than every check-in exits 1; the word "yesterday" exits 2.
    EXPECT_EQ(Run({"export", "--date", "01 Jan 1990 00:00:00", Root + "/none"}).Code, 1);
    EXPECT_EQ(Run({"export", "--date", "yesterday", Root + "/none"}).Code, 2);

    // The whole history into git.
    const std::string stream = Run({"export-git", "Demo"}).Out;
    Write(Root + "/stream", stream);
    const std::string git = "git -C " + Root + "/repo ";
    ShellOutput("git init -q -b main " + Root + "/repo");
    ShellOutput(git + "fast-import --quiet < " + Root + "/stream");
    EXPECT_EQ(ShellOutput(git + "show main:a.c"), V2);
    EXPECT_EQ(ShellOutput(git + "show v1:a.c"), V1);
    // Each check-in becomes a commit on main, newest first, and the two -m lines of "second" form
    // one two-line message; the label v1 is a ref git can read a.c from.
    EXPECT_EQ(ShellOutput(git + "log --format=%B main"), "second\nits second line\n\nfirst\n\n");

    EXPECT_EQ(Run({"log", "--grep", "its second"}).Out.substr(0, 2), "1\t");
    EXPECT_EQ(Run({"log", "--grep", "no such words"}).Out, "");
    EXPECT_NE(Run({"log", "-v"}).Out.find("\n\tChange\t" + A + "\n"), std::string::npos);
    EXPECT_EQ(Run({"--version"}).Out.rfind("quarvel-cli ", 0), 0u);

    // Restoring over a checked-out file asks; --yes answers.
    EXPECT_EQ(Run({"--no", "restore", A, "2"}).Code, 1);
    EXPECT_EQ(ReadFile(A), V3);
    EXPECT_EQ(Run({"--yes", "restore", A, "2"}).Code, 0);
    EXPECT_EQ(ReadFile(A), V1);
}

TEST_F(HistoryCli, BashCompletesCommandsOptionsAndTheProjectsFiles)
{
    const std::string script = std::string(QV_SOURCE_DATA_DIR) + "/../src/cli/quarvel-cli.bash";
    // COMPREPLY for the words typed, the last one being completed, run in the work folder.
    auto complete = [&](const std::string& words) {
        // The script sources the completion, fills COMP_WORDS with the program, --home and the
        // typed words, points COMP_CWORD at the last word, calls _quarvel_cli and prints each
        // reply on its own line.
        const std::string program = "source " + script +
                                    "; COMP_WORDS=(" + QV_CLI_EXE + " --home " + Home + " " + words +
                                    "); COMP_CWORD=$((${#COMP_WORDS[@]}-1)); _quarvel_cli; "
                                    "printf '%s\\n' \"${COMPREPLY[@]}\"";
        Write(Root + "/complete.sh", program);
        return ShellOutput("cd " + Work + " && bash " + Root + "/complete.sh");
    };
    EXPECT_EQ(complete("ann"), "annotate\n");
    // An empty word offers the project's files, both as the full path and as the name relative to
    // the work folder the script runs in.
    EXPECT_EQ(complete("annotate ''"), A + "\na.c\n");
    EXPECT_EQ(complete("diff --col"), "--color=auto\n--color=always\n--color=never\n");
    EXPECT_EQ(complete("export-git D"), "Demo\n");
}
