// Which project holds a working file checked in: by its path, by the same file under another
// path, and read from the catalogue on disk.
#include "repository/RepoTestSupport.h"

#include "repository/CheckedInHolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;

namespace {

// Only files in state fsIn have a holder: new and checked-out files, unknown paths and the empty
// path give none.
TEST(CheckedInHolder, OnlyFilesInStateInAreHeld)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject("Demo");
    auto ids = box.AddWorkFiles(p, {{"a.c", "1"}, {"b.c", "2"}});
    const std::string a = box.WorkFile("a.c");
    EXPECT_FALSE(CheckedInHolderOf(*box.Root, a)) << "a new file is not checked in yet";
    ASSERT_TRUE(p->CheckIn({ids[0]}, {}, false));

    const auto held = CheckedInHolderOf(*box.Root, a);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Project, "Demo");
    // WorkingPath is the path as the project stores it.
    EXPECT_EQ(held->WorkingPath, a);
    EXPECT_FALSE(CheckedInHolderOf(*box.Root, box.WorkFile("b.c")));
    EXPECT_FALSE(CheckedInHolderOf(*box.Root, box.WorkFile("other.c")));
    EXPECT_FALSE(CheckedInHolderOf(*box.Root, ""));

    ASSERT_TRUE(p->CheckOut({ids[0]}));
    EXPECT_FALSE(CheckedInHolderOf(*box.Root, a)) << "a checked-out file is the user's to write";
}

TEST(CheckedInHolder, TheSameFileUnderAnotherPathIsHeld)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject("Demo");
    auto ids = box.AddWorkFiles(p, {{"a.c", "1"}});
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    const std::string a = box.WorkFile("a.c");
    ASSERT_EQ(::symlink(a.c_str(), box.WorkFile("link.c").c_str()), 0);
    ASSERT_EQ(::link(a.c_str(), box.WorkFile("hard.c").c_str()), 0);
    ASSERT_EQ(::symlink(box.Work().c_str(), (box.Tmp / "linked").c_str()), 0);
    // A symbolic link, a hard link, a path through a linked folder and one with ./x/../ all name
    // a.c; each must report a's stored path.
    for (const std::string& other : {box.WorkFile("link.c"), box.WorkFile("hard.c"), box.Tmp / "linked/a.c",
                                     box.Work() + "./x/../a.c"}) {
        const auto held = CheckedInHolderOf(*box.Root, other);
        ASSERT_TRUE(held) << other;
        EXPECT_EQ(held->WorkingPath, a) << other;
    }
}

TEST(CheckedInHolder, AskedOfTheCatalogueOnDisk)
{
    TRepoSandbox box;
    // The overload taking a folder reads the catalogue there; with none written yet, it finds no
    // holder.
    EXPECT_FALSE(CheckedInHolderOf(box.Program(), box.WorkFile("a.c"))) << "no catalogue yet";
    TProject* first = box.OpenNewProject("First");
    box.AddWorkFiles(first, {{"x.c", "x"}}, "First\\");
    // Second is opened so that the next files go to it; both projects are in the catalogue on
    // disk.
    ASSERT_TRUE(box.Root->AddProject("Second") && box.Root->OpenProject("Second"));
    TProject* second = box.Root->Current();
    auto ids = box.AddWorkFiles(second, {{"a.c", "1"}}, "Second\\");
    ASSERT_TRUE(second->CheckIn(ids, {}, false));

    const auto held = CheckedInHolderOf(box.Program(), box.WorkFile("a.c"));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Project, "Second");
    // x.c was only added to First and never checked in, so it is not held.
    EXPECT_FALSE(CheckedInHolderOf(box.Program(), box.WorkFile("x.c")));
}

} // namespace
