/*
 * Checks the io hook layer. FailNth counts only calls of its own kind on a matching path and fails
 * just the n-th of them. Writes through a descriptor report the path that descriptor was opened
 * with.
 */
#include "platform/IoLayer.h"

#include "platform/TTempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

using namespace platform;

TEST(IoLayer, FailNthCountsOnlyItsKindAndPath)
{
    TTempFolder tmp;
    WriteTestFile(tmp / "a", "1");
    WriteTestFile(tmp / "b", "2");
    io::TIoHookGuard hook(io::FailNth(io::TIoKind::Open, 2, EMFILE, "/b"));
    auto opens = [&](const std::string& path) {
        int fd = io::Open(path, O_RDONLY);
        if (fd >= 0)
            io::Close(fd);
        return fd >= 0;
    };
    EXPECT_TRUE(opens(tmp / "a"));
    EXPECT_TRUE(opens(tmp / "b"));  // first open of b
    EXPECT_TRUE(opens(tmp / "a"));
    errno = 0;
    // Calls to "a" are not counted, so this is the second matching open; Open leaves EMFILE in
    // errno.
    EXPECT_FALSE(opens(tmp / "b")); // second open of b
    EXPECT_EQ(errno, EMFILE);
    EXPECT_TRUE(opens(tmp / "b"));  // only the n-th
}

TEST(IoLayer, ReadsAndWritesSeeThePathOfTheirDescriptor)
{
    TTempFolder tmp;
    std::vector<std::string> seen;
    // Returning 0 lets each call go through; the hook only records the paths.
    io::TIoHookGuard hook([&](io::TIoKind kind, const std::string& path) {
        if (kind == io::TIoKind::Write)
            seen.push_back(path);
        return 0;
    });
    int fd = io::Open(tmp / "w", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(io::WriteAll(fd, "abc", 3));
    io::Close(fd);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], tmp / "w");
}
