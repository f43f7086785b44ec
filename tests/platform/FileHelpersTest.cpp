/*
 * Checks the platform file helpers: switching the read-only state, size and time queries, content
 * comparison, the text rule, tree deletion, splitting names, whole-file reads, and refusing pipes,
 * devices and folders. Failures are injected through the io hook. Errors arrive as EFileError,
 * which carries a kind, a path and an errno.
 */
#include "platform/FileHelpers.h"

#include "platform/AtomicWrite.h"
#include "platform/EFileError.h"
#include "platform/IoLayer.h"
#include "platform/TTempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <dirent.h>
#include <functional>
#include <sys/time.h>

using namespace platform;

TEST(SetReadOnly, TogglesOnlyTheWriteBits)
{
    TTempFolder tmp;
    const std::string file = tmp / "a.c";
    WriteTestFile(file, "x", 0664);
    // From 0664, setting read-only clears every write bit and gives 0444. Clearing it afterwards
    // puts back only the owner's write bit, giving 0644, not 0664.
    EXPECT_TRUE(SetReadOnly(file, true));
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_TRUE(IsReadOnly(file));
    EXPECT_TRUE(SetReadOnly(file, false));
    EXPECT_EQ(ModeOf(file), 0644u); // the owner's write bit only
    EXPECT_FALSE(IsReadOnly(file));

    const std::string folder = tmp / "sub";
    ASSERT_TRUE(CreateFolder(folder));
    EXPECT_TRUE(SetReadOnly(folder, true));
    EXPECT_TRUE(IsReadOnly(folder));
    EXPECT_TRUE(SetReadOnly(folder, false));

    // A missing path and an empty path both give false.
    EXPECT_FALSE(SetReadOnly(tmp / "missing", true));
    EXPECT_FALSE(SetReadOnly("", true));
}

TEST(SetReadOnly, ReportsAFailedAttributeWrite)
{
    TTempFolder tmp;
    const std::string file = tmp / "a.c";
    WriteTestFile(file, "x");
    // The first chmod fails with EPERM, so the mode stays at WriteTestFile's default of 0644.
    io::TIoHookGuard hook(io::FailNth(io::TIoKind::Chmod, 1, EPERM));
    EXPECT_FALSE(SetReadOnly(file, true));
    EXPECT_EQ(ModeOf(file), 0644u);
}

TEST(FileSizeOf, SizesAndMissingFiles)
{
    TTempFolder tmp;
    WriteTestFile(tmp / "empty", "");
    WriteTestFile(tmp / "five", "12345");
    EXPECT_EQ(FileSizeOf(tmp / "empty"), 0);
    EXPECT_EQ(FileSizeOf(tmp / "five"), 5);
    EXPECT_EQ(FileSizeOf(tmp / "missing"), -1);
    // A missing path and a folder both give -1.
    EXPECT_EQ(FileSizeOf(tmp.Path()), -1); // a folder is not a file
    // Time and size at once give what the two calls give, for a file, a missing path and a
    // folder (no size, its time).
    for (const std::string& path : {tmp / "five", tmp / "missing", tmp.Path()}) {
        // Both outputs start at -7, so each one must be written for the comparison with the
        // separate calls to pass.
        TDateTime time = -7;
        int32_t size = -7;
        FileTimeAndSizeOf(path, time, size);
        EXPECT_EQ(size, FileSizeOf(path)) << path;
        EXPECT_EQ(time, FileTimeOf(path)) << path;
    }
}

// FileTimeOf drops the fraction and rounds the second down to an even number. The .5 s set below
// becomes millisecond 0, a time ending in ...01 becomes second 20, and one ending in ...03 becomes
// 22.
TEST(FileTimeOf, RoundsSecondsDownToEven)
{
    TTempFolder tmp;
    const std::string file = tmp / "t";
    WriteTestFile(file, "x");
    // The zone is fixed to UTC so that the minute and second decoded from local time are known.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        time_t set;
        int expectedSecond;
    } cases[] = {{1700000001, 20}, {1700000000, 20}, {1700000003, 22}};
    // 1700000000 is 2023-11-14 22:13:20 UTC.
    for (const Case& c : cases) {
        timeval times[2] = {{c.set, 500000}, {c.set, 500000}};
        ASSERT_EQ(utimes(file.c_str(), times), 0);
        TDateTimeParts p = DecodeDateTime(FileTimeOf(file));
        EXPECT_EQ(p.Second, c.expectedSecond) << c.set;
        EXPECT_EQ(p.Minute, 13);
        EXPECT_EQ(p.Millisecond, 0);
    }
    unsetenv("TZ");
    tzset();
    // A missing file gives the time 0.0.
    EXPECT_EQ(FileTimeOf(tmp / "missing"), 0.0);
}

TEST(SameFileContent, ComparesContentsBlockByBlock)
{
    TTempFolder tmp;
    // 600 KiB fills two 256 KiB blocks and part of a third.
    const std::string big(600 * 1024, 'q'); // spans several blocks
    std::string bigLastDiffers = big;
    bigLastDiffers.back() = 'r';
    std::string bigMiddleDiffers = big;
    bigMiddleDiffers[256 * 1024] = 'r'; // first byte of the second block
    struct Case {
        const char* name;
        std::string a, b;
        bool same;
    } cases[] = {
        {"equal", "abc\r\n", "abc\r\n", true},
        {"both empty", "", "", true},
        {"other size", "abc", "abcd", false},
        {"same size, other byte", "abc", "abd", false},
        {"big equal", big, big, true},
        {"big, last byte", big, bigLastDiffers, false},
        {"big, block boundary", big, bigMiddleDiffers, false},
    };
    for (const Case& c : cases) {
        WriteTestFile(tmp / "a", c.a);
        WriteTestFile(tmp / "b", c.b);
        EXPECT_EQ(SameFileContent(tmp / "a", tmp / "b"), c.same) << c.name;
    }
}

TEST(SameFileContent, MissingAndUnreadableFiles)
{
    TTempFolder tmp;
    WriteTestFile(tmp / "a", "abc");
    // One side missing: sizes differ.
    EXPECT_FALSE(SameFileContent(tmp / "a", tmp / "missing"));
    EXPECT_FALSE(SameFileContent(tmp / "missing", tmp / "a"));
    // Neither can be opened: the open error of the first.
    try {
        SameFileContent(tmp / "missing", tmp / "missing2");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Kind(), EFileError::TKind::Open);
        EXPECT_EQ(e.Path(), tmp / "missing");
        EXPECT_EQ(e.Error(), ENOENT);
        // The message includes the system's text for ENOENT.
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos);
    }
    // A file that exists but cannot be opened is an error, not a difference.
    {
        // The hook fails only opens whose path matches "/a", so the present file's open fails with
        // EACCES.
        io::TIoHookGuard hook(io::FailNth(io::TIoKind::Open, 1, EACCES, "/a"));
        EXPECT_THROW(SameFileContent(tmp / "a", tmp / "missing"), EFileError);
    }
    // A read error part-way is raised, not taken for a difference.
    WriteTestFile(tmp / "b", "abc");
    // This hook lasts to the end of the test and fails the first read of "b".
    io::TIoHookGuard hook(io::FailNth(io::TIoKind::Read, 1, EIO, "/b"));
    EXPECT_THROW(SameFileContent(tmp / "a", tmp / "b"), EFileError);
}

// Text is either all CR LF line ends or all LF line ends; TAB and bytes from 0x80 up are allowed.
// A lone or final CR, mixed line ends, NUL and any other control byte (form feed included) make
// content non-text.
TEST(IsTextContent, TheOneTextRule)
{
    struct Case {
        const char* name;
        std::string content;
        bool text;
    } cases[] = {
        {"empty", "", true},
        {"CR LF lines with TAB and high bytes", "a\tb\r\n\x80\xff\xc3\xa9\r\n", true},
        {"LF lines", "a\nb\n", true},
        {"no line end", "abc", true},
        {"final CR without LF", "a\r\nb\r", false},
        {"lone CR inside", "a\rb", false},
        {"CR LF and LF mixed", "a\r\nb\n", false},
        {"LF then CR LF", "a\nb\r\n", false},
        {"NUL", std::string("a\0b", 3), false},
        {"other control byte", "a\x1b[0m", false},
        {"form feed", "a\fb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTextContent(c.content), c.text) << c.name;
}

TEST(IsTextFile, FollowsTheRuleAcrossBlocksAndRaisesOpenErrors)
{
    TTempFolder tmp;
    // A CR LF split by the block boundary (256 KiB) is still one line end.
    std::string split(256 * 1024 - 1, 'a');
    split += "\r\nb\r\n";
    WriteTestFile(tmp / "split", split);
    EXPECT_TRUE(IsTextFile(tmp / "split"));
    // The CR falls at the same boundary, but 'b' follows it, so the lone CR must be detected
    // across blocks.
    std::string loneCr(256 * 1024 - 1, 'a');
    loneCr += "\rb";
    WriteTestFile(tmp / "lonecr", loneCr);
    EXPECT_FALSE(IsTextFile(tmp / "lonecr"));
    WriteTestFile(tmp / "finalcr", "abc\r");
    EXPECT_FALSE(IsTextFile(tmp / "finalcr"));
    WriteTestFile(tmp / "lf", "abc\n");
    EXPECT_TRUE(IsTextFile(tmp / "lf"));
    // A missing file raises EFileError instead of returning false.
    EXPECT_THROW(IsTextFile(tmp / "missing"), EFileError);
}

TEST(DeleteTree, RemovesReadOnlyFilesAndFolders)
{
    TTempFolder tmp;
    const std::string root = tmp / "tree";
    ASSERT_TRUE(CreateFolder(root));
    ASSERT_TRUE(CreateFolder(root + "/sub"));
    ASSERT_TRUE(CreateFolder(root + "/sub/deeper"));
    WriteTestFile(root + "/a", "1", 0444);
    WriteTestFile(root + "/sub/b", "2", 0444);
    WriteTestFile(root + "/sub/deeper/c", "3", 0444);
    // The link points outside the tree, so following it would delete a system file.
    ASSERT_EQ(symlink("/etc/hostname", (root + "/link").c_str()), 0);
    // With the write bits cleared on every folder, DeleteTree has to make each folder writable
    // again before it can remove the entries.
    SetReadOnly(root + "/sub/deeper", true);
    SetReadOnly(root + "/sub", true);
    SetReadOnly(root, true);
    EXPECT_TRUE(DeleteTree(root)); // without trailing '/'
    EXPECT_FALSE(PathExists(root));
    EXPECT_TRUE(FileExists("/etc/hostname")); // a link is removed, not followed
}

TEST(DeleteTree, MissingOrEmptyPathIsNothingToDo)
{
    TTempFolder tmp;
    // An empty or missing path counts as success.
    EXPECT_TRUE(DeleteTree(""));
    EXPECT_TRUE(DeleteTree(tmp / "missing/"));
}

TEST(DeleteTree, ReportsAFolderThatStays)
{
    TTempFolder tmp;
    const std::string root = tmp / "tree/";
    ASSERT_TRUE(CreateFolder(root));
    WriteTestFile(root + "keep", "1");
    // The first unlink fails with EBUSY, so the folder cannot be emptied and DeleteTree reports
    // false.
    io::TIoHookGuard hook(io::FailNth(io::TIoKind::Unlink, 1, EBUSY));
    EXPECT_FALSE(DeleteTree(root));
    EXPECT_TRUE(FileExists(root + "keep"));
}

TEST(FileNames, LastPartAfterEitherSeparator)
{
    EXPECT_EQ(ExtractFileName("/home/u/main.c"), "main.c");
    // A backslash also separates parts, and a comma stays in the name.
    EXPECT_EQ(ExtractFileName("C:\\Tools\\database\\3\\17,4"), "17,4");
    EXPECT_EQ(ExtractFileName("plain"), "plain");
    EXPECT_EQ(ExtractFilePath("/home/u/main.c"), "/home/u/");
    // The path keeps its trailing separator; with no separator the path is empty.
    EXPECT_EQ(ExtractFilePath("plain"), "");
}

TEST(ReadWholeFile, ReadsEverythingOrRaises)
{
    TTempFolder tmp;
    std::string content(700 * 1024, 'z');
    // The NUL in the middle checks that the read does not stop at a zero byte.
    content[12345] = '\0';
    WriteTestFile(tmp / "f", content);
    EXPECT_EQ(ReadWholeFile(tmp / "f"), content);
    EXPECT_THROW(ReadWholeFile(tmp / "missing"), EFileError);
    // The second read fails, so the failure happens part-way through the 700 KiB content.
    io::TIoHookGuard hook(io::FailNth(io::TIoKind::Read, 2, EIO));
    try {
        ReadWholeFile(tmp / "f");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Kind(), EFileError::TKind::Read);
        EXPECT_EQ(e.Error(), EIO);
    }
}

// A path that became a pipe, a device or a folder: every reader refuses it at once, never
// waiting for a writer on the pipe. An alarm ends the test program should one wait.
TEST(OddFiles, EveryReaderRefusesAndNoneWaits)
{
    TTempFolder dir;
    const std::string regular = dir / "regular.c", pipe = dir / "pipe", folder = dir / "folder";
    WriteTestFile(regular, "int a;\n");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    struct Case {
        std::string Path;
        int Error;
    };
    // The pipe and /dev/null report kNotRegularFile, while the folder reports EISDIR.
    const Case cases[] = {{pipe, platform::kNotRegularFile}, {"/dev/null", platform::kNotRegularFile}, {folder, EISDIR}};
    // Opening a FIFO for reading blocks until a writer appears; SIGALRM's default action ends the
    // process if any reader waits 30 s. alarm(0) below cancels it.
    alarm(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        // Each refusal must carry the expected errno and path, and a message containing that
        // errno's system text.
        auto expectRefused = [&](const std::function<void()>& read) {
            try {
                read();
                ADD_FAILURE() << "read without an error";
            } catch (const platform::EFileError& e) {
                EXPECT_EQ(e.Error(), c.Error);
                EXPECT_EQ(e.Path(), c.Path);
                EXPECT_NE(std::string(e.what()).find(platform::SystemErrorText(c.Error)), std::string::npos);
            }
        };
        expectRefused([&] { platform::ReadWholeFile(c.Path); });
        expectRefused([&] { platform::IsTextFile(c.Path); });
        expectRefused([&] { platform::SameFileContent(c.Path, regular); });
        expectRefused([&] { platform::SameFileContent(regular, c.Path); });
        EXPECT_EQ(platform::FileSizeOf(c.Path), -1);
        // errno is cleared so the check below sees only what OpenRegularFile set.
        errno = 0;
        EXPECT_EQ(platform::OpenRegularFile(c.Path), -1);
        EXPECT_EQ(errno, c.Error);
        std::string temp;
        EXPECT_FALSE(platform::CopyToTempFile(c.Path, dir.Path(), "copy", -1, false, temp));
    }
    alarm(0);
    EXPECT_EQ(platform::SystemErrorText(platform::kNotRegularFile), "It is not a regular file (a pipe, a device or a socket).");
    // A regular file still reads, and nothing else came into the folder.
    EXPECT_EQ(platform::ReadWholeFile(regular), "int a;\n");
    int entries = 0;
    for (DIR* d = opendir(dir.Path().c_str()); d;) {
        dirent* e = readdir(d);
        if (!e) {
            closedir(d);
            break;
        }
        entries += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    }
    // Three entries means only regular.c, the pipe and the folder remain: no temporary copy was
    // left.
    EXPECT_EQ(entries, 3);
}
