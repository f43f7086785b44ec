// The outside-change check remembers what checked-in files looked like when they were last
// found equal to their stored copies, and reads only the files whose identity changed; it
// must never miss a change that comparing the contents would catch.
#include "repository/RepoTestSupport.h"
#include "repository/TRepositoryStatus.h"
#include "repository/TStatCache.h"

#include "platform/IoLayer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>

#include <chrono>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

using namespace platform;

namespace {

// A project with a.c and b.c checked in, and a check that recorded both in the cache (run
// after a pause, so that nothing in it is racy).
struct TRecorded {
    TRepoSandbox Box;
    TProject* P = nullptr;
    std::vector<int32_t> Ids;

    TRecorded()
    {
        P = Box.OpenNewProject();
        Ids = Box.AddWorkFiles(P, {{"a.c", "aaaa\n"}, {"b.c", "bbbb\n"}});
        EXPECT_TRUE(P->CheckIn(Ids, {"in"}, false));
        Pause();
        EXPECT_TRUE(P->CheckOutsideChanges());
        EXPECT_TRUE(FileExists(CacheFile()));
        Pause();
    }
    std::string CacheFile() const { return Box.Program() + TStatCache::FileName; }
    std::string A() const { return Box.WorkFile("a.c"); }
    // Longer than a tick of the clock file times are stamped from.
    static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

    // Opens of path made by one outside-change check; the check's result in passed.
    int OpensDuringCheck(const std::string& path, bool& passed)
    {
        int opens = 0;
        io::TIoHookGuard hook([&](io::TIoKind kind, const std::string& p) {
            if (kind == io::TIoKind::Open && p == path)
                ++opens;
            return 0;
        });
        passed = P->CheckOutsideChanges();
        return opens;
    }
    // The check finds a.c changed (answering No to the repair) and lists only a.c.
    void ExpectOnlyAChanged(const std::string& what)
    {
        Box.Prompter.ClearLog();
        Box.Prompter.Answer(false);
        EXPECT_FALSE(P->CheckOutsideChanges()) << what;
        ASSERT_EQ(Box.Prompter.Log().size(), 1u) << what;
        const std::string& text = Box.Prompter.Log()[0].Text;
        EXPECT_NE(text.find("Changed files:\r" + A()), std::string::npos) << what << "\n" << text;
        EXPECT_EQ(text.find("b.c"), std::string::npos) << what << "\n" << text;
    }
};

timespec ModTime(const std::string& path)
{
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

void SetModTime(const std::string& path, const timespec& time)
{
    const timespec times[2] = {time, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TStatCache::TIdentity IdentityOf(const std::string& path)
{
    struct stat st{};
    ::stat(path.c_str(), &st);
    return TStatCache::TIdentity::Of(st);
}

} // namespace

TEST(StatCache, FilesWhoseIdentityIsUnchangedAreNotRead)
{
    TRecorded r;
    bool passed = false;
    EXPECT_EQ(r.OpensDuringCheck(r.A(), passed), 0);
    EXPECT_TRUE(passed);
    EXPECT_EQ(r.OpensDuringCheck(r.P->FindFile(r.Ids[0])->StoredPath(), passed), 0);
    EXPECT_TRUE(r.Box.Prompter.Log().empty());

    // Checked out and in again: the new stored copy is compared once, then known.
    ASSERT_TRUE(r.P->CheckOut({r.Ids[0]}));
    WriteTestFile(r.A(), "aaaa\nmore\n");
    ASSERT_TRUE(r.P->CheckIn({r.Ids[0]}, {"more"}, false));
    TRecorded::Pause();
    EXPECT_GT(r.OpensDuringCheck(r.A(), passed), 0);
    TRecorded::Pause();
    EXPECT_EQ(r.OpensDuringCheck(r.A(), passed), 0);
    EXPECT_TRUE(passed);
}

TEST(StatCache, ChangesThatKeepTheSizeAndTimeAreFound)
{
    struct Case {
        const char* name;
        std::function<void(TRecorded&)> change;
    } cases[] = {
        {"rewritten in place, same size, modification time put back",
         [](TRecorded& r) {
             const timespec time = ModTime(r.A());
             WriteTestFile(r.A(), "AAAA\n");
             SetModTime(r.A(), time);
         }},
        {"replaced by another file of the same size and time",
         [](TRecorded& r) {
             const timespec time = ModTime(r.A());
             const std::string other = r.Box.WorkFile("other");
             WriteTestFile(other, "xxxx\n", 0444);
             SetModTime(other, time);
             ASSERT_EQ(std::rename(other.c_str(), r.A().c_str()), 0);
         }},
        {"its stored copy replaced by one of the same size and time",
         [](TRecorded& r) {
             const std::string stored = r.P->FindFile(r.Ids[0])->StoredPath();
             const timespec time = ModTime(stored);
             const std::string other = stored + ".new";
             WriteTestFile(other, "zzzz\n", 0444);
             SetModTime(other, time);
             ASSERT_EQ(std::rename(other.c_str(), stored.c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        TRecorded r;
        c.change(r);
        r.ExpectOnlyAChanged(c.name);
    }
}

// An entry is believed only when every time it holds is older than the moment its check
// began: a file changed within that moment could keep its identity.
TEST(StatCache, TheRacyCaseIsComparedByContent)
{
    struct Case {
        const char* name;
        bool limitAtModTime; // else a second later
        bool otherPath;
        bool changeFound;
    } cases[] = {
        {"recorded in the very moment the file changed (racy)", true, false, true},
        {"recorded for another working path", false, true, true},
        {"recorded later, same path: believed, so the content is not read", false, false, false},
    };
    for (const Case& c : cases) {
        TRecorded r;
        // Same size, same modification time, other content, and an entry that holds the
        // identity the file has now, as if the check had seen it.
        const timespec time = ModTime(r.A());
        WriteTestFile(r.A(), "AAAA\n");
        SetModTime(r.A(), time);
        TStatCache cache(r.CacheFile());
        cache.Load();
        const TStatCache::TKey key = TStatCache::KeyOf(r.P->Id, r.Ids[0]);
        ASSERT_TRUE(cache.Find(key)) << c.name;
        TStatCache::TEntry entry = *cache.Find(key);
        entry.PathHash = TStatCache::PathHashOf(c.otherPath ? r.Box.WorkFile("elsewhere.c") : r.A());
        entry.Working = IdentityOf(r.A());
        entry.Stored = IdentityOf(r.P->FindFile(r.Ids[0])->StoredPath());
        const int64_t limit = std::max(entry.Working.ChangeSec, entry.Working.ModSec);
        entry.LimitSec = c.limitAtModTime ? time.tv_sec : limit + 1;
        entry.LimitNsec = c.limitAtModTime ? time.tv_nsec : 0;
        cache.Put(key, entry);
        cache.Write();
        if (c.changeFound) {
            r.ExpectOnlyAChanged(c.name);
        } else {
            r.Box.Prompter.ClearLog();
            EXPECT_TRUE(r.P->CheckOutsideChanges()) << c.name;
            EXPECT_TRUE(r.Box.Prompter.Log().empty()) << c.name;
        }
    }
}

TEST(StatCache, AMissingDamagedOrStaleCacheFileOnlyCostsReading)
{
    struct Case {
        const char* name;
        std::function<void(TRecorded&)> spoil;
    } cases[] = {
        {"missing", [](TRecorded& r) { std::remove(r.CacheFile().c_str()); }},
        {"empty", [](TRecorded& r) { WriteTestFile(r.CacheFile(), ""); }},
        {"truncated",
         [](TRecorded& r) {
             const std::string data = ReadTestFile(r.CacheFile());
             WriteTestFile(r.CacheFile(), data.substr(0, data.size() / 2));
         }},
        {"one byte changed",
         [](TRecorded& r) {
             std::string data = ReadTestFile(r.CacheFile());
             data[data.size() / 2] = static_cast<char>(data[data.size() / 2] ^ 1);
             WriteTestFile(r.CacheFile(), data);
         }},
        {"stale: from before a.c was checked out and in again",
         [](TRecorded& r) {
             const std::string old = ReadTestFile(r.CacheFile());
             ASSERT_TRUE(r.P->CheckOut({r.Ids[0]}));
             WriteTestFile(r.A(), "aaaa\nmore\n");
             ASSERT_TRUE(r.P->CheckIn({r.Ids[0]}, {"more"}, false));
             WriteTestFile(r.CacheFile(), old);
         }},
    };
    for (const Case& c : cases) {
        TRecorded r;
        c.spoil(r);
        // Past the moment of the last change (a file changed in the moment a check records
        // it is read again by the next check).
        TRecorded::Pause();
        // Unchanged files pass, and the cache is written whole again.
        bool passed = false;
        EXPECT_GT(r.OpensDuringCheck(r.A(), passed), 0) << c.name;
        EXPECT_TRUE(passed) << c.name;
        EXPECT_TRUE(r.Box.Prompter.Log().empty()) << c.name;
        TRecorded::Pause();
        EXPECT_EQ(r.OpensDuringCheck(r.A(), passed), 0) << c.name;
        // A change is found.
        WriteTestFile(r.A(), "changed by hand\n");
        r.ExpectOnlyAChanged(c.name);
    }
}

// The change column of the lists asks the same cache about checked-out files.
TEST(StatCache, ACheckedOutFileEditedKeepingSizeAndTimeIsShownEdited)
{
    TRecorded r;
    ASSERT_TRUE(r.P->CheckOut({r.Ids[0]}));
    TpjFile* a = r.P->FindFile(r.Ids[0]);
    auto status = [&] {
        TStatCache cache(r.CacheFile());
        cache.Load();
        const TFileStatus s = TRepositoryStatus::Of(*a, &cache);
        cache.Save(r.P->Id, std::vector<int32_t>{r.Ids[0], r.Ids[1]});
        return s;
    };
    EXPECT_FALSE(status().Edited);
    TRecorded::Pause();
    EXPECT_FALSE(status().Edited); // believed from the cache now
    const timespec time = ModTime(r.A());
    WriteTestFile(r.A(), "AAAA\n");
    SetModTime(r.A(), time);
    EXPECT_TRUE(status().Edited);
}

// Entries put, replaced and left out come back from the file as they were left, whatever
// mix of entries read and entries changed the file was written from.
TEST(StatCache, TheCacheFileKeepsWhatWasPutAndDropsWhatWasLeftOut)
{
    TRepoSandbox box;
    const std::string file = box.Program() + TStatCache::FileName;
    auto entry = [](uint64_t mark) {
        TStatCache::TEntry e;
        e.PathHash = mark;
        e.Working.Inode = mark + 1;
        e.LimitSec = static_cast<int64_t>(mark);
        return e;
    };
    using K = TStatCache;
    {
        TStatCache cache(file);
        cache.Load();
        for (auto [project, id, mark] : {std::tuple{1, 1, 11u}, {1, 2, 12u}, {2, 1, 21u}, {1, 7, 17u}})
            cache.Put(K::KeyOf(project, id), entry(mark));
        cache.Write();
    }
    {
        TStatCache cache(file);
        cache.Load();
        ASSERT_TRUE(cache.Find(K::KeyOf(1, 2)));
        EXPECT_EQ(cache.Find(K::KeyOf(1, 2))->Working.Inode, 13u);
        cache.Put(K::KeyOf(1, 3), entry(13));  // new, between two read ones
        cache.Put(K::KeyOf(2, 1), entry(99));  // replaced
        cache.Put(K::KeyOf(1, 9), entry(19));  // new, then left out
        cache.Save(1, std::vector<int32_t>{1, 3, 7}); // 2 and 9 are no longer in project 1
    }
    const std::string bytes = ReadTestFile(file);
    TStatCache cache(file);
    cache.Load();
    struct Case {
        int project, id;
        uint64_t mark; // 0: no entry
    } cases[] = {{1, 1, 11}, {1, 2, 0}, {1, 3, 13}, {1, 7, 17}, {1, 9, 0}, {2, 1, 99}, {2, 2, 0}, {3, 1, 0}};
    for (const Case& c : cases) {
        const auto found = cache.Find(K::KeyOf(c.project, c.id));
        EXPECT_EQ(found.has_value(), c.mark != 0) << c.project << "/" << c.id;
        if (found && c.mark) {
            EXPECT_EQ(found->PathHash, c.mark) << c.project << "/" << c.id;
        }
    }
    // Nothing changed: the same bytes.
    cache.Write();
    EXPECT_EQ(ReadTestFile(file), bytes);
}
