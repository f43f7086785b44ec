// What each checked-in working file looked like when the repository last found it equal to
// its stored copy: the identity (size, modification and change times in nanoseconds, inode,
// device) of the working file and of the stored copy, kept in a file beside the catalogue.
// A file whose identity and whose stored copy's identity are unchanged is equal without
// being read. An entry is trusted only when every time it holds is older than the moment
// the check that recorded it began (read from the clock the file system stamps with):
// a file changed in that same moment could keep its identity, so it is compared by content
// again (the racy case). A missing, damaged or foreign cache file holds no entries.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

struct stat;

class TStatCache {
public:
    struct TIdentity {
        uint64_t Size = 0, Inode = 0, Device = 0;
        int64_t ModSec = 0, ModNsec = 0, ChangeSec = 0, ChangeNsec = 0;
        bool operator==(const TIdentity&) const = default;
        static TIdentity Of(const struct stat& st);
    };
    struct TEntry {
        std::string Path; // the working path it was recorded for
        TIdentity Working, Stored;
        int64_t LimitSec = 0, LimitNsec = 0; // when the recording check began
    };
    using TKey = std::pair<int32_t, int32_t>; // project identifier, file identifier

    explicit TStatCache(std::string path);

    // Reads the cache file; any fault leaves the cache empty. Takes the moment this check
    // begins, the limit of the entries it records.
    void Load();
    // True when the working file equals its stored copy: by the cache when its entry is
    // trusted, else by reading both (errors of the reading propagate, as from
    // SameFileContent). An equal pair is recorded, an unequal one forgotten. With
    // workingMissing, a working path that is no regular file gives false and sets it
    // (one look at the file for both questions).
    bool SameContent(int32_t projectId, int32_t fileId, const std::string& working, const std::string& stored,
                     bool* workingMissing = nullptr);
    // Writes the cache file when entries changed, leaving out the entries of the project
    // whose files are not in keep. A failed write is dropped: the cache only saves work.
    void Save(int32_t projectId, const std::set<int32_t>& keep);

    // Internal, for tests that make entries of their own.
    std::map<TKey, TEntry>& Entries() { return FEntries; }
    void Write();

    static constexpr const char* FileName = "projects.stat";

private:
    std::string FPath;
    std::map<TKey, TEntry> FEntries;
    int64_t FLimitSec = 0, FLimitNsec = 0;
    bool FDirty = false;

    bool Trusted(const TEntry& entry) const;
};
