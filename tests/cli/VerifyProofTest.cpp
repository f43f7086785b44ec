// The integrity check proves every version by its recorded checksum, and catches a history
// that a stale copy of the repository wrote back over a newer one.
#include "cli/TRepositoryVerifier.h"
#include "repository/ERepositoryError.h"
#include "repository/RepoTestSupport.h"

#include "platform/AtomicWrite.h"

#include <gtest/gtest.h>

namespace {

struct TVerifyResult {
    TVerifyCounts Counts;
    std::string Problems; // one a line
};

// Verifies the program folder as a new process would see it.
TVerifyResult VerifyFresh(const std::string& program)
{
    TScriptedPrompter prompter;
    TProjects root(program, &prompter);
    root.LoadCatalogue();
    TVerifyResult result;
    result.Counts = TRepositoryVerifier::Verify(root, [&](const std::string& p) { result.Problems += p + "\n"; });
    return result;
}

// A project of two files, x.c and y.c, added at its first check-in; x.c is then changed
// from a second root over the same program folder, while the first keeps the history it
// had before that change.
struct TTwoWriters {
    TRepoSandbox Box;
    std::vector<int32_t> Ids;
    std::string StaleHistory, StaleCheck;
    const std::string X1 = "int x = 1;\n", X2 = "int x = 2;\nint z;\n", Y1 = "y\n", Y2 = "y\ny\n";

    TTwoWriters()
    {
        TProject* a = Box.OpenNewProject();
        Ids = Box.AddWorkFiles(a, {{"x.c", X1}, {"y.c", Y1}});
        EXPECT_TRUE(a->CheckIn(Ids, {"import"}, false));
        EXPECT_TRUE(a->CheckOut({Ids[0]}));
        // The history files as the first root would write them from its model now.
        a->BuildHistoryFiles(StaleHistory, StaleCheck);

        TProjects b(Box.Program(), &Box.Prompter);
        b.LoadCatalogue();
        EXPECT_TRUE(b.OpenProject("Demo"));
        WriteTestFile(Box.WorkFile("x.c"), X2);
        EXPECT_TRUE(b.Current()->CheckIn({Ids[0]}, {"change x"}, false));
    }

    // The first root's stale history replaces the newer one, as a front end that did not
    // notice the other writer would.
    void WriteStaleHistory()
    {
        TProject* p = Box.Root->Current();
        platform::WriteFileAtomic(p->HistoryPath(), StaleHistory);
        platform::WriteFileAtomic(p->HistoryCheckPath(), StaleCheck);
    }

    // A third root, reading the disk as it now is, checks in a change of y.c.
    void CheckInY()
    {
        TProjects c(Box.Program(), &Box.Prompter);
        c.LoadCatalogue();
        ASSERT_TRUE(c.OpenProject("Demo"));
        ASSERT_TRUE(c.Current()->CheckOut({Ids[1]}));
        WriteTestFile(Box.WorkFile("y.c"), Y2);
        ASSERT_TRUE(c.Current()->CheckIn({Ids[1]}, {"change y"}, false));
    }
};

} // namespace

TEST(VerifyProof, ASoundRepositoryIsProvedWhole)
{
    TTwoWriters w;
    TVerifyResult r = VerifyFresh(w.Box.Program());
    EXPECT_EQ(r.Problems, "");
    EXPECT_EQ(r.Counts.Problems, 0);
    // x.c and y.c after the first check-in, x.c before and after the second.
    EXPECT_EQ(r.Counts.Versions, 4);
    EXPECT_EQ(r.Counts.Proved, 4);

    // Written before versions had checksums: still verified, nothing proved, and said so.
    std::remove(w.Box.Root->Current()->HistoryCheckPath().c_str());
    r = VerifyFresh(w.Box.Program());
    EXPECT_NE(r.Problems.find("versions are unproven"), std::string::npos) << r.Problems;
    EXPECT_EQ(r.Counts.Problems, 0);
    EXPECT_EQ(r.Counts.Versions, 4);
    EXPECT_EQ(r.Counts.Proved, 0);
}

TEST(VerifyProof, AHistoryWrittenBackFromAStaleCopyIsReported)
{
    struct Case {
        const char* name;
        bool thenCheckInY;
        int checkIns;
        int versions; // rebuilt and proved: those of y.c
    } cases[] = {
        {"stale history written back", false, 1, 1},
        {"stale history written back, then y.c checked in over it", true, 2, 3},
    };
    for (const Case& c : cases) {
        TTwoWriters w;
        w.WriteStaleHistory();
        if (c.thenCheckInY)
            w.CheckInY();
        const std::string x = w.Box.WorkFile("x.c");
        const std::string first = std::to_string(c.checkIns); // the import, counted from the newest

        TVerifyResult r = VerifyFresh(w.Box.Program());
        EXPECT_EQ(r.Counts.CheckIns, c.checkIns) << c.name;
        EXPECT_EQ(r.Counts.Problems, 2) << c.name << "\n" << r.Problems;
        // The import's x.c would rebuild from a stored copy that holds the newer content.
        EXPECT_NE(r.Problems.find("check-in " + first + ": the version after of " + x + " cannot be rebuilt: " +
                                  "The version after of " + x + " at check-in " + first +
                                  " of project [Demo] does not match its recorded checksum"),
                  std::string::npos)
            << c.name << "\n" << r.Problems;
        EXPECT_NE(r.Problems.find("the stored copy of " + x + " does not match the version recorded at check-in " +
                                  first),
                  std::string::npos)
            << c.name << "\n" << r.Problems;
        EXPECT_EQ(r.Problems.find("y.c"), std::string::npos) << c.name << "\n" << r.Problems;
        EXPECT_EQ(r.Counts.Versions, c.versions) << c.name;
        EXPECT_EQ(r.Counts.Proved, c.versions) << c.name;

        // Asked directly, the rebuild is refused instead of handing back x.c's newer bytes.
        TProjects reader(w.Box.Program(), &w.Box.Prompter);
        reader.LoadCatalogue();
        ASSERT_TRUE(reader.OpenProject("Demo")) << c.name;
        TProject* p = reader.Current();
        bool isText = false;
        EXPECT_THROW(p->GetVersion(p->Histories(0), w.Ids[0], false, isText), ERepositoryError) << c.name;
        EXPECT_EQ(p->GetVersion(p->Histories(0), w.Ids[1], false, isText), w.Y1) << c.name;
    }
}
