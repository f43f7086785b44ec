// A project whose working files are (nearly) all gone: one summary with Restore, Skip and
// Relocate... instead of a list of every file.
#include "repository/RepoTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace platform;
using TKind = TScriptedPrompter::TEntry::TKind;

namespace {

// These are the button indexes of the missing-files summary, in button order. The scripted
// prompter is answered with them, and the case named closed uses -1 instead.
enum { Restore = 0, Skip = 1, Relocate = 2 };

// Three checked-in files in work/proj/, whose folder is then moved to work/moved/.
struct TMovedProject {
    TRepoSandbox Box;
    TProject* P = nullptr;
    std::vector<int32_t> Ids;

    // Makes three files, checks them in, and then moves the whole proj folder away, so every
    // recorded working path points into a folder that no longer exists. The log is cleared so that
    // each test sees only the prompts of its own call.
    TMovedProject()
    {
        CreateFolder(Box.WorkFile("proj"));
        CreateFolder(Box.WorkFile("proj/src"));
        P = Box.OpenNewProject();
        Ids = Box.AddWorkFiles(P, {{"proj/a.c", "a\n"}, {"proj/src/b.c", "b\n"}, {"proj/c.c", "c\n"}});
        P->CheckIn(Ids, {}, false);
        std::rename(Box.WorkFile("proj").c_str(), Box.WorkFile("moved").c_str());
        Box.Prompter.ClearLog();
    }
    std::string Old(const std::string& name) const { return Box.WorkFile("proj/" + name); }
    std::string New(const std::string& name) const { return Box.WorkFile("moved/" + name); }
    // Working paths as the project holds them now, in file order, to show whether Relocate rewrote
    // them.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (int32_t i = 0; i < P->FileCount(); ++i)
            paths.push_back(P->Files(i)->FileName);
        return paths;
    }
    // The kind of each prompt shown so far, in order, to compare the dialog sequence of each case.
    std::vector<TKind> Kinds() const
    {
        std::vector<TKind> kinds;
        for (const auto& e : Box.Prompter.Log())
            kinds.push_back(e.Kind);
        return kinds;
    }
};

} // namespace

TEST(MissingFiles, OneSummaryNamesTheCountTheFirstFilesAndTheChoices)
{
    TMovedProject m;
    m.Box.Prompter.Choose(Skip);
    // Skip repairs nothing, so the check reports false.
    EXPECT_FALSE(m.P->CheckOutsideChanges());
    ASSERT_EQ(m.Box.Prompter.Log().size(), 1u);
    const auto& q = m.Box.Prompter.Log()[0];
    EXPECT_EQ(q.Kind, TKind::Choice);
    EXPECT_EQ(q.Icon, TPromptIcon::Warning);
    EXPECT_EQ(q.Buttons, (std::vector<std::string>{"&Restore", "&Skip", "Re&locate..."}));
    // Restore cannot bring the files back where their folder is gone: Enter skips.
    EXPECT_EQ(q.DefaultIndex, Skip);
    // The text gives the count, then the first missing paths each followed by \r, then the folder
    // that is gone, then one line per choice.
    EXPECT_EQ(q.Text, "3 files of project Demo are missing, first: " + m.Old("a.c") + "\r" +
                          m.Old("src/b.c") + "\r" + m.Old("c.c") + "\r"
                          "\rThe folder " + m.Box.Work() + "proj does not exist (moved, renamed or not mounted?)."
                          "\r\rRestore: copy the stored copies back where the files were."
                          "\rSkip: repair nothing now."
                          "\rRelocate...: choose the folder that holds the files now.");
}

TEST(MissingFiles, EachChoiceOfTheSummary)
{
    struct Case {
        const char* Name;
        int Choice;
        std::string Folder; // answer of the folder question ("moved" is the right one)
        bool Result;
        bool Relocated;
        std::vector<TKind> Kinds;
    };
    const std::vector<Case> cases = {
        {"skip", Skip, "", false, false, {TKind::Choice}},
        {"closed", -1, "", false, false, {TKind::Choice}},
        // Every copy fails (no folder is made): one error box.
        {"restore", Restore, "", false, false, {TKind::Choice, TKind::Error}},
        {"relocate", Relocate, "moved", true, true, {TKind::Choice, TKind::Folder}},
        // No folder given: the summary again, then Skip (its default here).
        {"relocate, no folder", Relocate, "", false, false, {TKind::Choice, TKind::Folder, TKind::Choice}},
        // A folder without the files: refused, the summary again.
        {"relocate, wrong folder", Relocate, "empty", false, false,
         {TKind::Choice, TKind::Folder, TKind::Error, TKind::Choice}},
    };
    // Each case starts from a fresh moved project plus an empty folder. It snapshots the work
    // folder and the catalogue before the call, to show that no choice writes to either.
    for (const Case& c : cases) {
        TMovedProject m;
        CreateFolder(m.Box.WorkFile("empty"));
        const auto before = TFolderSnapshot::Take(m.Box.Work());
        const std::string catalogue = ReadTestFile(m.Box.Program() + "projects.bin");
        m.Box.Prompter.Choose(c.Choice);
        if (c.Choice == Relocate)
            m.Box.Prompter.AnswerFolder(c.Folder.empty() ? "" : m.Box.WorkFile(c.Folder));
        // In these cases only a successful Relocate returns true. Restore fails here because the
        // proj folder is gone and no folder is made for it.
        EXPECT_EQ(m.P->CheckOutsideChanges(), c.Result) << c.Name;
        EXPECT_EQ(m.Kinds(), c.Kinds) << c.Name;
        // Nothing on disk is made or changed, whatever the choice.
        EXPECT_TRUE(TFolderSnapshot::Take(m.Box.Work()) == before) << c.Name;
        if (c.Relocated) {
            // After Relocate, proj is replaced by moved in every path and the src sub-folder is
            // kept.
            EXPECT_EQ(m.Paths(), (std::vector<std::string>{m.New("a.c"), m.New("src/b.c"), m.New("c.c")})) << c.Name;
            EXPECT_EQ(m.Box.Prompter.Log()[1].Text, m.Box.Work() + "proj") << c.Name; // where the search starts
            m.Box.Restart(); // the catalogue on disk holds the new paths
            EXPECT_EQ(m.Box.Root->Projects(0)->Files(0)->FileName, m.New("a.c")) << c.Name;
        } else {
            // Without a relocation the old paths stay, and the catalogue file is byte for byte
            // what it was before the call.
            EXPECT_EQ(m.Paths(), (std::vector<std::string>{m.Old("a.c"), m.Old("src/b.c"), m.Old("c.c")})) << c.Name;
            EXPECT_EQ(ReadTestFile(m.Box.Program() + "projects.bin"), catalogue) << c.Name;
        }
        if (c.Choice == Restore) {
            // The second prompt is the error box. Its text starts with the failure count and names
            // each file whose copy failed.
            const std::string& text = m.Box.Prompter.Log()[1].Text;
            EXPECT_EQ(text.rfind("3 files of project [Demo] could not be repaired:\r", 0), 0u) << text;
            EXPECT_NE(text.find("Repaire file \"" + m.Old("src/b.c") + "\"failed\rwith error: "), std::string::npos);
        }
    }
}

TEST(MissingFiles, RelocatedProjectOpensAgain)
{
    TMovedProject m;
    m.Box.Prompter.Choose(Relocate);
    // The answer ends with a slash and must still locate the files. OpenProject runs the
    // outside-change check itself, so the scripted Relocate answer is used there.
    m.Box.Prompter.AnswerFolder(m.Box.WorkFile("moved/"));
    EXPECT_TRUE(m.Box.Root->OpenProject("Demo"));
    EXPECT_EQ(m.Box.Root->CurrentIndex, 0);
    m.Box.Restart();
    m.Box.Prompter.ClearLog();
    // After a restart the project opens with no prompt at all, which shows that the relocated
    // paths were stored.
    EXPECT_TRUE(m.Box.Root->OpenProject("Demo"));
    EXPECT_TRUE(m.Box.Prompter.Log().empty());
}

TEST(MissingFiles, DeletedFilesInTheirFolderAreRestoredByDefault)
{
    TMovedProject m;
    // The folder is put back and only the files are removed, so Restore has a place to copy the
    // stored copies into.
    std::rename(m.Box.WorkFile("moved").c_str(), m.Box.WorkFile("proj").c_str());
    for (const char* name : {"a.c", "src/b.c", "c.c"})
        std::remove(m.Old(name).c_str());
    // Nothing is answered: restoring loses nothing here, so it is the default.
    EXPECT_TRUE(m.P->CheckOutsideChanges());
    ASSERT_EQ(m.Box.Prompter.Log().size(), 1u);
    EXPECT_EQ(m.Box.Prompter.Log()[0].DefaultIndex, Restore);
    // The restored file holds its stored content and is read-only, like any checked-in file.
    EXPECT_EQ(ReadTestFile(m.Old("src/b.c")), "b\n");
    EXPECT_TRUE(IsReadOnly(m.Old("src/b.c")));
}

TEST(MissingFiles, SummaryOnlyWhenAllOrMostOfManyAreMissing)
{
    struct Case {
        int Files, Missing, Edited;
        bool Summary;
    };
    // The summary appears for 2 of 2, 6 of 10 and 12 of 12 missing. A single file, 2 of 3 and 5 of
    // 10 get the per-file question first.
    const Case cases[] = {
        {1, 1, 0, false}, {2, 2, 0, true},   {3, 2, 0, false}, {3, 2, 1, false},
        {10, 6, 0, true}, {10, 5, 0, false}, {10, 5, 1, false}, {12, 12, 0, true},
    };
    for (const Case& c : cases) {
        TRepoSandbox box;
        TProject* p = box.OpenNewProject();
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 0; i < c.Files; ++i)
            files.emplace_back("f" + std::to_string(i) + ".c", std::to_string(i) + "\n");
        p->CheckIn(box.AddWorkFiles(p, files), {}, false);
        for (int i = 0; i < c.Missing; ++i)
            std::remove(box.WorkFile(files[static_cast<size_t>(i)].first).c_str());
        for (int i = c.Missing; i < c.Missing + c.Edited; ++i)
            WriteTestFile(box.WorkFile(files[static_cast<size_t>(i)].first), "edited\n");
        box.Prompter.ClearLog();
        // Both kinds of first prompt are refused, Skip for the summary and no for the question, so
        // the call reports false either way.
        box.Prompter.Choose(Skip);
        box.Prompter.Answer(false);
        EXPECT_FALSE(p->CheckOutsideChanges());
        ASSERT_FALSE(box.Prompter.Log().empty());
        EXPECT_EQ(box.Prompter.Log()[0].Kind, c.Summary ? TKind::Choice : TKind::Question)
            << c.Files << " files, " << c.Missing << " missing";
    }
}

TEST(MissingFiles, EditedFilesBesideTheMissingOnesMakeSkipTheDefault)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 10; ++i)
        files.emplace_back("f" + std::to_string(i) + ".c", std::to_string(i) + "\n");
    p->CheckIn(box.AddWorkFiles(p, files), {}, false);
    // Six of ten missing brings the summary. f9.c is then edited, so restoring would lose its
    // changes.
    for (int i = 0; i < 6; ++i)
        std::remove(box.WorkFile(files[static_cast<size_t>(i)].first).c_str());
    WriteTestFile(box.WorkFile("f9.c"), "edited\n");
    box.Prompter.ClearLog();
    EXPECT_FALSE(p->CheckOutsideChanges()); // the default: Skip
    ASSERT_EQ(box.Prompter.Log().size(), 1u);
    const auto& q = box.Prompter.Log()[0];
    // With an edited file beside the missing ones, Skip is the default. The text lists only the
    // first three missing paths and then the rest as a count (6 - 3 = 3), followed by a warning
    // with the number of other changed files.
    EXPECT_EQ(q.DefaultIndex, Skip);
    EXPECT_EQ(q.Text.rfind("6 files of project Demo are missing, first: " + box.WorkFile("f0.c") + "\r" +
                               box.WorkFile("f1.c") + "\r" + box.WorkFile("f2.c") + "\r(3 more)\r\r1 other files "
                               "were changed outside of Quarvel; restoring replaces them with their stored "
                               "copies, so changes made to them are lost.",
                           0),
              0u)
        << q.Text;
    // Skip leaves the edited file and the missing ones exactly as they were.
    EXPECT_EQ(ReadTestFile(box.WorkFile("f9.c")), "edited\n");
    EXPECT_FALSE(PathExists(box.WorkFile("f0.c")));
}
