// Moving a project's working paths to another folder.
#include "repository/RepoTestSupport.h"
#include "repository/WorkingFolders.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Project Demo: proj/a.c, proj/src/b.c and project2/c.c (a name that begins like proj);
// project Other: other/d.c. The folder new/ exists.
struct TTwoProjects {
    // Each test builds its own fixture, so every test starts from fresh temporary folders and an
    // empty catalogue.
    TRepoSandbox Box;
    TProject* Demo = nullptr;
    TProject* Other = nullptr;
    // Identifiers of proj/a.c, proj/src/b.c and project2/c.c in that order: AddWorkFiles counts
    // them up from the project's next file identifier.
    std::vector<int32_t> Ids; // of Demo

    TTwoProjects()
    {
        for (const char* folder : {"proj", "proj/src", "project2", "other", "new"})
            CreateFolder(Box.WorkFile(folder));
        // Other is made and given its file before Demo, so Demo is the project opened last and the
        // one OpenNewProject hands back as current.
        Other = Box.OpenNewProject("Other");
        // The folder argument files d.c under Other's top virtual folder; left out, it would be
        // Demo's.
        Box.AddWorkFiles(Other, {{"other/d.c", "d\n"}}, "Other\\");
        Demo = Box.OpenNewProject("Demo");
        // Opening the new project read the catalogue again: the first object is gone.
        Other = Box.Root->Projects(Box.Root->IndexOf("Other"));
        // project2/c.c shares the leading letters "proj" with the moved folder, so the tests can
        // check that only whole folder names match.
        Ids = Box.AddWorkFiles(Demo, {{"proj/a.c", "a\n"}, {"proj/src/b.c", "b\n"}, {"project2/c.c", "c\n"}});
        // Emptied so that each test sees only the messages its own calls produce.
        Box.Prompter.ClearLog();
    }
    // Names in the project's own file order, so comparing vectors also checks that the order is
    // kept.
    static std::vector<std::string> Paths(const TProject* p)
    {
        std::vector<std::string> paths;
        for (int32_t i = 0; i < p->FileCount(); ++i)
            paths.push_back(p->Files(i)->FileName);
        return paths;
    }
};

} // namespace

TEST(Relocate, PathsInTheOldFolderGetTheNewOne)
{
    // The same move is made with and without a trailing slash on both folders, and each run must
    // give the same paths.
    for (const char* slash : {"", "/"}) {
        TTwoProjects t;
        const auto disk = TFolderSnapshot::Take(t.Box.Work());
        EXPECT_TRUE(t.Demo->Relocate(t.Box.WorkFile("proj") + slash, t.Box.WorkFile("new") + slash)) << slash;
        // a.c and src/b.c keep their part below proj under new/; c.c stays put because "project2"
        // only begins like "proj".
        const std::vector<std::string> expected = {t.Box.WorkFile("new/a.c"), t.Box.WorkFile("new/src/b.c"),
                                                   t.Box.WorkFile("project2/c.c")};
        EXPECT_EQ(TTwoProjects::Paths(t.Demo), expected) << slash;
        EXPECT_EQ(TTwoProjects::Paths(t.Other), std::vector<std::string>{t.Box.WorkFile("other/d.c")});
        EXPECT_TRUE(t.Box.Prompter.Log().empty());
        // Only the catalogue changes: no working file is moved or touched.
        EXPECT_TRUE(TFolderSnapshot::Take(t.Box.Work()) == disk);
        // A fresh root reads the catalogue from disk, so matching paths here show that the move
        // was written and not only held in memory.
        t.Box.Restart();
        EXPECT_EQ(TTwoProjects::Paths(t.Box.Root->Projects(t.Box.Root->IndexOf("Demo"))), expected) << slash;
    }
}

TEST(Relocate, Refusals)
{
    struct Case {
        const char* Name;
        std::string Old, New; // in the working folder; "=" before a path: as it stands
        std::string Message;  // part of the error
    };
    const Case cases[] = {
        {"new folder missing", "proj", "nowhere", "The folder \"{work}nowhere\" does not exist."},
        {"new folder is a file", "proj", "other/d.c", "\"{work}other/d.c\" is not a folder."},
        {"no file in the old folder", "other", "new", "No file of project [Demo] lies in the folder \"{work}other\"."},
        {"a name that only begins like it", "pro", "new", "No file of project [Demo] lies in the folder"},
        {"path held by another project", "other-to-be", "new", "is already in project [Other]."},
        {"path held by the project itself", "own", "new", "is already in project [Demo]."},
        {"relative folder", "=relative", "=new", "absolute paths"},
    };
    for (const Case& c : cases) {
        TTwoProjects t;
        const std::string work = t.Box.Work();
        // Example: "proj" becomes the work folder followed by proj, while "=new" stays the
        // relative "new".
        auto path = [&](const std::string& p) { return p[0] == '=' ? p.substr(1) : work + p; };
        std::string oldFolder = path(c.Old), newFolder = path(c.New);
        // The two "already in project" cases use their Old value only as a marker; they set up the
        // clash and then move proj itself.
        if (c.Old == "other-to-be") {
            // Other already holds new/a.c, where proj/a.c would go.
            WriteTestFile(t.Box.WorkFile("new/a.c"), "x\n");
            t.Other->AddFiles({t.Box.WorkFile("new/a.c")}, "Other\\");
            oldFolder = work + "proj";
        } else if (c.Old == "own") {
            CreateFolder(t.Box.WorkFile("new/src"));
            WriteTestFile(t.Box.WorkFile("new/src/b.c"), "x\n");
            t.Demo->AddFiles({t.Box.WorkFile("new/src/b.c")}, "Demo\\");
            oldFolder = work + "proj";
        }
        // The file list and the catalogue's bytes are kept so that each refusal can be shown to
        // have changed and written nothing.
        const auto before = TTwoProjects::Paths(t.Demo);
        const std::string catalogue = ReadTestFile(t.Box.Program() + "projects.bin");
        EXPECT_FALSE(t.Demo->Relocate(oldFolder, newFolder)) << c.Name;
        EXPECT_EQ(TTwoProjects::Paths(t.Demo), before) << c.Name;
        EXPECT_EQ(ReadTestFile(t.Box.Program() + "projects.bin"), catalogue) << c.Name;
        const auto& log = t.Box.Prompter.Log();
        // A refusal gives exactly one error, captioned "Relocate files"; the expected text is
        // matched as a part of it.
        ASSERT_EQ(log.size(), 1u) << c.Name;
        EXPECT_EQ(log[0].Kind, TScriptedPrompter::TEntry::TKind::Error) << c.Name;
        EXPECT_EQ(log[0].Caption, "Relocate files") << c.Name;
        std::string message = c.Message;
        // "{work}" has six letters and is swapped for the real working folder path.
        if (auto at = message.find("{work}"); at != std::string::npos)
            message.replace(at, 6, work);
        EXPECT_NE(log[0].Text.find(message), std::string::npos) << c.Name << ": " << log[0].Text;
    }
}

TEST(Relocate, MovedFolderPassesTheNextOpen)
{
    TTwoProjects t;
    t.Demo->CheckIn(t.Ids, {}, false);
    // The empty new/ is removed and proj is renamed into its place, so the disk matches the move
    // the catalogue is told of.
    DeleteTree(t.Box.WorkFile("new"));
    std::rename(t.Box.WorkFile("proj").c_str(), t.Box.WorkFile("new").c_str());
    ASSERT_TRUE(t.Demo->Relocate(t.Box.WorkFile("proj"), t.Box.WorkFile("new")));
    t.Box.Restart();
    t.Box.Prompter.ClearLog();
    // After the restart, opening Demo must find every file at its new path without a single
    // message.
    EXPECT_TRUE(t.Box.Root->OpenProject("Demo"));
    EXPECT_TRUE(t.Box.Prompter.Log().empty());
}

TEST(WorkingFolders, FoldersOfPaths)
{
    struct Common {
        std::vector<std::string> Paths;
        std::string Folder;
    };
    // Folders are compared by whole names: "/a/bc" and "/a/b" share only "/a". A single path gives
    // its own folder, and no paths give "".
    const Common common[] = {
        {{"/a/b/c.c", "/a/b/d/e.c"}, "/a/b"},
        {{"/a/bc/x.c", "/a/b/y.c"}, "/a"},
        {{"/x.c", "/y/z.c"}, "/"},
        {{"/a/b/c.c"}, "/a/b"},
        {{}, ""},
    };
    for (const Common& c : common)
        EXPECT_EQ(CommonFolder(c.Paths), c.Folder) << c.Folder;

    struct In {
        const char* Path;
        const char* Folder;
        bool Inside;
    };
    // Only paths strictly below count, so the folder itself is not inside it; a trailing slash on
    // the folder makes no difference.
    const In in[] = {
        {"/a/b/c", "/a/b", true}, {"/a/b/c", "/a/b/", true}, {"/a/b/c/d", "/a/b", true},
        {"/a/bc", "/a/b", false}, {"/a/b", "/a/b", false},   {"/x", "/", true},
    };
    for (const In& c : in)
        EXPECT_EQ(IsInFolder(c.Path, c.Folder), c.Inside) << c.Path << " in " << c.Folder;

    // Slashes on either side are folded into one, so "/a/b/c" moved from "/a/b/" to "/n" becomes
    // "/n/c".
    EXPECT_EQ(ReplaceFolder("/a/b/c", "/a/b/", "/n"), "/n/c");
    EXPECT_EQ(ReplaceFolder("/a/b/c/d", "/a/b", "/n/m/"), "/n/m/c/d");
    EXPECT_EQ(ReplaceFolder("/a/b/c", "/a/b", "/"), "/c");
    EXPECT_EQ(ReplaceFolder("/a/c", "/", "/n"), "/n/a/c");
}
