// Which folder a run uses as its program folder, and the seeding of a user's own folder with
// the data shipped with the program.
#include "platform/ProgramFolder.h"
#include "platform/ProgramFolderSeed.h"

#include "TTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::ChooseProgramFolder;
using platform::TProgramFolderFacts;

// Order of choice: an override (made absolute against the working folder and normalized, e.g.
// "q/../r" becomes cwd + "r/"); then a writable executable folder not kept apart from shared data;
// then an absolute data home; then the user home's .local/share. The executable folder is used
// when there is no home at all. Each result ends in '/'.
TEST(ProgramFolderChoice, TableOfInstallations)
{
    // The slash is added so the expected relative-override result can be built as cwd + "r/".
    const std::string cwd = platform::WithTrailingSlash(std::filesystem::current_path().string());
    struct Case {
        const char* What;
        TProgramFolderFacts Facts;
        std::string Expected;
    };
    // HomeOverride, ExecutableFolder, writable, SharedDataApart, DataHome, UserHome
    const Case cases[] = {
        {"per-user install", {"", "/home/u/.local/opt/quarvel/", true, false, "", "/home/u"},
         "/home/u/.local/opt/quarvel/"},
        {"read-only executable folder", {"", "/opt/quarvel/", false, false, "", "/home/u"},
         "/home/u/.local/share/quarvel/"},
        {"package, even where the user may write (root)", {"", "/usr/bin/", true, true, "", "/root"},
         "/root/.local/share/quarvel/"},
        {"XDG_DATA_HOME given", {"", "/usr/bin/", false, true, "/data/u/", "/home/u"},
         "/data/u/quarvel/"},
        {"relative XDG_DATA_HOME is ignored", {"", "/usr/bin/", false, true, "rel/data", "/home/u/"},
         "/home/u/.local/share/quarvel/"},
        {"QUARVEL_HOME wins", {"/srv/q", "/usr/bin/", false, true, "/data/u", "/home/u"}, "/srv/q/"},
        {"QUARVEL_HOME wins over a writable folder", {"/srv/q/", "/x/", true, false, "", "/home/u"},
         "/srv/q/"},
        {"relative QUARVEL_HOME from the working folder", {"q/../r", "/usr/bin/", false, true, "", "/h"},
         cwd + "r/"},
        {"no home at all", {"", "/opt/quarvel/", false, false, "", ""}, "/opt/quarvel/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseProgramFolder(c.Facts), c.Expected) << c.What;
}

TEST(ProgramFolderChoice, AReadOnlyFolderIsNotWritableForRootEither)
{
    TTempFolder tmp;
    const std::string dir = tmp / "bin";
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    EXPECT_TRUE(platform::FolderWritable(dir));
    // Mode 0555 must read as not writable even when the test runs as root.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    EXPECT_FALSE(platform::FolderWritable(dir));
    EXPECT_FALSE(platform::FolderWritable(tmp / "missing"));
    ::chmod(dir.c_str(), 0755);
}

TEST(ProgramFolderChoice, ShippedDataBesideTheExecutableOrInShare)
{
    TTempFolder tmp;
    ASSERT_EQ(::mkdir((tmp / "bin").c_str(), 0755), 0);
    // Without the menu file beside the executable, shipped data is looked for in ../share under
    // the program's name.
    EXPECT_EQ(platform::ShippedDataFolder(tmp / "bin"), tmp / "bin/../share/quarvel/");
    WriteTestFile(tmp / "bin/Quarvel.SVCS", "; menu\n");
    EXPECT_EQ(platform::ShippedDataFolder(tmp / "bin"), tmp / "bin/");
}

// The fixture builds a shipped tree with a read-only menu file, a highlighter and two help pages,
// plus an "outside" folder to serve as a link target. Target() lies under home folders that do not
// exist yet.
class Seed : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* d : {"shipped", "shipped/Highlighters", "shipped/help", "outside"})
            ::mkdir((Tmp / d).c_str(), 0755);
        // The mode is 0444 so the first-start test can show that the user's copy is made writable.
        WriteTestFile(Tmp / "shipped/Quarvel.SVCS", "Command=quarvel\n", 0444);
        WriteTestFile(Tmp / "shipped/Highlighters/C.hgl", "shipped rules\n");
        WriteTestFile(Tmp / "shipped/help/context-1.html", "page one\n");
        WriteTestFile(Tmp / "shipped/help/context-2.html", "page two\n");
        WriteTestFile(Tmp / "outside/page", "not ours\n");
    }
    std::string Target() const { return Tmp / "home/.local/share/quarvel/"; }
    TTempFolder Tmp;
};

TEST_F(Seed, AFirstStartCopiesEverythingAndTheCopiesBelongToTheUser)
{
    platform::SeedProgramFolder(Target(), Tmp / "shipped");
    EXPECT_EQ(ReadTestFile(Target() + "Quarvel.SVCS"), "Command=quarvel\n");
    EXPECT_EQ(ReadTestFile(Target() + "Highlighters/C.hgl"), "shipped rules\n");
    EXPECT_EQ(ReadTestFile(Target() + "help/context-2.html"), "page two\n");
    // The association rewrites the menu file: the user's copy is writable.
    EXPECT_FALSE(platform::IsReadOnly(Target() + "Quarvel.SVCS"));
}

TEST_F(Seed, TheUsersFilesStayAndHelpFollowsTheShippedPages)
{
    platform::SeedProgramFolder(Target(), Tmp / "shipped");
    WriteTestFile(Target() + "Quarvel.SVCS", "Command=/my/quarvel\n");
    WriteTestFile(Target() + "Highlighters/C.hgl", "my colours\n");
    ::unlink((Target() + "help/context-2.html").c_str());
    ASSERT_EQ(::symlink((Tmp / "outside/page").c_str(), (Target() + "help/context-2.html").c_str()), 0);
    // A new version of the program ships a changed page.
    WriteTestFile(Tmp / "shipped/help/context-1.html", "page one, revised\n");
    // UTIME_OMIT keeps the access time, and the modification time is set later than the copy's, so
    // the shipped page counts as newer.
    const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (Tmp / "shipped/help/context-1.html").c_str(), later, 0), 0);

    platform::SeedProgramFolder(Target(), Tmp / "shipped");
    EXPECT_EQ(ReadTestFile(Target() + "Quarvel.SVCS"), "Command=/my/quarvel\n");
    EXPECT_EQ(ReadTestFile(Target() + "Highlighters/C.hgl"), "my colours\n");
    // The newer shipped page overwrites the user's copy, while the user-edited menu and
    // highlighter files stay.
    EXPECT_EQ(ReadTestFile(Target() + "help/context-1.html"), "page one, revised\n");
    // A link in a page's place is neither written through nor replaced.
    EXPECT_EQ(ReadTestFile(Tmp / "outside/page"), "not ours\n");
    struct stat st {};
    ASSERT_EQ(::lstat((Target() + "help/context-2.html").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(Seed, ALinkInPlaceOfASubFolderIsNotFollowed)
{
    ::mkdir((Tmp / "home").c_str(), 0755);
    platform::CreateFolder(Tmp / "home/.local");
    platform::CreateFolder(Tmp / "home/.local/share");
    platform::CreateFolder(Target());
    // Highlighters in the target is a link to "outside", so seeding must not copy C.hgl through
    // it. The other files are still seeded.
    ASSERT_EQ(::symlink((Tmp / "outside").c_str(), (Target() + "Highlighters").c_str()), 0);
    platform::SeedProgramFolder(Target(), Tmp / "shipped");
    EXPECT_FALSE(platform::PathExists(Tmp / "outside/C.hgl"));
    EXPECT_EQ(ReadTestFile(Target() + "Quarvel.SVCS"), "Command=quarvel\n");
}

} // namespace
