// Damage in the catalogue is seen, not dropped: bytes after the last record, a project
// count that disagrees with the records, and (through the check file beside it) a changed
// byte anywhere make it unreadable; it is kept aside before it is replaced.
#include "repository/ItemEncoding.h"
#include "repository/RepoTestSupport.h"

#include "repository/TCatalogueCheck.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <functional>

namespace {

std::vector<std::string> KeptAside(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::string(e->d_name).rfind("projects.bin.unreadable-", 0) == 0)
                names.push_back(folder + e->d_name);
        closedir(dir);
    }
    return names;
}

// A catalogue of two projects, the second with a file, written by the program.
struct TTwoProjects {
    TRepoSandbox Box;
    std::string Bytes;
    std::string Check;

    TTwoProjects()
    {
        Box.OpenNewProject("Demo");
        Box.Root->AddProject("Other");
        TProject* other = Box.Root->Projects(1);
        Box.AddWorkFiles(other, {{"main.c", "x\n"}}, "Other\\");
        Bytes = ReadTestFile(Box.Root->CatalogueFile());
        Check = ReadTestFile(TCatalogueCheck::PathBeside(Box.Root->CatalogueFile()));
    }
};

} // namespace

TEST(CatalogueCheck, DamageMakesTheCatalogueUnreadableAndItIsKeptAside)
{
    struct Case {
        const char* name;
        bool keepCheckFile;
        std::function<std::string(const std::string&, TTwoProjects&)> damage;
    };
    const Case cases[] = {
        {"bytes after the last record", false, [](const std::string& b, TTwoProjects&) { return b + "junk"; }},
        {"a count below the records", false,
         [](const std::string& b, TTwoProjects&) {
             // Signature, version, then the count "2": written again as "1".
             TMemoryStream s(b);
             ReadStr(s);
             ReadStr(s);
             const size_t start = s.Position();
             ReadStr(s);
             TMemoryStream one;
             WriteStr(one, "1");
             return b.substr(0, start) + one.Data() + b.substr(s.Position());
         }},
        {"a flipped bit in a working path", true,
         [](const std::string& b, TTwoProjects& t) {
             // The path's item as written (its bytes are chained), with one bit flipped.
             std::string damaged = b;
             TMemoryStream probe;
             WriteStr(probe, t.Box.WorkFile("main.c"));
             const size_t item = damaged.find(probe.Data());
             EXPECT_NE(item, std::string::npos);
             damaged[item + probe.Data().size() - 3] ^= 0x04;
             return damaged;
         }},
    };
    for (const Case& c : cases) {
        TTwoProjects t;
        const std::string damaged = c.damage(t.Bytes, t);
        WriteTestFile(t.Box.Root->CatalogueFile(), damaged);
        if (!c.keepCheckFile)
            ::unlink(TCatalogueCheck::PathBeside(t.Box.Root->CatalogueFile()).c_str());
        t.Box.Restart();
        EXPECT_TRUE(t.Box.Root->CatalogueUnreadable()) << c.name;
        // No project of a catalogue with a changed byte is trusted.
        if (c.keepCheckFile)
            EXPECT_EQ(t.Box.Root->Count(), 0) << c.name;
        // The next write keeps the damaged catalogue aside, byte for byte.
        ASSERT_TRUE(t.Box.Root->AddProject("Third")) << c.name;
        const auto aside = KeptAside(t.Box.Program());
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_EQ(ReadTestFile(aside.front()), damaged) << c.name;
        t.Box.Restart();
        EXPECT_FALSE(t.Box.Root->CatalogueUnreadable()) << c.name;
    }
}

TEST(CatalogueCheck, TheCatalogueBeforeTheLastWriteIsStillAccepted)
{
    // A process stopped after the check file was written and before the catalogue was: the
    // catalogue on disk is the one the check file replaced.
    TTwoProjects t;
    t.Box.Root->AddProject("Third");
    WriteTestFile(t.Box.Root->CatalogueFile(), t.Bytes);
    t.Box.Restart();
    EXPECT_FALSE(t.Box.Root->CatalogueUnreadable());
    EXPECT_EQ(t.Box.Root->Count(), 2);
    // Neither a catalogue two writes old, nor a damaged or missing check file, is taken for
    // the catalogue it is not.
    EXPECT_EQ(TCatalogueCheck::Judge(t.Bytes, t.Check), TCatalogueCheck::TVerdict::Matches);
    EXPECT_EQ(TCatalogueCheck::Judge(t.Bytes + " ", t.Check), TCatalogueCheck::TVerdict::Mismatch);
    std::string damagedCheck = t.Check;
    damagedCheck[damagedCheck.size() / 2] ^= 0x01;
    EXPECT_EQ(TCatalogueCheck::Judge(t.Bytes, damagedCheck), TCatalogueCheck::TVerdict::Damaged);
    EXPECT_EQ(TCatalogueCheck::Judge(t.Bytes, std::nullopt), TCatalogueCheck::TVerdict::NoCheck);
}
