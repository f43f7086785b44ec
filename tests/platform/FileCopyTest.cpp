/*
 * Checks CopyFileTo: it copies bytes and permission bits, replaces a writable target, refuses a
 * read-only one, writes through a symlinked target, and leaves the target untouched when any step
 * fails. The optional third argument receives the errno of the failure, or 0 on success.
 */
#include "platform/FileCopy.h"

#include "platform/AtomicWrite.h"
#include "platform/IoLayer.h"
#include "platform/TTempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace platform;

TEST(CopyFileTo, CopiesBytesAndPermissionBits)
{
    TTempFolder tmp;
    // The content runs to a few hundred KiB and ends in a distinct tail, so a copy that stops
    // early or loses its end would show.
    std::string content(300 * 1024, 'x');
    content += "end";
    WriteTestFile(tmp / "src", content, 0444);
    // The variable starts at -1 so the check below proves that success writes 0.
    int error = -1;
    ASSERT_TRUE(CopyFileTo(tmp / "src", tmp / "dst", &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadTestFile(tmp / "dst"), content);
    EXPECT_EQ(ModeOf(tmp / "dst"), 0444u);
    EXPECT_TRUE(NamesContaining(tmp.Path(), TempMarker).empty());
}

TEST(CopyFileTo, ReplacesAWritableTarget)
{
    TTempFolder tmp;
    WriteTestFile(tmp / "src", "new", 0755);
    WriteTestFile(tmp / "dst", "old old old", 0644);
    ASSERT_TRUE(CopyFileTo(tmp / "src", tmp / "dst"));
    EXPECT_EQ(ReadTestFile(tmp / "dst"), "new");
    EXPECT_EQ(ModeOf(tmp / "dst"), 0755u);
}

// Root could open a 0444 file for writing anyway, so the EACCES expected here has to come from the
// target's mode bits.
TEST(CopyFileTo, RefusesAReadOnlyTargetEvenForRoot)
{
    TTempFolder tmp;
    WriteTestFile(tmp / "src", "new");
    WriteTestFile(tmp / "dst", "old", 0444);
    int error = 0;
    EXPECT_FALSE(CopyFileTo(tmp / "src", tmp / "dst", &error));
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(ReadTestFile(tmp / "dst"), "old");
}

TEST(CopyFileTo, KeepsALinkedTargetALink)
{
    TTempFolder tmp;
    WriteTestFile(tmp / "src", "new");
    WriteTestFile(tmp / "real", "old");
    ASSERT_EQ(symlink((tmp / "real").c_str(), (tmp / "link").c_str()), 0);
    // Copying onto the link writes the file it points to, and the link itself stays a link.
    ASSERT_TRUE(CopyFileTo(tmp / "src", tmp / "link"));
    EXPECT_EQ(ReadTestFile(tmp / "real"), "new");
    struct stat st{};
    ASSERT_EQ(lstat((tmp / "link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(CopyFileTo, AFailureAnywhereLeavesTheTargetAsItWas)
{
    struct Case {
        const char* name;
        io::TIoKind kind;
        int n;
        int error;
    } cases[] = {
        {"open of the source", io::TIoKind::Open, 1, EACCES},
        {"open of the temporary file", io::TIoKind::Open, 2, ENOSPC},
        {"read", io::TIoKind::Read, 1, EIO},
        {"write", io::TIoKind::Write, 1, ENOSPC},
        {"fsync", io::TIoKind::Fsync, 1, EIO},
        {"rename", io::TIoKind::Rename, 1, EXDEV},
    };
    for (const Case& c : cases) {
        TTempFolder tmp;
        WriteTestFile(tmp / "src", "new content");
        WriteTestFile(tmp / "dst", "old");
        int error = 0;
        {
            io::TIoHookGuard hook(io::FailNth(c.kind, c.n, c.error));
            EXPECT_FALSE(CopyFileTo(tmp / "src", tmp / "dst", &error)) << c.name;
        }
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(ReadTestFile(tmp / "dst"), "old") << c.name;
        EXPECT_TRUE(NamesContaining(tmp.Path(), TempMarker).empty()) << c.name;
    }
}

TEST(CopyFileTo, MissingSourceOrFolder)
{
    TTempFolder tmp;
    WriteTestFile(tmp / "src", "x");
    int error = 0;
    // A missing source and a missing target folder both report ENOENT, and neither creates "dst".
    EXPECT_FALSE(CopyFileTo(tmp / "missing", tmp / "dst", &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(CopyFileTo(tmp / "src", tmp / "nofolder/dst", &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(PathExists(tmp / "dst"));
}
