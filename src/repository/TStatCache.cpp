#include "repository/TStatCache.h"

#include "platform/AtomicWrite.h"
#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "platform/IoLayer.h"
#include "platform/StatMany.h"
#include "repository/TXxHash64.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

constexpr char kMagic[8] = {'Q', 'V', 'S', 'T', 'A', 'T', '2', '\n'};
// Magic and record count; then the records; then the XXH64 of all before it.
constexpr size_t kHeader = sizeof kMagic + 8;
constexpr size_t kIdentityBytes = 7 * 8;
// Key, path checksum, three identities, limit.
constexpr size_t kRecord = 8 + 8 + 3 * kIdentityBytes + 16;

void Put64(std::string& out, uint64_t value)
{
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    out.append(bytes, 8);
}

uint64_t Get64(const char* at)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(at[i]);
    return value;
}

void PutIdentity(std::string& out, const TStatCache::TIdentity& id)
{
    for (uint64_t v : {id.Size, id.Inode, id.Device})
        Put64(out, v);
    for (int64_t v : {id.ModSec, id.ModNsec, id.ChangeSec, id.ChangeNsec})
        Put64(out, static_cast<uint64_t>(v));
}

TStatCache::TIdentity GetIdentity(const char* at)
{
    TStatCache::TIdentity id;
    id.Size = Get64(at);
    id.Inode = Get64(at + 8);
    id.Device = Get64(at + 16);
    id.ModSec = static_cast<int64_t>(Get64(at + 24));
    id.ModNsec = static_cast<int64_t>(Get64(at + 32));
    id.ChangeSec = static_cast<int64_t>(Get64(at + 40));
    id.ChangeNsec = static_cast<int64_t>(Get64(at + 48));
    return id;
}

void PutRecord(std::string& out, TStatCache::TKey key, const TStatCache::TEntry& e)
{
    Put64(out, key);
    Put64(out, e.PathHash);
    PutIdentity(out, e.Working);
    PutIdentity(out, e.Stored);
    PutIdentity(out, e.Folder);
    Put64(out, static_cast<uint64_t>(e.LimitSec));
    Put64(out, static_cast<uint64_t>(e.LimitNsec));
}

TStatCache::TEntry GetRecord(const char* at)
{
    TStatCache::TEntry e;
    e.PathHash = Get64(at + 8);
    e.Working = GetIdentity(at + 16);
    e.Stored = GetIdentity(at + 16 + kIdentityBytes);
    e.Folder = GetIdentity(at + 16 + 2 * kIdentityBytes);
    e.LimitSec = static_cast<int64_t>(Get64(at + 16 + 3 * kIdentityBytes));
    e.LimitNsec = static_cast<int64_t>(Get64(at + 24 + 3 * kIdentityBytes));
    return e;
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
    FData.clear();
    FCount = 0;
    FChanged.clear();
    FFolders.clear();
    std::string data;
    try {
        if (!platform::FileExists(FPath))
            return;
        data = platform::ReadWholeFile(FPath);
    } catch (const std::exception&) {
        return;
    }
    if (data.size() < kHeader + 8 || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0)
        return;
    const uint64_t count = Get64(data.data() + sizeof kMagic);
    if (count > (data.size() - kHeader - 8) / kRecord || data.size() != kHeader + count * kRecord + 8)
        return;
    if (Get64(data.data() + data.size() - 8) != TXxHash64::Hash(std::string_view(data.data(), data.size() - 8)))
        return;
    // Looked up by halving: the keys must rise.
    for (size_t i = 1; i < count; ++i)
        if (Get64(data.data() + kHeader + i * kRecord) <= Get64(data.data() + kHeader + (i - 1) * kRecord))
            return;
    FData = std::move(data);
    FCount = static_cast<size_t>(count);
}

TStatCache::TKey TStatCache::KeyAt(size_t record) const
{
    return Get64(FData.data() + kHeader + record * kRecord);
}

size_t TStatCache::LowerBound(TKey key) const
{
    size_t low = 0, high = FCount;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (KeyAt(middle) < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::optional<TStatCache::TEntry> TStatCache::Find(TKey key) const
{
    if (auto it = FChanged.find(key); it != FChanged.end())
        return it->second;
    const size_t at = LowerBound(key);
    if (at < FCount && KeyAt(at) == key)
        return GetRecord(FData.data() + kHeader + at * kRecord);
    return std::nullopt;
}

void TStatCache::Put(TKey key, const TEntry& entry)
{
    FChanged[key] = entry;
}

void TStatCache::Forget(TKey key)
{
    if (Find(key))
        FChanged[key] = std::nullopt;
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

bool TStatCache::SameContent(int32_t projectId, int32_t fileId, const std::string& working, const std::string& stored,
                             bool* workingMissing, const platform::TPathStat* workingStat)
{
    // Every identity is taken before the contents are read: a change after that alters the
    // change time, which the next check then sees.
    struct stat ws{}, ss{};
    bool workingThere = false;
    if (workingStat) {
        ws = workingStat->St;
        workingThere = workingStat->Found && S_ISREG(ws.st_mode);
    } else {
        workingThere = !working.empty() && ::stat(working.c_str(), &ws) == 0 && S_ISREG(ws.st_mode);
    }
    if (workingMissing) {
        *workingMissing = !workingThere;
        if (!workingThere)
            return false;
    }
    const TKey key = KeyOf(projectId, fileId);
    const TIdentity& folder = FolderOf(stored);
    const std::optional<TEntry> entry = workingThere ? Find(key) : std::nullopt;
    if (entry && entry->PathHash == PathHashOf(working) && Trusted(*entry) && entry->Working == TIdentity::Of(ws)) {
        // The stored copy's folder as it was: the stored copy was not replaced.
        if (folder.Inode != 0 && entry->Folder == folder && Older(entry->Folder, *entry))
            return true;
        if (::stat(stored.c_str(), &ss) == 0 && S_ISREG(ss.st_mode) && entry->Stored == TIdentity::Of(ss)) {
            // Proved again under the folder as it is now: from now on by the folder.
            TEntry renewed = *entry;
            renewed.Folder = folder;
            renewed.LimitSec = FLimitSec;
            renewed.LimitNsec = FLimitNsec;
            if (folder.Inode != 0 && Older(folder, renewed))
                Put(key, renewed);
            return true;
        }
    }
    const bool known = workingThere && ::stat(stored.c_str(), &ss) == 0 && S_ISREG(ss.st_mode);
    const bool same = platform::SameFileContent(working, stored);
    if (same && known)
        Put(key, {PathHashOf(working), TIdentity::Of(ws), TIdentity::Of(ss), folder, FLimitSec, FLimitNsec});
    else
        Forget(key);
    return same;
}

void TStatCache::Save(int32_t projectId, std::vector<int32_t> keep)
{
    std::sort(keep.begin(), keep.end());
    auto kept = [&](int32_t id) { return std::binary_search(keep.begin(), keep.end(), id); };
    const TKey first = KeyOf(projectId, 0) & ~TKey(0xFFFFFFFF);
    const TKey last = first | TKey(0xFFFFFFFF);
    auto fileOf = [](TKey key) { return static_cast<int32_t>(static_cast<uint32_t>(key & 0xFFFFFFFF)); };
    for (size_t i = LowerBound(first); i < FCount && KeyAt(i) <= last; ++i) {
        const TKey key = KeyAt(i);
        if (!kept(fileOf(key)))
            FChanged.try_emplace(key, std::nullopt);
    }
    for (auto& [key, entry] : FChanged)
        if (entry && key >= first && key <= last && !kept(fileOf(key)))
            entry.reset();
    // Nothing put or forgotten: the file stays as it is.
    if (FChanged.empty())
        return;
    try {
        Write();
    } catch (const std::exception&) {
        // Without the cache file the next check reads the files again.
    }
}

void TStatCache::Write()
{
    // The records read and the changes merged in key order, so that the same entries always
    // give the same bytes.
    std::vector<TKey> changed;
    changed.reserve(FChanged.size());
    for (const auto& item : FChanged)
        changed.push_back(item.first);
    std::sort(changed.begin(), changed.end());
    std::string out(kMagic, sizeof kMagic);
    out.reserve(kHeader + (FCount + changed.size()) * kRecord + 8);
    Put64(out, 0); // the count, filled in below
    uint64_t count = 0;
    size_t i = 0, c = 0;
    while (i < FCount || c < changed.size()) {
        const TKey readKey = i < FCount ? KeyAt(i) : ~TKey(0);
        if (c < changed.size() && changed[c] <= readKey) {
            if (const std::optional<TEntry>& entry = FChanged.at(changed[c])) {
                PutRecord(out, changed[c], *entry);
                ++count;
            }
            if (changed[c] == readKey)
                ++i; // replaced or forgotten
            ++c;
        } else {
            out.append(FData, kHeader + i * kRecord, kRecord);
            ++count;
            ++i;
        }
    }
    std::string counted;
    Put64(counted, count);
    out.replace(sizeof kMagic, 8, counted);
    Put64(out, TXxHash64::Hash(out));
    // Not made durable: after a crash a cache that did not reach the disk whole fails its
    // checksum and only costs reading the files again.
    const std::string folder = platform::ExtractFilePath(FPath);
    const std::string temp =
        platform::WriteTempFile(folder, "." + platform::ExtractFileName(FPath), out, 0644, false);
    if (platform::io::Rename(temp, FPath) != 0) {
        const int error = errno;
        platform::io::Unlink(temp);
        throw platform::EFileError(platform::EFileError::TKind::Create, FPath, error);
    }
    // What was written is what is read from now on.
    FData = std::move(out);
    FCount = static_cast<size_t>(count);
    FChanged.clear();
}
