// What each checked-in working file looked like when the repository last found it equal to
// its stored copy: the identity (size, modification and change times in nanoseconds, inode,
// device) of the working file and of the stored copy, and of the folder that holds the
// stored copy, kept in a file beside the catalogue. A file whose identity is unchanged is
// equal without being read. An entry is trusted only when every time it holds is older than
// the moment the check that recorded it began (read from the clock the file system stamps
// with): a file changed in that same moment could keep its identity, so it is compared by
// content again (the racy case). A missing, damaged or foreign cache file holds no entries.
//
// Stored copies are only ever replaced whole (written under a temporary name and renamed),
// which changes the folder that holds them: while that folder's identity is the one an entry
// recorded, the stored copy is not looked at; once it changed, every stored copy's own
// identity is compared again.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

namespace platform {
struct TPathStat;
}

class TStatCache {
public:
    struct TIdentity {
        uint64_t Size = 0, Inode = 0, Device = 0;
        int64_t ModSec = 0, ModNsec = 0, ChangeSec = 0, ChangeNsec = 0;
        bool operator==(const TIdentity&) const = default;
        static TIdentity Of(const struct stat& st);
    };
    struct TEntry {
        uint64_t PathHash = 0; // of the working path it was recorded for
        TIdentity Working, Stored;
        TIdentity Folder; // of the stored copy's folder; no inode when unknown
        int64_t LimitSec = 0, LimitNsec = 0; // when the recording check began
    };
    using TKey = uint64_t; // project identifier and file identifier
    static TKey KeyOf(int32_t projectId, int32_t fileId)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(projectId)) << 32 | static_cast<uint32_t>(fileId);
    }
    static uint64_t PathHashOf(const std::string& workingPath);

    explicit TStatCache(std::string path);

    // Reads the cache file; any fault leaves the cache empty. Takes the moment this check
    // begins, the limit of the entries it records.
    void Load();
    // True when the working file equals its stored copy: by the cache when its entry is
    // trusted, else by reading both (errors of the reading propagate, as from
    // SameFileContent). An equal pair is recorded, an unequal one forgotten. With
    // workingMissing, a working path that is no regular file gives false and sets it
    // (one look at the file for both questions). workingStat: the working file's status
    // when it was already taken (before anything of it was read).
    bool SameContent(int32_t projectId, int32_t fileId, const std::string& working, const std::string& stored,
                     bool* workingMissing = nullptr, const platform::TPathStat* workingStat = nullptr);
    // Writes the cache file when entries changed, leaving out the entries of the project
    // whose files are not in keep. A failed write is dropped: the cache only saves work.
    void Save(int32_t projectId, std::vector<int32_t> keep);

    // The entry of a file, if there is one; and, for tests that make entries of their own,
    // putting one and writing the cache.
    std::optional<TEntry> Find(TKey key) const;
    void Put(TKey key, const TEntry& entry);
    void Write();

    static constexpr const char* FileName = "projects.stat";

private:
    // The cache file as read: its records, of one size and in key order, are looked up where
    // they lie (a large project's cache is not taken apart for the few entries that change).
    std::string FData;
    size_t FCount = 0;
    // Entries put or forgotten (no value) since it was read.
    std::unordered_map<TKey, std::optional<TEntry>> FChanged;
    std::string FPath;
    int64_t FLimitSec = 0, FLimitNsec = 0;
    // The identities of the stored copies' folders, each taken once per check, at its first
    // use (before the stored copies in it are looked at).
    std::map<std::string, TIdentity, std::less<>> FFolders;

    TKey KeyAt(size_t record) const;
    size_t LowerBound(TKey key) const;
    bool Trusted(const TEntry& entry) const;
    bool Older(const TIdentity& id, const TEntry& entry) const;
    const TIdentity& FolderOf(const std::string& stored);
    void Forget(TKey key);
};
