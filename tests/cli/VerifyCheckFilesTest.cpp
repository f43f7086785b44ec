// What verify says of the check files: a damaged catalogue (bytes after its records, or a
// changed byte its check file catches) and a damaged history check file are problems; a
// catalogue or history without a check file is said to be unproven, not a problem.
#include "cli/TRepositoryVerifier.h"
#include "repository/RepoTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Collects the problem count and every reported line, each ended by a newline, so a failed
// expectation can print the whole report.
struct TVerified {
    int Problems = 0;
    std::string Text;
};

// Builds a new root over the program folder and loads its catalogue, so verify sees only what is
// on disk and not the model held by the sandbox's own root.
TVerified VerifyFresh(const std::string& program)
{
    TScriptedPrompter prompter;
    TProjects root(program, &prompter);
    root.LoadCatalogue();
    TVerified v;
    v.Problems = TRepositoryVerifier::Verify(root, [&](const std::string& line) { v.Text += line + "\n"; }).Problems;
    return v;
}

} // namespace

TEST(VerifyCheckFiles, DamageIsAProblemAndAMissingCheckFileIsUnproven)
{
    // change damages the repository after the check-in; problem is whether verify must count any
    // problem; says is text that must appear in its report.
    struct Case {
        const char* name;
        std::function<void(TRepoSandbox&, TProject*)> change;
        bool problem;
        const char* says;
    };
    const Case cases[] = {
        {"intact", [](TRepoSandbox&, TProject*) {}, false, ""},
        {"bytes after the catalogue's records",
         [](TRepoSandbox& b, TProject*) {
             // The catalogue's check file is removed as well, so the expected message has to come
             // from the trailing byte alone and not from a checksum mismatch.
             WriteTestFile(b.Root->CatalogueFile(), ReadTestFile(b.Root->CatalogueFile()) + "x");
             ::unlink((b.Program() + "projects.chk").c_str());
         },
         true, "cannot be read whole"},
        {"a changed byte in the catalogue",
         [](TRepoSandbox& b, TProject*) {
             std::string bytes = ReadTestFile(b.Root->CatalogueFile());
             // Flipping the lowest bit of the middle byte keeps the length unchanged, so only the
             // check file can notice it.
             bytes[bytes.size() / 2] ^= 0x01;
             WriteTestFile(b.Root->CatalogueFile(), bytes);
         },
         true, "does not match its check file"},
        {"no catalogue check file",
         [](TRepoSandbox& b, TProject*) { ::unlink((b.Program() + "projects.chk").c_str()); }, false,
         "unproven"},
        {"a damaged history check file",
         [](TRepoSandbox&, TProject* p) {
             std::string check = ReadTestFile(p->HistoryCheckPath());
             check[check.size() / 2] ^= 0x01;
             WriteTestFile(p->HistoryCheckPath(), check);
         },
         true, "check file is damaged"},
        {"no history check file", [](TRepoSandbox&, TProject* p) { ::unlink(p->HistoryCheckPath().c_str()); },
         false, "versions are unproven"},
    };
    // Each case starts from its own sandbox, so damage from one case never carries into the next.
    for (const Case& c : cases) {
        TRepoSandbox box;
        TProject* p = box.OpenNewProject();
        ASSERT_TRUE(p);
        // One checked-in file makes the catalogue, the history and both check files exist before
        // the change is applied.
        const auto ids = box.AddWorkFiles(p, {{"a.c", "a\n"}});
        ASSERT_TRUE(p->CheckIn(ids, {}, false));
        c.change(box, p);
        const TVerified v = VerifyFresh(box.Program());
        // Only whether any problem was counted is compared, so the unproven cases pass only with
        // exactly zero problems.
        EXPECT_EQ(v.Problems > 0, c.problem) << c.name << "\n" << v.Text;
        EXPECT_NE(v.Text.find(c.says), std::string::npos) << c.name << "\n" << v.Text;
    }
}
