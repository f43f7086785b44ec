#include "repository/TStatCache.h"

#include "platform/AtomicWrite.h"
#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "repository/TXxHash64.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

constexpr char kMagic[8] = {'Q', 'V', 'S', 'T', 'A', 'T', '2', '\n'};

void Put(std::string& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

class TReader {
public:
    explicit TReader(std::string_view data) : FData(data) {}
    bool Get(uint64_t& value)
    {
        if (FData.size() - FPos < 8)
            return false;
        value = 0;
        for (int i = 0; i < 8; ++i)
            value |= static_cast<uint64_t>(static_cast<unsigned char>(FData[FPos + i])) << (8 * i);
        FPos += 8;
        return true;
    }
    bool Get(int64_t& value)
    {
        uint64_t v = 0;
        if (!Get(v))
            return false;
        value = static_cast<int64_t>(v);
        return true;
    }
    bool Get(std::string& text, uint64_t length)
    {
        if (FData.size() - FPos < length)
            return false;
        text.assign(FData, FPos, length);
        FPos += length;
        return true;
    }
    size_t Position() const { return FPos; }

private:
    std::string_view FData;
    size_t FPos = 0;
};

void PutIdentity(std::string& out, const TStatCache::TIdentity& id)
{
    for (uint64_t v : {id.Size, id.Inode, id.Device})
        Put(out, v);
    for (int64_t v : {id.ModSec, id.ModNsec, id.ChangeSec, id.ChangeNsec})
        Put(out, static_cast<uint64_t>(v));
}

bool GetIdentity(TReader& in, TStatCache::TIdentity& id)
{
    return in.Get(id.Size) && in.Get(id.Inode) && in.Get(id.Device) && in.Get(id.ModSec) && in.Get(id.ModNsec) &&
           in.Get(id.ChangeSec) && in.Get(id.ChangeNsec);
}

bool Before(int64_t sec, int64_t nsec, int64_t limitSec, int64_t limitNsec)
{
    return sec < limitSec || (sec == limitSec && nsec < limitNsec);
}

} // namespace

TStatCache::TIdentity TStatCache::TIdentity::Of(const struct stat& st)
{
    TIdentity id;
    id.Size = static_cast<uint64_t>(st.st_size);
    id.Inode = static_cast<uint64_t>(st.st_ino);
    id.Device = static_cast<uint64_t>(st.st_dev);
    id.ModSec = st.st_mtim.tv_sec;
    id.ModNsec = st.st_mtim.tv_nsec;
    id.ChangeSec = st.st_ctim.tv_sec;
    id.ChangeNsec = st.st_ctim.tv_nsec;
    return id;
}

TStatCache::TStatCache(std::string path) : FPath(std::move(path)) {}

uint64_t TStatCache::PathHashOf(const std::string& workingPath)
{
    return TXxHash64::Hash(workingPath);
}

void TStatCache::Load()
{
    // The coarse real-time clock is the one file times are stamped from: a file changed
    // from now on gets times that are not older than this.
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    FLimitSec = now.tv_sec;
    FLimitNsec = now.tv_nsec;
    FEntries.clear();
    FDirty = false;
    std::string data;
    try {
        if (!platform::FileExists(FPath))
            return;
        data = platform::ReadWholeFile(FPath);
    } catch (const std::exception&) {
        return;
    }
    // Magic, entry count, entries, and the XXH64 of all before it.
    if (data.size() < sizeof kMagic + 16 || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0)
        return;
    const std::string_view body(data.data(), data.size() - 8);
    TReader tail(std::string_view(data).substr(data.size() - 8));
    uint64_t sum = 0;
    if (!tail.Get(sum) || sum != TXxHash64::Hash(body))
        return;
    TReader in(body);
    std::string magic;
    uint64_t count = 0;
    if (!in.Get(magic, sizeof kMagic) || !in.Get(count))
        return;
    // Each entry takes at least its fixed part: a count the data cannot hold is damage.
    constexpr uint64_t kEntryBytes = 8 * 2 + 7 * 8 * 3 + 16;
    if (count > body.size() / kEntryBytes)
        return;
    std::unordered_map<TKey, TEntry> entries;
    entries.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t key = 0;
        TEntry entry;
        if (!in.Get(key) || !in.Get(entry.PathHash) || !GetIdentity(in, entry.Working) ||
            !GetIdentity(in, entry.Stored) || !GetIdentity(in, entry.Folder) || !in.Get(entry.LimitSec) ||
            !in.Get(entry.LimitNsec))
            return;
        entries.insert_or_assign(key, entry);
    }
    if (in.Position() != body.size())
        return;
    FEntries = std::move(entries);
}

bool TStatCache::Older(const TIdentity& id, const TEntry& entry) const
{
    return Before(id.ModSec, id.ModNsec, entry.LimitSec, entry.LimitNsec) &&
           Before(id.ChangeSec, id.ChangeNsec, entry.LimitSec, entry.LimitNsec);
}

bool TStatCache::Trusted(const TEntry& e) const
{
    return Older(e.Working, e) && Older(e.Stored, e);
}

const TStatCache::TIdentity& TStatCache::FolderOf(const std::string& stored)
{
    const size_t slash = stored.rfind('/');
    const std::string_view folder(stored.data(), slash == std::string::npos ? 0 : slash + 1);
    auto it = FFolders.find(folder);
    if (it == FFolders.end()) {
        struct stat st{};
        TIdentity id; // no inode: never equal to a recorded one
        if (!folder.empty() && ::stat(std::string(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            id = TIdentity::Of(st);
            id.Size = 0; // a folder's size says nothing about the files in it
        }
        it = FFolders.emplace(std::string(folder), id).first;
    }
    return it->second;
}

void TStatCache::Forget(const TKey& key)
{
    if (FEntries.erase(key))
        FDirty = true;
}

bool TStatCache::SameContent(int32_t projectId, int32_t fileId, const std::string& working, const std::string& stored,
                             bool* workingMissing)
{
    // Every identity is taken before the contents are read: a change after that alters the
    // change time, which the next check then sees.
    struct stat ws{}, ss{};
    const bool workingThere = !working.empty() && ::stat(working.c_str(), &ws) == 0 && S_ISREG(ws.st_mode);
    if (workingMissing) {
        *workingMissing = !workingThere;
        if (!workingThere)
            return false;
    }
    const TKey key = KeyOf(projectId, fileId);
    const TIdentity& folder = FolderOf(stored);
    auto it = FEntries.find(key);
    if (workingThere && it != FEntries.end()) {
        TEntry& e = it->second;
        if (e.PathHash == PathHashOf(working) && Trusted(e) && e.Working == TIdentity::Of(ws)) {
            // The stored copy's folder as it was: the stored copy was not replaced.
            if (folder.Inode != 0 && e.Folder == folder && Older(e.Folder, e))
                return true;
            if (::stat(stored.c_str(), &ss) == 0 && S_ISREG(ss.st_mode) && e.Stored == TIdentity::Of(ss)) {
                // Proved again under the folder as it is now: from now on by the folder.
                TEntry renewed = e;
                renewed.Folder = folder;
                renewed.LimitSec = FLimitSec;
                renewed.LimitNsec = FLimitNsec;
                if (folder.Inode != 0 && Older(folder, renewed)) {
                    e = std::move(renewed);
                    FDirty = true;
                }
                return true;
            }
        }
    }
    const bool known = workingThere && ::stat(stored.c_str(), &ss) == 0 && S_ISREG(ss.st_mode);
    const bool same = platform::SameFileContent(working, stored);
    if (same && known) {
        FEntries[key] = {PathHashOf(working), TIdentity::Of(ws), TIdentity::Of(ss), folder, FLimitSec, FLimitNsec};
        FDirty = true;
    } else {
        Forget(key);
    }
    return same;
}

template <class TKeep> void TStatCache::SaveKeeping(int32_t projectId, const TKeep& keep)
{
    for (auto it = FEntries.begin(); it != FEntries.end();) {
        if (static_cast<int32_t>(it->first >> 32) == projectId && !keep(static_cast<int32_t>(it->first & 0xFFFFFFFF))) {
            it = FEntries.erase(it);
            FDirty = true;
        } else {
            ++it;
        }
    }
    if (!FDirty)
        return;
    try {
        Write();
    } catch (const std::exception&) {
        // Without the cache file the next check reads the files again.
    }
}

void TStatCache::Save(int32_t projectId, const std::set<int32_t>& keep)
{
    SaveKeeping(projectId, [&](int32_t id) { return keep.count(id) > 0; });
}

void TStatCache::Save(int32_t projectId, std::vector<int32_t> keep)
{
    std::sort(keep.begin(), keep.end());
    SaveKeeping(projectId, [&](int32_t id) { return std::binary_search(keep.begin(), keep.end(), id); });
}

void TStatCache::Write()
{
    // In key order, so that the same entries always give the same bytes.
    std::vector<TKey> keys;
    keys.reserve(FEntries.size());
    for (const auto& item : FEntries)
        keys.push_back(item.first);
    std::sort(keys.begin(), keys.end());
    std::string out(kMagic, sizeof kMagic);
    out.reserve(sizeof kMagic + 16 + keys.size() * (8 * 2 + 7 * 8 * 3 + 16));
    Put(out, keys.size());
    for (const TKey key : keys) {
        const TEntry& e = FEntries.at(key);
        Put(out, key);
        Put(out, e.PathHash);
        PutIdentity(out, e.Working);
        PutIdentity(out, e.Stored);
        PutIdentity(out, e.Folder);
        Put(out, static_cast<uint64_t>(e.LimitSec));
        Put(out, static_cast<uint64_t>(e.LimitNsec));
    }
    Put(out, TXxHash64::Hash(out));
    platform::WriteFileAtomic(FPath, out, 0644);
    FDirty = false;
}
