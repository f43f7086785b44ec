// Runs the built quarvel-cli as a process on temporary program folders.
#include "cli/CliRunner.h"
#include "repository/TProjects.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Result = TCliResult;

// Reads the file in binary, so NUL bytes and "\r\n" come back unchanged.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& data)
{
    // Checked-in files are left read-only (see Writable(a) after the first check-in), so the owner
    // write bit is added first, as a user editing by hand would; the hand edit before the checkout
    // question relies on this.
    if (fs::exists(path))
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

bool Writable(const std::string& path)
{
    struct stat st {};
    // Checks only the owner's write bit; a path that cannot be stat'ed counts as not writable.
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qv-cli-XXXXXX";
        Root = mkdtemp(tmpl);
        Home = Root + "/home";
        Work = Root + "/work";
        fs::create_directories(Home);
        fs::create_directories(Work);
    }
    void TearDown() override
    {
        // Owner rights are added to every entry first, so remove_all is not stopped by entries the
        // program left read-only.
        for (auto& e : fs::recursive_directory_iterator(Root))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(Root);
    }

    // Runs quarvel-cli --home Home ARGS with the given standard input, in Work.
    Result Run(std::vector<std::string> args, const std::string& input = "")
    {
        return TCliRunner(Home, Work, Root).Run(std::move(args), input);
    }
    // The same, killed when it has not ended within 20 seconds (Code -2).
    Result RunAtMost(std::vector<std::string> args)
    {
        TCliRunner runner(Home, Work, Root);
        // Used where working files become pipes or devices, so that a command that blocks on them
        // ends the test with Code -2 instead of hanging.
        runner.Start(std::move(args));
        return runner.WaitAtMost(20);
    }

    // Everything in the program folder but the lock (which holds the last writer's id), to
    // see that a refused command changed nothing.
    std::string Snapshot() const
    {
        std::string all;
        // Each regular file contributes its path followed by its contents, so two snapshots match
        // only if no file was added, removed or changed.
        for (auto& e : fs::recursive_directory_iterator(Home))
            if (e.is_regular_file() && e.path().filename() != "projects.lock")
                all += e.path().string() + "\n" + ReadFile(e.path().string()) + "\n";
        return all;
    }

    std::string Root, Home, Work;
};

// Prints the command's output and error text on a mismatch; the do-while(0) makes the macro a
// single statement.
#define EXPECT_RUN(code, ...)                                                  \
    do {                                                                       \
        Result r_ = Run(__VA_ARGS__);                                          \
        EXPECT_EQ(r_.Code, code) << r_.Out << r_.Err;                          \
    } while (0)

TEST_F(Cli, WholeLifeCycle)
{
    const std::string a = Work + "/a.c", b = Work + "/logo.bin";
    const std::string a1 = "int main()\n{\n    return 0;\n}\n";
    // The length argument keeps the NUL and the bytes after it, which a plain C-string constructor
    // would cut off.
    const std::string b1 = std::string("BIN\0\x01\x02", 6);
    WriteFile(a, a1);
    WriteFile(b, b1);

    EXPECT_RUN(0, {"new", "Demo"});
    // "demo" differs from the existing "Demo" only in letter case and is refused with code 1.
    EXPECT_RUN(1, {"new", "demo"});
    // The relative name a.c is taken from Work, the runner's folder: status shows it as the
    // absolute path in a.
    EXPECT_RUN(0, {"add", "a.c", b});
    Result dup = Run({"add", "a.c"});
    EXPECT_EQ(dup.Code, 1);
    EXPECT_NE(dup.Err.find("Already in project: Demo."), std::string::npos) << dup.Err;

    Result projects = Run({"projects"});
    EXPECT_EQ(projects.Code, 0);
    EXPECT_EQ(projects.Out, "1\tDemo\t0\t2\t--- ---\t*\n");

    Result status = Run({"status"});
    // Each status line holds the state, an edit mark, the project folder and the full path,
    // separated by tabs; before any check-in the state is New.
    EXPECT_EQ(status.Out, "New\t\tDemo\\\t" + a + "\nNew\t\tDemo\\\t" + b + "\n");

    // No -m and empty standard input leave the check-in without a comment, so it is refused.
    EXPECT_RUN(1, {"checkin", "--all"}, "");  // no comment
    // Without -m, the comment is read from standard input.
    EXPECT_RUN(0, {"checkin", "--all"}, "first import\n");
    EXPECT_FALSE(Writable(a));
    EXPECT_EQ(Run({"status"}).Out, "In\t\tDemo\\\t" + a + "\nIn\t\tDemo\\\t" + b + "\n");

    // Edit both, check in with a two-line comment.
    EXPECT_RUN(0, {"checkout", "--all"});
    EXPECT_TRUE(Writable(a));
    const std::string a2 = "int main()\n{\n    return 1;\n}\n";
    const std::string b2 = std::string("BIN\0\x03", 5);
    WriteFile(a, a2);
    WriteFile(b, b2);
    EXPECT_EQ(Run({"status"}).Out, "Out\tEdit\tDemo\\\t" + a + "\nOut\tEdit\tDemo\\\t" + b + "\n");
    // The report gives one line per change, ending in "\r\n".
    EXPECT_EQ(Run({"diff", "--report", "a.c"}).Out, "Mdf,2,    return 0;\r\n");
    // Each -m adds one line of the comment.
    EXPECT_RUN(0, {"checkin", "-m", "line one", "-m", "line two", "--all"});

    Result log = Run({"log"});
    ASSERT_EQ(log.Code, 0);
    std::istringstream lines(log.Out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    // The log lists the newest check-in first, with index 1, so the check-in made just now comes
    // first and the first import comes second.
    EXPECT_EQ(first.substr(0, 2), "1\t");
    // The last field joins the comment's lines with spaces.
    EXPECT_EQ(first.substr(first.rfind('\t')), "\tline one line two");
    EXPECT_EQ(second.substr(second.rfind('\t')), "\tfirst import");

    // --before gives a file's content as it was before the given check-in, and --after gives it as
    // that check-in left it.
    EXPECT_EQ(Run({"cat", "1", "a.c", "--before"}).Out, a1);
    EXPECT_EQ(Run({"cat", "1", "a.c", "--after"}).Out, a2);
    EXPECT_EQ(Run({"cat", "1", b, "--before"}).Out, b1);
    // Index 2 is now the import, which added a.c, so there is no content from before it.
    EXPECT_RUN(1, {"cat", "2", "a.c", "--before"});  // added there: no earlier version
    // -o writes the content to a file instead of to standard output.
    EXPECT_RUN(0, {"cat", "2", "a.c", "--after", "-o", Root + "/old.c"});
    EXPECT_EQ(ReadFile(Root + "/old.c"), a1);
    Result show = Run({"show", "1"});
    EXPECT_NE(show.Out.find("Comment\tline one\nComment\tline two\nChange\t" + a + "\nChange\t" + b + "\n"),
              std::string::npos)
        << show.Out;

    // Undo: answered No keeps the edit, Yes restores the checked-in content.
    EXPECT_RUN(0, {"checkout", "a.c"});
    WriteFile(a, "scratch\n");
    // --no answers the undo question No: the command ends with code 1 and the edit stays.
    EXPECT_RUN(1, {"--no", "undo", "a.c"});
    EXPECT_EQ(ReadFile(a), "scratch\n");
    EXPECT_RUN(1, {"undo", "a.c"});  // standard input is not a terminal: No
    EXPECT_RUN(0, {"--yes", "undo", "a.c"});
    EXPECT_EQ(ReadFile(a), a2);
    // Undo also makes the file read-only again.
    EXPECT_FALSE(Writable(a));

    // Remove and check in: the file leaves the project, its history stays.
    EXPECT_RUN(0, {"remove", "a.c"});
    EXPECT_EQ(Run({"status"}).Out.substr(0, 7), "Delete\t");
    EXPECT_RUN(0, {"checkin", "-m", "drop a.c", "--all"});
    EXPECT_EQ(Run({"status"}).Out, "In\t\tDemo\\\t" + b + "\n");
    // a.c is no longer in the project, so it cannot be checked out.
    EXPECT_RUN(1, {"checkout", "a.c"});
    // Index 1 is now the "drop a.c" check-in, because each new check-in becomes index 1; the
    // content before it is a2.
    EXPECT_EQ(Run({"cat", "1", "a.c", "--before"}).Out, a2);
    Result fileLog = Run({"log", "a.c"});
    // Three log lines for a.c: the import, the edit and the drop.
    EXPECT_EQ(std::count(fileLog.Out.begin(), fileLog.Out.end(), '\n'), 3) << fileLog.Out;

    Result verify = Run({"verify"});
    EXPECT_EQ(verify.Code, 0) << verify.Out;
    // Two added, two changed (before and after each), one deleted (before): all recorded.
    EXPECT_EQ(verify.Out, "1 projects, 1 files, 3 check-ins, 7 versions rebuilt, 7 proved, 0 problems\n");

    // The core's readers load what the CLI wrote.
    TProjects repo(Home);
    // The catalogue the CLI wrote must load through the core's own reader; CurrentIndex 0 means
    // Demo is the open project.
    repo.LoadCatalogue();
    ASSERT_EQ(repo.Count(), 1);
    EXPECT_EQ(repo.CurrentIndex, 0);
    TProject* p = repo.Projects(0);
    EXPECT_EQ(p->Name, "Demo");
    ASSERT_EQ(p->FileCount(), 1);
    EXPECT_EQ(p->Files(0)->FileName, b);
    p->LoadHistory();
    // Histories(1) is the middle of the three check-ins, the one with the two-line comment,
    // whichever end the order starts from.
    ASSERT_EQ(p->HistoryCount(), 3);
    EXPECT_EQ(p->Histories(1)->Remark, (std::vector<std::string>{"line one", "line two"}));
}

// Kernel headers ship xt_connmark.h beside xt_CONNMARK.h: two files here, added, checked
// out, checked in and found in the history each by its own exact path.
TEST_F(Cli, PathsThatDifferOnlyInLetterCaseAreTwoFiles)
{
    WriteFile(Work + "/xt_connmark.h", "lower\n");
    WriteFile(Work + "/xt_CONNMARK.h", "UPPER\n");
    EXPECT_RUN(0, {"new", "Demo"});
    // ./xt_connmark.h resolves to the same path as xt_connmark.h, so the whole command is refused;
    // the later add of both files succeeds, which shows this run added nothing.
    Result twice = Run({"add", "xt_connmark.h", "xt_CONNMARK.h", "./xt_connmark.h"});
    EXPECT_EQ(twice.Code, 1);
    EXPECT_NE(twice.Err.find("the file is named twice: " + Work + "/xt_connmark.h"), std::string::npos) << twice.Err;
    // The name matches neither file exactly, and no case-insensitive lookup finds one for it.
    EXPECT_RUN(1, {"add", "xt_Connmark.h"}); // no such file on disk
    EXPECT_RUN(0, {"add", "xt_connmark.h", "xt_CONNMARK.h"});
    EXPECT_EQ(Run({"status"}).Out,
              "New\t\tDemo\\\t" + Work + "/xt_connmark.h\nNew\t\tDemo\\\t" + Work + "/xt_CONNMARK.h\n");
    Result held = Run({"add", "xt_CONNMARK.h"});
    EXPECT_NE(held.Err.find("Already in project: Demo."), std::string::npos) << held.Err;
    EXPECT_RUN(0, {"checkin", "-m", "import", "--all"});

    EXPECT_RUN(0, {"checkout", "xt_CONNMARK.h"});
    EXPECT_TRUE(Writable(Work + "/xt_CONNMARK.h"));
    // Checking out one file leaves its case-twin read-only.
    EXPECT_FALSE(Writable(Work + "/xt_connmark.h"));
    WriteFile(Work + "/xt_CONNMARK.h", "UPPER 2\n");
    EXPECT_RUN(0, {"checkin", "-m", "upper only", "xt_CONNMARK.h"});
    EXPECT_EQ(Run({"cat", "1", "xt_CONNMARK.h", "--before"}).Out, "UPPER\n");
    // Check-in 1 is "upper only", which did not include the lower-case file.
    EXPECT_RUN(1, {"cat", "1", "xt_connmark.h", "--before"}); // not touched by check-in 1
    EXPECT_EQ(Run({"cat", "2", "xt_connmark.h", "--after"}).Out, "lower\n");
    const std::string lowerLog = Run({"log", "xt_connmark.h"}).Out, upperLog = Run({"log", "xt_CONNMARK.h"}).Out;
    EXPECT_EQ(std::count(lowerLog.begin(), lowerLog.end(), '\n'), 1) << lowerLog; // the import only
    EXPECT_EQ(lowerLog.substr(0, 2), "2\t");
    EXPECT_EQ(std::count(upperLog.begin(), upperLog.end(), '\n'), 2) << upperLog;
    // 4 versions: the import adds two (one after each file), and the upper-case edit adds one
    // before and one after.
    EXPECT_EQ(Run({"verify"}).Out, "1 projects, 2 files, 2 check-ins, 4 versions rebuilt, 4 proved, 0 problems\n");
}

TEST_F(Cli, VerifyReportsADamagedRepository)
{
    const std::string b = Work + "/x.bin";
    WriteFile(b, std::string("\0\1", 2));
    EXPECT_RUN(0, {"new", "Demo"});
    EXPECT_RUN(0, {"add", b});
    EXPECT_RUN(0, {"checkin", "-m", "one", "--all"});
    EXPECT_RUN(0, {"checkout", "--all"});
    WriteFile(b, std::string("\0\2", 2));
    EXPECT_RUN(0, {"checkin", "-m", "two", "--all"});
    EXPECT_RUN(0, {"verify"});

    // A deleted backup copy.
    std::string backup;
    // The backup copy is taken to be a file in database/0 with a comma in its name; if there are
    // several, the last one found is used.
    for (auto& e : fs::directory_iterator(Home + "/database/0"))
        if (e.path().filename().string().find(',') != std::string::npos)
            backup = e.path().string();
    ASSERT_FALSE(backup.empty());
    fs::remove(backup);
    Result r = Run({"verify"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Out.find("backup copy missing"), std::string::npos) << r.Out;

    // A truncated history file.
    const std::string history = Home + "/database/0/History.bin";
    const std::string whole = ReadFile(history);
    fs::permissions(history, fs::perms::owner_write, fs::perm_options::add);
    // Dropping the last 7 bytes leaves the second record incomplete, so only 1 of the 2 declared
    // records can be read.
    WriteFile(history, whole.substr(0, whole.size() - 7));
    r = Run({"verify"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Out.find("history file declares 2 records but 1 could be read"), std::string::npos) << r.Out;
}

TEST_F(Cli, UsageAndRefusals)
{
    struct Case {
        std::vector<std::string> Args;
        int Code;
        std::string ErrPart;
    };
    WriteFile(Work + "/in.c", "x\n");
    // The cases run in order and share one program folder. "new Demo" halfway down gives the later
    // cases an open project, and the last case deletes it, so no projects remain. An empty ErrPart
    // always matches because find("") returns 0.
    const Case cases[] = {
        {{}, 2, "no command"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"--bogus", "projects"}, 2, "unknown option"},
        {{"status"}, 1, "no open project"},
        {{"open", "Nope"}, 1, "no project named [Nope]"},
        {{"new", "Demo"}, 0, ""},
        {{"checkout"}, 2, "files or --all"},
        {{"checkout", "in.c"}, 1, "does not hold " + Work + "/in.c"},
        {{"add", "missing.c"}, 1, "no such file"},
        {{"add", "--folder", "src", "in.c"}, 1, "has no folder src"},
        {{"mkdir", "src\\lib"}, 0, ""},
        {{"mkdir", "src"}, 1, "The folder already exists."},
        {{"add", "--folder", "src\\lib", "in.c"}, 0, ""},
        {{"show", "1"}, 1, "no check-in with index 1"},
        {{"cat", "1", "in.c"}, 2, "--before or --after"},
        {{"--no", "delete", "Demo"}, 1, "was not deleted"},
        {{"--yes", "delete", "Demo"}, 0, ""},
    };
    for (const auto& c : cases) {
        Result r = Run(c.Args);
        std::string cmd;
        for (auto& a : c.Args)
            cmd += a + " ";
        EXPECT_EQ(r.Code, c.Code) << cmd << r.Err;
        EXPECT_NE(r.Err.find(c.ErrPart), std::string::npos) << cmd << r.Err;
    }
    EXPECT_EQ(Run({"projects"}).Out, "");
    // Deleting the project leaves the working file on disk.
    EXPECT_TRUE(fs::exists(Work + "/in.c"));
}

TEST_F(Cli, FoldersAreKeptInTheTreeText)
{
    WriteFile(Work + "/m.c", "m\n");
    EXPECT_RUN(0, {"new", "Demo"});
    EXPECT_RUN(0, {"mkdir", "src\\lib"});
    EXPECT_RUN(0, {"mkdir", "doc"});
    // A forward slash also separates folders: app ends up under src in the tree below.
    EXPECT_RUN(0, {"mkdir", "src/app"});
    EXPECT_RUN(0, {"add", "--folder", "src\\app", "m.c"});
    TProjects repo(Home);
    repo.LoadCatalogue();
    ASSERT_EQ(repo.Count(), 1);
    // Each folder is its name indented by one tab per level below the project root, in the order
    // the folders were created.
    EXPECT_EQ(repo.Projects(0)->Folders, (std::vector<std::string>{"Demo", "\tsrc", "\t\tlib", "\t\tapp", "\tdoc"}));
    // A file's folder is the backslash-joined path from the root, ending in a backslash.
    EXPECT_EQ(repo.Projects(0)->Files(0)->Folder, "Demo\\src\\app\\");
}

TEST_F(Cli, AddRecursiveMirrorsTheFoldersAndTellsWhatItLeft)
{
    fs::create_directories(Work + "/fw/drv");
    WriteFile(Work + "/fw/main.c", "m\n");
    WriteFile(Work + "/fw/drv/spi.c", "s\n");
    // A link to a file that does not exist.
    fs::create_symlink(Work + "/nowhere.c", Work + "/fw/drv/link.c");
    EXPECT_RUN(0, {"new", "Demo"});
    EXPECT_RUN(0, {"mkdir", "src"});

    Result r = Run({"add", "-r", "--folder", "src", "fw"});
    // Code 1 because one entry was left out, even though the two regular files were added.
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "2 files added\n");
    EXPECT_EQ(r.Err, "quarvel-cli: not added: " + Work + "/fw/drv/link.c: a link, which is not followed\n");
    {
        TProjects repo(Home);
        repo.LoadCatalogue();
        ASSERT_EQ(repo.Count(), 1);
        const TProject* p = repo.Projects(0);
        // The fw tree is copied below src as folders fw and drv.
        EXPECT_EQ(p->Folders, (std::vector<std::string>{"Demo", "\tsrc", "\t\tfw", "\t\t\tdrv"}));
        ASSERT_EQ(p->FileCount(), 2);
        EXPECT_EQ(p->FindFileByPath(Work + "/fw/main.c")->Folder, "Demo\\src\\fw\\");
        EXPECT_EQ(p->FindFileByPath(Work + "/fw/drv/spi.c")->Folder, "Demo\\src\\fw\\drv\\");
    }

    // Again, without the link: nothing new, nothing failed.
    fs::remove(Work + "/fw/drv/link.c");
    r = Run({"add", "-r", "--folder", "src", "fw"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    // Files already in a project are counted, not added again, and do not make the command fail.
    EXPECT_EQ(r.Out, "0 files added, 2 already in a project\n");
    // -r without a folder to walk is a usage error (2); an unknown project folder is refused (1).
    EXPECT_RUN(2, {"add", "-r"});
    EXPECT_RUN(1, {"add", "-r", "--folder", "nope", "fw"});
}

TEST_F(Cli, RelocateGivesAMovedProjectItsNewFolder)
{
    fs::create_directories(Work + "/proj/src");
    WriteFile(Work + "/proj/a.c", "a\n");
    WriteFile(Work + "/proj/src/b.c", "b\n");
    EXPECT_RUN(0, {"new", "Demo"});
    EXPECT_RUN(0, {"add", "proj/a.c", "proj/src/b.c"});
    EXPECT_RUN(0, {"checkin", "-m", "first", "--all"});
    EXPECT_RUN(0, {"new", "Other"}); // the current project holds nothing there
    fs::rename(Work + "/proj", Work + "/moved");

    // The missing files are not restored by --yes: their folder is gone.
    EXPECT_RUN(1, {"--yes", "open", "Demo"});
    // Each refusal must fail with the given code and an error text containing ErrPart.
    struct Case {
        std::vector<std::string> Args;
        int Code;
        std::string ErrPart;
    };
    const Case refusals[] = {
        {{"relocate"}, 2, "relocate takes the old folder and the new folder"},
        {{"relocate", "proj"}, 2, "relocate takes"},
        {{"relocate", "proj", "nowhere"}, 1, "The folder \"" + Work + "/nowhere\" does not exist."},
        {{"relocate", "elsewhere", "moved"}, 1, "no project has files in " + Work + "/elsewhere"},
    };
    for (const auto& c : refusals) {
        Result r = Run(c.Args);
        EXPECT_EQ(r.Code, c.Code) << c.Args.size() << r.Err;
        EXPECT_NE(r.Err.find(c.ErrPart), std::string::npos) << r.Err;
    }

    // The old folder may be given relative to Work and with a trailing slash. The output gives the
    // project, the number of files moved and the new folder.
    Result r = Run({"relocate", "proj/", Work + "/moved"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "Demo\t2\t" + Work + "/moved\n");
    EXPECT_RUN(0, {"open", "Demo"}); // nothing is missing any more
    r = Run({"status"});
    EXPECT_NE(r.Out.find("In\t\tDemo\\\t" + Work + "/moved/a.c\n"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("In\t\tDemo\\\t" + Work + "/moved/src/b.c\n"), std::string::npos) << r.Out;
    EXPECT_RUN(0, {"checkout", "moved/a.c"});
    EXPECT_TRUE(Writable(Work + "/moved/a.c"));

    // The catalogue holds the new paths.
    TProjects repo(Home);
    repo.LoadCatalogue();
    // Files(1) is src/b.c, the second file added.
    EXPECT_EQ(repo.Projects(repo.IndexOf("Demo"))->Files(1)->FileName, Work + "/moved/src/b.c");
}

TEST_F(Cli, CheckOutOfAFileEditedByHandKeepsTheEdit)
{
    WriteFile(Work + "/a.c", "a\n");
    EXPECT_RUN(0, {"new", "Demo"});
    EXPECT_RUN(0, {"add", "a.c"});
    EXPECT_RUN(0, {"checkin", "-m", "first", "a.c"});
    // WriteFile adds the write bit, so the file is now edited without having been checked out.
    WriteFile(Work + "/a.c", "edited by hand\n"); // write bit added by hand

    // Not asked (no terminal, or --no): nothing is checked out.
    for (const char* answer : {"--no", ""}) {
        std::vector<std::string> args = {"checkout", "a.c"};
        // An empty answer passes no option, so the question goes to standard input, which is not a
        // terminal.
        if (*answer)
            args.insert(args.begin(), answer);
        Result r = Run(args);
        EXPECT_EQ(r.Code, 1) << answer << r.Err;
        // The file stays checked in (In) after each refusal.
        EXPECT_NE(Run({"status"}).Out.find("In\t"), std::string::npos) << answer;
    }
    // --yes takes the question's default: keep the file as it is.
    EXPECT_RUN(0, {"--yes", "checkout", "a.c"});
    EXPECT_EQ(ReadFile(Work + "/a.c"), "edited by hand\n");
    EXPECT_TRUE(Writable(Work + "/a.c"));
    EXPECT_EQ(Run({"status"}).Out.substr(0, 9), "Out\tEdit\t");
}

// Working files that stopped being regular files (a pipe, a folder, a device).
TEST_F(Cli, EveryCommandThatReadsTheFileReportsItAndEnds)
{
    const std::string out = Work + "/out.c", in = Work + "/in.c";
    std::ofstream(out) << "int a;\n";
    std::ofstream(in) << "int b;\n";
    // RunAtMost is used throughout, so a command that blocks on a pipe or device cannot hang the
    // test.
    ASSERT_EQ(RunAtMost({"new", "Demo"}).Code, 0);
    ASSERT_EQ(RunAtMost({"add", out, in}).Code, 0);
    ASSERT_EQ(RunAtMost({"checkin", "-m", "first", "--all"}).Code, 0);
    ASSERT_EQ(RunAtMost({"checkout", out}).Code, 0);

    struct Kind {
        const char* What;
        std::function<bool(const std::string&)> Make;
        const char* Error;
    };
    const char* const notRegular = "It is not a regular file (a pipe, a device or a socket).";
    // Each kind makes a non-regular file at a path and reports whether that worked; the error text
    // expected for a folder differs from the one for a pipe or a device.
    const Kind kinds[] = {
        {"pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }, notRegular},
        {"folder", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; }, "Is a directory"},
        {"device", [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0; },
         notRegular},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.What);
        // remove_all, because the previous kind may have left a folder at these paths.
        for (const std::string& p : {out, in})
            fs::remove_all(p);
        // If either path cannot be made, the failure is recorded and this kind is skipped.
        if (!kind.Make(out) || !kind.Make(in)) {
            ADD_FAILURE() << "cannot make a " << kind.What;
            continue;
        }
        // Snapshot taken before the commands, to show below that none of them changed anything
        // under Home.
        const std::string before = Snapshot();
        // diff --report reads the checked-out file and names it; diff names it as trouble.
        TCliResult r = RunAtMost({"diff", "--report", out});
        ASSERT_NE(r.Code, -2) << "diff did not end";
        EXPECT_EQ(r.Code, 1);
        EXPECT_NE(r.Err.find(out), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find(kind.Error), std::string::npos) << r.Err;
        r = RunAtMost({"diff", out});
        ASSERT_NE(r.Code, -2) << "diff did not end";
        // Plain diff ends with code 2 and names the file followed by ": ".
        EXPECT_EQ(r.Code, 2);
        EXPECT_NE(r.Err.find(out + ": "), std::string::npos) << r.Err;
        // The outside-change check before a check-in or an open finds both changed (not
        // files any more) and, not told to restore them, leaves them alone.
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"--no", "checkin", "-m", "x", out}, {"--no", "open", "Demo"}}) {
            r = RunAtMost(command);
            ASSERT_NE(r.Code, -2) << command[1] << " did not end";
            EXPECT_EQ(r.Code, 1) << command[1];
            EXPECT_NE(r.Err.find("changed outside"), std::string::npos) << r.Err;
        }
        // status lists them as gone.
        r = RunAtMost({"status"});
        ASSERT_NE(r.Code, -2) << "status did not end";
        EXPECT_NE(r.Out.find("Out\tMissing\tDemo\\\t" + out + "\n"), std::string::npos) << r.Out;
        EXPECT_NE(r.Out.find("In\tMissing\tDemo\\\t" + in + "\n"), std::string::npos) << r.Out;
        // None of the commands changed the program folder, and both paths are still not regular
        // files.
        EXPECT_EQ(Snapshot(), before);
        for (const std::string& p : {out, in})
            EXPECT_FALSE(fs::is_regular_file(p));
    }
}

TEST_F(Cli, NamesWithTabsOrLineBreaksAreRefused)
{
    ASSERT_EQ(RunAtMost({"new", "Demo"}).Code, 0);
    const std::string before = Snapshot();
    // Names with a leading tab, a line feed or a carriage return.
    for (const std::string name : {"\tLead", "two\nlines", "cr\rx"}) {
        TCliResult r = RunAtMost({"new", name});
        EXPECT_EQ(r.Code, 1);
        EXPECT_NE(r.Err.find("A project name cannot contain a tab or a line break."), std::string::npos) << r.Err;
        // Each bad name is also tried as a subfolder of src, a folder that does not exist yet.
        r = RunAtMost({"mkdir", "src\\" + name});
        EXPECT_EQ(r.Code, 1);
        EXPECT_NE(r.Err.find("A folder name cannot contain a backslash, a tab or a line break."), std::string::npos)
            << r.Err;
    }
    EXPECT_EQ(Snapshot(), before); // not even the folder before the bad name was made
    // A good name is still accepted afterwards, and the same command now creates src along with
    // lib.
    ASSERT_EQ(RunAtMost({"mkdir", "src\\lib"}).Code, 0);
}

} // namespace
