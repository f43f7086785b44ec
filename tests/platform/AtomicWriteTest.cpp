/*
 * Checks that WriteFileAtomic either replaces a file whole or leaves it as it was. Checks that
 * TDurableBatch writes staged files under temporary names, flushes them, and puts them at their
 * targets only on Publish. Failures are injected through io::TIoHookGuard with io::FailNth. After
 * each case the test checks that no name containing TempMarker is left in the folder.
 */
#include "platform/AtomicWrite.h"

#include "platform/EFileError.h"
#include "platform/IoLayer.h"
#include "platform/TDurableBatch.h"
#include "platform/TTempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace platform;

TEST(WriteFileAtomic, WritesContentAndMode)
{
    TTempFolder tmp;
    // The length argument keeps the embedded NUL; built from the literal alone, the string would
    // end at the NUL.
    WriteFileAtomic(tmp / "f", std::string("a\0b", 3), 0640);
    EXPECT_EQ(ReadTestFile(tmp / "f"), std::string("a\0b", 3));
    EXPECT_EQ(ModeOf(tmp / "f"), 0640u);
    // Empty content still replaces the file, and the new mode is given at the same time.
    WriteFileAtomic(tmp / "f", "", 0644);
    EXPECT_EQ(ReadTestFile(tmp / "f"), "");
}

TEST(WriteFileAtomic, AFailedStepKeepsTheOldFileAndNamesTheTarget)
{
    // Each row fails the first call of one step with ENOSPC: create, write, flush, then rename.
    struct Case {
        const char* name;
        io::TIoKind kind;
        int n;
    } cases[] = {
        {"create", io::TIoKind::Open, 1},
        {"write", io::TIoKind::Write, 1},
        {"fsync", io::TIoKind::Fsync, 1},
        {"rename", io::TIoKind::Rename, 1},
    };
    for (const Case& c : cases) {
        TTempFolder tmp;
        WriteTestFile(tmp / "f", "old");
        try {
            // The hook lives only inside the try block, so the checks after it read the file with
            // no failures injected.
            io::TIoHookGuard hook(io::FailNth(c.kind, c.n, ENOSPC));
            WriteFileAtomic(tmp / "f", "new", 0644);
            // This is reached only if WriteFileAtomic returned without throwing.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Path(), tmp / "f") << c.name;
            EXPECT_EQ(e.Error(), ENOSPC) << c.name;
        }
        // Whichever step failed, the old content survives and no temporary file is left behind.
        EXPECT_EQ(ReadTestFile(tmp / "f"), "old") << c.name;
        EXPECT_TRUE(NamesContaining(tmp.Path(), TempMarker).empty()) << c.name;
    }
}

TEST(TDurableBatch, StagesFlushesAndPublishes)
{
    // Few files are flushed one by one, many with one file-system flush.
    for (int count : {3, 40}) {
        TTempFolder tmp;
        WriteTestFile(tmp / "source", "copied", 0600);
        TDurableBatch batch;
        for (int i = 0; i < count; ++i)
            batch.Stage(tmp / std::to_string(i), "content " + std::to_string(i), 0444);
        ASSERT_TRUE(batch.StageCopy(tmp / "source", tmp / "copy", 0400));
        // Staging writes only temporary names, so no target exists until Publish.
        EXPECT_FALSE(PathExists(tmp / "0")); // nothing in place before Publish
        int fsyncs = 0;
        {
            // This hook lets every call through (it returns 0) and only counts Fsync calls. Its
            // scope ends before Publish.
            io::TIoHookGuard hook([&](io::TIoKind kind, const std::string&) {
                fsyncs += kind == io::TIoKind::Fsync;
                return 0;
            });
            batch.Flush();
        }
        // Up to 8 files, there may be one fsync per staged file plus one for the copy, e.g. 3 + 1
        // = 4; above 8 there may be at most one.
        EXPECT_LE(fsyncs, count > 8 ? 1 : count + 1) << count;
        batch.Publish();
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(ReadTestFile(tmp / std::to_string(i)), "content " + std::to_string(i));
            EXPECT_EQ(ModeOf(tmp / std::to_string(i)), 0444u);
        }
        EXPECT_EQ(ReadTestFile(tmp / "copy"), "copied");
        EXPECT_EQ(ModeOf(tmp / "copy"), 0400u);
        EXPECT_TRUE(NamesContaining(tmp.Path(), TempMarker).empty());
    }
}

TEST(TDurableBatch, AbandonedOrDestroyedBatchLeavesNothing)
{
    TTempFolder tmp;
    WriteTestFile(tmp / "a", "old");
    {
        TDurableBatch batch;
        batch.Stage(tmp / "a", "new", 0644);
        batch.Stage(tmp / "b", "new", 0644);
    }
    EXPECT_EQ(ReadTestFile(tmp / "a"), "old");
    EXPECT_FALSE(PathExists(tmp / "b"));
    EXPECT_TRUE(NamesContaining(tmp.Path(), TempMarker).empty());
}

TEST(TDurableBatch, AFailedStageThrowsAndStagesNothing)
{
    TTempFolder tmp;
    TDurableBatch batch;
    {
        io::TIoHookGuard hook(io::FailNth(io::TIoKind::Write, 1, ENOSPC));
        // A failed Stage throws EFileError, while StageCopy of a missing source returns false;
        // neither one leaves an entry in the batch.
        EXPECT_THROW(batch.Stage(tmp / "a", "x", 0644), EFileError);
        EXPECT_FALSE(batch.StageCopy(tmp / "missing", tmp / "b"));
    }
    EXPECT_TRUE(batch.Empty());
    EXPECT_TRUE(NamesContaining(tmp.Path(), TempMarker).empty());
}
