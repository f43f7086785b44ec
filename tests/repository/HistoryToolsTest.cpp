// Versions of a project at any check-in, comparing any two of them, annotating, restoring
// and labels, checked against a seeded random history whose every state the test kept.
#include "repository/RandomHistory.h"

#include "diff/TDiff.h"
#include "diff/TDiffClass.h"
#include "diff/TLineIndex.h"
#include "diff/TUnifiedDiff.h"
#include "platform/FileHelpers.h"
#include "repository/TAnnotate.h"
#include "repository/TLabels.h"
#include "repository/TProjectState.h"
#include "repository/TVersionRestore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// The reference that every isText flag and annotation branch is compared against.
bool IsText(const std::string& s) { return platform::IsTextContent(s); }

// Make must run before a test uses Project or History. History->States keeps, for each check-in
// position, the expected content and path of every file by id.
struct THistoryFixture : ::testing::Test {
    TRepoSandbox Box;
    TProject* Project = nullptr;
    std::unique_ptr<TRandomHistory> History;

    void Make(unsigned seed, int checkIns, bool binary = true)
    {
        Project = Box.OpenNewProject();
        History = std::make_unique<TRandomHistory>(Box, Project, seed);
        History->Build(checkIns, 3, binary);
    }
    // The union over all states, so it also has ids present at only some check-ins.
    std::set<int32_t> AllIds() const
    {
        std::set<int32_t> ids;
        for (const auto& s : History->States)
            for (const auto& c : s.Content)
                ids.insert(c.first);
        return ids;
    }
};

// The check-in that last wrote each line, by re-diffing consecutive versions of the file.
std::vector<int32_t> ReferenceAnnotation(const std::vector<TRandomHistory::TState>& states, int32_t id, int32_t upTo)
{
    // origin[i] is the check-in that last wrote line i of the previous version.
    std::vector<int32_t> origin;
    std::optional<std::string> previous;
    for (int32_t p = 0; p <= upTo; ++p) {
        auto it = states[static_cast<size_t>(p)].Content.find(id);
        // At a check-in where the file is absent, everything is forgotten. A file that comes back
        // has all its lines counted as new.
        if (it == states[static_cast<size_t>(p)].Content.end()) {
            previous.reset();
            origin.clear();
            continue;
        }
        const std::string& now = it->second;
        // An unchanged version keeps every origin, because that check-in wrote no line.
        if (previous && *previous == now)
            continue;
        const TLineIndex lines(now);
        // Every line starts as written at p. Only common lines are overwritten below, so a binary
        // side on either end leaves the whole version new.
        std::vector<int32_t> next(lines.size(), p);
        if (previous && IsText(*previous) && IsText(now)) {
            const TLineIndex old(*previous);
            TDiff diff;
            TDiffClass::Compare(diff, old, lines);
            // Walk the records: lines between them are common and keep their origin.
            size_t x = 0, y = 0;
            // For example, with old lines a,b,c and an Add record at X 1 of range 1, line a copies
            // to y 0 and y skips to 2. The tail then copies b,c to y 2 and 3. A change advances
            // both sides, so its lines stay at p.
            for (const TChangeRec& c : diff.ChangeList()) {
                for (; x < static_cast<size_t>(c.X); ++x, ++y)
                    next[y] = origin[x];
                if (c.Kind == ckAdd)
                    y += static_cast<size_t>(c.Range);
                else if (c.Kind == ckDelete)
                    x += static_cast<size_t>(c.Range);
                else
                    x += static_cast<size_t>(c.Range), y += static_cast<size_t>(c.Range);
            }
            for (; x < old.size(); ++x, ++y)
                next[y] = origin[x];
        }
        origin = next;
        previous = now;
    }
    return origin;
}

} // namespace

TEST_F(THistoryFixture, EveryFileAtEveryCheckInIsTheVersionItHadThen)
{
    Make(11, 40);
    for (int32_t p = 0; p < Project->HistoryCount(); ++p) {
        const auto& state = History->States[static_cast<size_t>(p)];
        std::map<int32_t, std::string> listed;
        // The files listed at check-in p must match the recorded paths exactly, with no extra or
        // missing id.
        for (const auto& f : TProjectState::FilesAt(*Project, p))
            listed[f.FileId] = f.Path;
        EXPECT_EQ(listed, state.Path) << "check-in " << p;
        for (int32_t id : AllIds()) {
            bool isText = false;
            const auto got = TProjectState::VersionAt(*Project, id, p, isText);
            // An id absent from the state at p must give nullopt, not an older version.
            const auto want = state.Content.count(id) ? std::optional(state.Content.at(id)) : std::nullopt;
            ASSERT_EQ(got, want) << "file " << id << " at check-in " << p;
            if (got)
                EXPECT_EQ(isText, IsText(*got));
        }
    }
}

TEST_F(THistoryFixture, AnyTwoVersionsCompareAsGnuDiffComparesTheRebuiltTexts)
{
    Make(5, 30, false);
    const int32_t id = *AllIds().begin();
    const std::vector<std::pair<int32_t, int32_t>> pairs = {{0, 29}, {3, 4}, {29, 0}, {10, 20}, {5, 5}, {1, 17}};
    for (const auto& [a, b] : pairs) {
        bool isText = true;
        const auto older = TProjectState::VersionAt(*Project, id, a, isText);
        const auto newer = TProjectState::VersionAt(*Project, id, b, isText);
        // Pairs where the file is absent at either check-in are skipped.
        if (!older || !newer)
            continue;
        ASSERT_EQ(*older, History->States[static_cast<size_t>(a)].Content.at(id));
        ASSERT_EQ(*newer, History->States[static_cast<size_t>(b)].Content.at(id));
        WriteTestFile(Box.Tmp / "a", *older);
        WriteTestFile(Box.Tmp / "b", *newer);
        // The rebuilt texts go through the system diff -u, used as the reference.
        std::string gnu = ShellOutput("diff -u " + Box.Tmp / "a" + " " + Box.Tmp / "b");
        if (!gnu.empty())
            gnu = gnu.substr(gnu.find('\n', gnu.find('\n') + 1) + 1); // headers aside
        std::string ours;
        // Hunks returns true only when the texts differ. The pair (5,5) therefore gives false and
        // no text on both sides.
        EXPECT_EQ(TUnifiedDiff::Hunks(*older, *newer, {}, ours), !gnu.empty());
        EXPECT_EQ(ours, gnu) << "check-ins " << a << " and " << b;
    }
}

TEST_F(THistoryFixture, AnnotateAgreesWithReDiffingConsecutiveVersions)
{
    Make(7, 60);
    for (int32_t id : AllIds()) {
        // Every seventh check-in keeps the test short while still covering absent files and binary
        // versions.
        for (int32_t p = 0; p < Project->HistoryCount(); p += 7) {
            const auto& content = History->States[static_cast<size_t>(p)].Content;
            if (!content.count(id)) {
                // Annotating a file that is absent at that check-in must throw.
                EXPECT_ANY_THROW(TAnnotate::Run(*Project, id, p));
                continue;
            }
            const TAnnotate::TResult got = TAnnotate::Run(*Project, id, p);
            ASSERT_EQ(got.IsText, IsText(content.at(id)));
            if (!got.IsText)
                continue;
            // Positions must equal the reference, and Lines the split of that version's content.
            EXPECT_EQ(got.Positions, ReferenceAnnotation(History->States, id, p)) << "file " << id << " at " << p;
            const TLineIndex lines(content.at(id));
            ASSERT_EQ(got.Lines.size(), lines.size());
            for (size_t i = 0; i < lines.size(); ++i)
                EXPECT_EQ(got.Lines[i], lines[i]);
        }
    }
}

TEST_F(THistoryFixture, ARestoredVersionIsCheckedInAndRebuiltByteForByte)
{
    Make(3, 12, false);
    const int32_t id = History->Working.begin()->first;
    const std::string path = History->Paths[id];
    const std::string old = History->States[2].Content.at(id);

    // A file that is In is checked out first; then the version is its working content.
    ASSERT_EQ(TVersionRestore::Restore(*Project, id, 2).Result, TVersionRestore::TResult::Done);
    EXPECT_EQ(Project->FindFile(id)->State, fsOut);
    EXPECT_EQ(ReadTestFile(path), old);
    // Undo brings the latest version back.
    Project->UndoCheckOut({id});
    EXPECT_EQ(ReadTestFile(path), History->Working[id]);

    ASSERT_EQ(TVersionRestore::Restore(*Project, id, 2).Result, TVersionRestore::TResult::Done);
    Project->CheckIn({id}, {"back to 2"}, false);
    const int32_t last = Project->HistoryCount() - 1;
    bool isText = false;
    // Checking in the restored text makes it the newest version, and the check-in before it still
    // gives the former content.
    EXPECT_EQ(TProjectState::VersionAt(*Project, id, last, isText), old);
    EXPECT_EQ(TProjectState::VersionAt(*Project, id, last - 1, isText), History->Working[id]);
    EXPECT_EQ(ReadTestFile(path), old);
}

TEST_F(THistoryFixture, AFileThatLeftTheProjectComesBackOnlyWhenAskedFor)
{
    Project = Box.OpenNewProject();
    const int32_t id = Box.AddWorkFiles(Project, {{"gone.c", "one\ntwo\n"}})[0];
    Project->CheckIn({id}, {"add"}, false);
    Project->DeleteFile(id);
    Project->CheckIn({id}, {"remove"}, false);
    platform::SetReadOnly(Box.WorkFile("gone.c"), false);
    WriteTestFile(Box.WorkFile("gone.c"), "edited since\n");

    // Check-in 1 is the Delete, so it has no version to restore.
    EXPECT_EQ(TVersionRestore::Restore(*Project, id, 1).Result, TVersionRestore::TResult::NoVersion);
    // Without the extra argument, a file that left the project is not restored, and the edited
    // work file stays as it is.
    EXPECT_EQ(TVersionRestore::Restore(*Project, id, 0).Result, TVersionRestore::TResult::LeftProject);
    EXPECT_EQ(ReadTestFile(Box.WorkFile("gone.c")), "edited since\n");
    ASSERT_EQ(TVersionRestore::Restore(*Project, id, 0, true).Result, TVersionRestore::TResult::Done);
    EXPECT_EQ(ReadTestFile(Box.WorkFile("gone.c")), "one\ntwo\n");
    TpjFile* back = Project->FindFileByPath(Box.WorkFile("gone.c"));
    ASSERT_NE(back, nullptr);
    // When asked, the content is written back and the file joins the project as a new file with a
    // new id.
    EXPECT_EQ(back->State, fsNew);
    EXPECT_NE(back->Id, id);
}

TEST_F(THistoryFixture, RestoreWritesNothingThroughALink)
{
    Project = Box.OpenNewProject();
    const int32_t id = Box.AddWorkFiles(Project, {{"a.c", "v1\n"}})[0];
    Project->CheckIn({id}, {"add"}, false);
    Project->CheckOut({id});
    WriteTestFile(Box.WorkFile("a.c"), "v2\n");
    Project->CheckIn({id}, {"edit"}, false);
    Project->CheckOut({id});
    WriteTestFile(Box.Tmp / "outside", "keep me\n");
    ::unlink(Box.WorkFile("a.c").c_str());
    ASSERT_EQ(::symlink((Box.Tmp / "outside").c_str(), Box.WorkFile("a.c").c_str()), 0);
    // The work file is a symbolic link, so the restore is refused and the file it points to keeps
    // its text.
    EXPECT_EQ(TVersionRestore::Restore(*Project, id, 0).Result, TVersionRestore::TResult::Refused);
    EXPECT_EQ(ReadTestFile(Box.Tmp / "outside"), "keep me\n");
}

TEST_F(THistoryFixture, LabelsNameCheckInsAndSurviveOnlyWhileTheirCheckInIsThere)
{
    Make(9, 6, false);
    EXPECT_TRUE(TLabels::Read(*Project).empty()); // no labels file: none, as before
    ASSERT_EQ(TLabels::Add(*Project, "v1.0", 2), TLabels::TResult::Done);
    ASSERT_EQ(TLabels::Add(*Project, "release 2", 5), TLabels::TResult::Done);
    // A name already used is refused, whatever its check-in.
    EXPECT_EQ(TLabels::Add(*Project, "v1.0", 3), TLabels::TResult::Taken);
    // Names with a leading space or a tab are refused.
    EXPECT_EQ(TLabels::Add(*Project, " padded", 3), TLabels::TResult::BadName);
    EXPECT_EQ(TLabels::Add(*Project, "tab\there", 3), TLabels::TResult::BadName);
    // Only check-ins 0 to 5 exist, so position 6 has no check-in.
    EXPECT_EQ(TLabels::Add(*Project, "later", 6), TLabels::TResult::NoCheckIn);

    Box.Restart();
    TProject* again = Box.Root->Projects(0);
    // The history is loaded before reading labels, because each label is matched to a check-in.
    again->LoadHistory();
    const auto labels = TLabels::Read(*again);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].Name, "v1.0");
    EXPECT_EQ(labels[0].Position, 2);
    EXPECT_EQ(TLabels::NamesAt(labels, 5), std::vector<std::string>{"release 2"});

    // Damaged lines are skipped; a label whose check-in has another date names none.
    std::string text = ReadTestFile(TLabels::PathOf(*again));
    text += "garbage line\n7\tnot a date\tx\n";
    // Position 1 is given with a date that is not check-in 1's, so the label is read but has
    // Position -1.
    text += "1\t12.5\tstale\n";
    WriteTestFile(TLabels::PathOf(*again), text);
    const auto read = TLabels::Read(*again);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].Name, "stale");
    EXPECT_EQ(read[2].Position, -1);
    ASSERT_EQ(TLabels::Remove(*again, "v1.0"), TLabels::TResult::Done);
    EXPECT_EQ(TLabels::Find(TLabels::Read(*again), "v1.0"), nullptr);
    // Removing one label rewrites the file, and the unmatched label is kept.
    EXPECT_NE(TLabels::Find(TLabels::Read(*again), "stale"), nullptr); // kept as it was

    // A link in the labels file's place is not read, and the next write replaces the link
    // itself, leaving the file it named as it was.
    const std::string elsewhere = TLabels::PathOf(*again) + ".elsewhere";
    WriteTestFile(elsewhere, ReadTestFile(TLabels::PathOf(*again)));
    ASSERT_EQ(::unlink(TLabels::PathOf(*again).c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), TLabels::PathOf(*again).c_str()), 0);
    EXPECT_TRUE(TLabels::Read(*again).empty());
    const std::string before = ReadTestFile(elsewhere);
    // The write replaces the link with a new labels file that holds only the new label.
    ASSERT_EQ(TLabels::Add(*again, "v2", 2), TLabels::TResult::Done);
    EXPECT_EQ(ReadTestFile(elsewhere), before);
    EXPECT_EQ(TLabels::Read(*again).size(), 1u);
}
