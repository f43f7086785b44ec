// A project exported as it was after a check-in (found by index, label or date) and its
// whole history exported to git, compared with the states a seeded random history kept.
#include "repository/RandomHistory.h"

#include "repository/ERepositoryError.h"
#include "repository/TGitExport.h"
#include "repository/TLabels.h"
#include "repository/TProjectExport.h"
#include "repository/TProjectState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Splits on whitespace; used to turn git's output of commit ids or file names into a list.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The expected files of a state by their names (the history keeps all files in one folder).
std::map<std::string, std::string> ByName(const TRandomHistory::TState& state)
{
    std::map<std::string, std::string> files;
    for (const auto& [id, content] : state.Content) {
        const std::string& path = state.Path.at(id);
        // Keeps what follows the last '/': "lib/util.c" gives "util.c", and with no '/' rfind's
        // npos plus one wraps to 0, so the whole path is kept. Files with the same name overwrite
        // one another.
        files[path.substr(path.rfind('/') + 1)] = content;
    }
    return files;
}

} // namespace

// Seed 21 gives 25 check-ins. Label v1 is put on position 8 and the date of check-in 17 finds
// position 17. A date before the first check-in finds -1, which is checked before any export.
TEST(ProjectExport, AtAnIndexALabelOrADateEveryFileIsTheVersionOfThatCheckIn)
{
    TRepoSandbox box;
    TProject* project = box.OpenNewProject();
    TRandomHistory history(box, project, 21);
    history.Build(25);
    ASSERT_EQ(TLabels::Add(*project, "v1", 8), TLabels::TResult::Done);
    const auto labels = TLabels::Read(*project);

    struct TCase {
        const char* How;
        int32_t Position;
    };
    const int32_t byLabel = TLabels::Find(labels, "v1")->Position;
    const int32_t byDate = TProjectState::PositionAtDate(*project, project->Histories(17)->Date);
    const int32_t beforeAll = TProjectState::PositionAtDate(*project, project->Histories(0)->Date - 1.0);
    EXPECT_EQ(beforeAll, -1);
    // Each case is exported in both layouts into its own folder, named for example "out-index24w",
    // because export refuses a folder that already holds something.
    for (const TCase& c : {TCase{"index", 0}, TCase{"index", 24}, TCase{"label", byLabel}, TCase{"date", byDate},
                           TCase{"index", 12}}) {
        for (auto layout : {TProjectExport::TLayout::VirtualFolders, TProjectExport::TLayout::WorkingPaths}) {
            const std::string target = box.Tmp / ("out-" + std::string(c.How) + std::to_string(c.Position) +
                                                  (layout == TProjectExport::TLayout::WorkingPaths ? "w" : "v"));
            const auto result = TProjectExport::Export(*project, c.Position, target, layout);
            EXPECT_TRUE(result.Problems.empty());
            TFolderSnapshot got = TFolderSnapshot::Take(target + "/");
            std::map<std::string, std::string> files;
            for (const auto& [name, entry] : got.Entries)
                files[name] = entry.Content;
            // States are kept by position, so a case's Position selects the state it expects.
            EXPECT_EQ(files, ByName(history.States[static_cast<size_t>(c.Position)])) << c.How << " " << c.Position;
        }
    }
    EXPECT_EQ(byLabel, 8);
    EXPECT_EQ(byDate, 17);
}

// A folder named ".." appears as "_" in the virtual layout, while the working layout follows where
// the files lay in the working folder (main.c at the top, util.c under lib).
TEST(ProjectExport, FoldersBecomeRealFoldersAndNamesNeverLeadOutOfTheTarget)
{
    TRepoSandbox box;
    TProject* project = box.OpenNewProject();
    platform::CreateFolder(box.Work() + "lib");
    ASSERT_TRUE(project->AddFolder("Demo\\", "src"));
    ASSERT_TRUE(project->AddFolder("Demo\\", ".."));
    auto ids = box.AddWorkFiles(project, {{"main.c", "int main;\n"}}, "Demo\\src\\");
    auto more = box.AddWorkFiles(project, {{"lib/util.c", "util\n"}}, "Demo\\..\\");
    ids.push_back(more[0]);
    project->CheckIn(ids, {"first"}, false);

    const std::string virt = box.Tmp / "virtual";
    // Files counts the exported files: main.c and util.c give 2.
    EXPECT_EQ(TProjectExport::Export(*project, 0, virt, TProjectExport::TLayout::VirtualFolders).Files, 2);
    EXPECT_EQ(ReadTestFile(virt + "/src/main.c"), "int main;\n");
    EXPECT_EQ(ReadTestFile(virt + "/_/util.c"), "util\n");
    const std::string work = box.Tmp / "working";
    TProjectExport::Export(*project, 0, work, TProjectExport::TLayout::WorkingPaths);
    EXPECT_EQ(ReadTestFile(work + "/main.c"), "int main;\n");
    EXPECT_EQ(ReadTestFile(work + "/lib/util.c"), "util\n");
    // Nothing is written into a folder that holds something already.
    EXPECT_THROW(TProjectExport::Export(*project, 0, work, TProjectExport::TLayout::WorkingPaths), ERepositoryError);
}

// Seed 33 gives 30 check-ins, two of them labelled. Listing commits with --reverse puts the oldest
// first, so commit p is compared with state p, with the message "change p" and with the commit
// time taken from that check-in's date.
TEST(GitExport, FastImportGivesOneCommitPerCheckInWithExactlyItsVersions)
{
    TRepoSandbox box;
    TProject* project = box.OpenNewProject();
    TRandomHistory history(box, project, 33);
    history.Build(30);
    ASSERT_EQ(TLabels::Add(*project, "v1.0", 4), TLabels::TResult::Done);
    ASSERT_EQ(TLabels::Add(*project, "odd name: *?", 20), TLabels::TResult::Done);

    const std::string stream = box.Tmp / "stream";
    {
        // The stream is closed at the end of this block, before git reads the file.
        std::ofstream out(stream, std::ios::binary);
        TGitExport::Write(*project, out);
    }
    const std::string git = "git -C " + box.Tmp / "repo";
    ShellOutput("git init -q -b main " + box.Tmp / "repo");
    ShellOutput(git + " fast-import --quiet < " + stream);
    const auto commits = Words(ShellOutput(git + " rev-list --reverse main"));
    ASSERT_EQ(commits.size(), history.States.size());
    for (size_t p = 0; p < commits.size(); ++p) {
        std::map<std::string, std::string> tree;
        for (const auto& name : Words(ShellOutput(git + " ls-tree -r --name-only " + commits[p])))
            tree[name] = ShellOutput(git + " cat-file blob " + commits[p] + ":" + name);
        EXPECT_EQ(tree, ByName(history.States[p])) << "check-in " << p;
        EXPECT_EQ(ShellOutput(git + " log -1 --format=%B " + commits[p]), "change " + std::to_string(p) + "\nsecond line\n\n");
        EXPECT_EQ(Words(ShellOutput(git + " log -1 --format=%ct " + commits[p]))[0],
                  std::to_string(platform::DateTimeToUnix(project->Histories(static_cast<int32_t>(p))->Date)));
    }
    EXPECT_EQ(Words(ShellOutput(git + " rev-parse v1.0"))[0], commits[4]);
    // A label becomes a tag with unsuitable characters replaced: in "odd name: *?" the space, ':',
    // space, '*' and '?' each become '-', giving "odd-name----".
    EXPECT_EQ(Words(ShellOutput(git + " rev-parse odd-name----"))[0], commits[20]);
}

// The folder holding a.c is moved from proj to moved between its two check-ins. The virtual layout
// keeps the path a.c in both commits, and the working layout follows the file from proj/a.c to
// moved/a.c.
TEST(GitExport, AFileWhoseFolderWasRelocatedKeepsItsPathOrMovesWithIt)
{
    TRepoSandbox box;
    TProject* project = box.OpenNewProject();
    platform::CreateFolder(box.WorkFile("proj"));
    const int32_t id = box.AddWorkFiles(project, {{"proj/a.c", "one\n"}})[0];
    project->CheckIn({id}, {"first"}, false);
    ASSERT_EQ(::rename(box.WorkFile("proj").c_str(), box.WorkFile("moved").c_str()), 0);
    ASSERT_TRUE(project->Relocate(box.WorkFile("proj"), box.WorkFile("moved")));
    project->CheckOut({id});
    WriteTestFile(box.WorkFile("moved/a.c"), "two\n");
    project->CheckIn({id}, {"second"}, false);

    struct TCase {
        TProjectExport::TLayout Layout;
        std::string First, Second; // the tree of each commit: "path=content"
    };
    const TCase cases[] = {
        {TProjectExport::TLayout::VirtualFolders, "a.c=one\n", "a.c=two\n"},
        {TProjectExport::TLayout::WorkingPaths, "proj/a.c=one\n", "moved/a.c=two\n"},
    };
    int n = 0;
    for (const TCase& c : cases) {
        const std::string repo = box.Tmp / ("repo" + std::to_string(n++));
        std::ostringstream stream;
        TGitExport::Write(*project, stream, c.Layout);
        WriteTestFile(repo + ".stream", stream.str());
        // git init and fast-import run in one shell command, so the import reads the stream
        // written just before.
        ShellOutput("git init -q -b main " + repo + " && git -C " + repo + " fast-import --quiet < " + repo + ".stream");
        const auto commits = Words(ShellOutput("git -C " + repo + " rev-list --reverse main"));
        ASSERT_EQ(commits.size(), 2u);
        std::vector<std::string> trees;
        for (const std::string& commit : commits) {
            std::string tree;
            for (const auto& name : Words(ShellOutput("git -C " + repo + " ls-tree -r --name-only " + commit)))
                tree += name + "=" + ShellOutput("git -C " + repo + " cat-file blob " + commit + ":" + name);
            trees.push_back(tree);
        }
        EXPECT_EQ(trees, (std::vector<std::string>{c.First, c.Second}));
    }
}
