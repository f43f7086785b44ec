#include "repository/TStatCache.h"

#include "platform/AtomicWrite.h"
#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "repository/TXxHash64.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>

namespace {

constexpr char kMagic[8] = {'Q', 'V', 'S', 'T', 'A', 'T', '1', '\n'};

void Put(std::string& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

class TReader {
public:
    explicit TReader(const std::string& data) : FData(data) {}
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
    const std::string& FData;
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
    const std::string body = data.substr(0, data.size() - 8);
    const std::string sumBytes = data.substr(data.size() - 8);
    TReader tail(sumBytes);
    uint64_t sum = 0;
    if (!tail.Get(sum) || sum != TXxHash64::Hash(body))
        return;
    TReader in(body);
    std::string magic;
    uint64_t count = 0;
    if (!in.Get(magic, sizeof kMagic) || !in.Get(count))
        return;
    std::map<TKey, TEntry> entries;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t project = 0, file = 0, length = 0;
        TEntry entry;
        if (!in.Get(project) || !in.Get(file) || !in.Get(length) || !in.Get(entry.Path, length) ||
            !GetIdentity(in, entry.Working) || !GetIdentity(in, entry.Stored) || !in.Get(entry.LimitSec) ||
            !in.Get(entry.LimitNsec))
            return;
        entries[{static_cast<int32_t>(project), static_cast<int32_t>(file)}] = std::move(entry);
    }
    if (in.Position() != body.size())
        return;
    FEntries = std::move(entries);
}

bool TStatCache::Trusted(const TEntry& e) const
{
    for (const TIdentity* id : {&e.Working, &e.Stored})
        if (!Before(id->ModSec, id->ModNsec, e.LimitSec, e.LimitNsec) ||
            !Before(id->ChangeSec, id->ChangeNsec, e.LimitSec, e.LimitNsec))
            return false;
    return true;
}

bool TStatCache::SameContent(int32_t projectId, int32_t fileId, const std::string& working, const std::string& stored,
                             bool* workingMissing)
{
    // Both identities are taken before the contents are read: a change after that alters
    // the change time, which the next check then sees.
    struct stat ws{}, ss{};
    const bool workingThere = !working.empty() && ::stat(working.c_str(), &ws) == 0 && S_ISREG(ws.st_mode);
    if (workingMissing) {
        *workingMissing = !workingThere;
        if (!workingThere)
            return false;
    }
    const bool known = workingThere && ::stat(stored.c_str(), &ss) == 0 && S_ISREG(ss.st_mode);
    const TKey key{projectId, fileId};
    auto it = FEntries.find(key);
    if (known && it != FEntries.end() && it->second.Path == working && Trusted(it->second) &&
        it->second.Working == TIdentity::Of(ws) && it->second.Stored == TIdentity::Of(ss))
        return true;
    const bool same = platform::SameFileContent(working, stored);
    if (same && known) {
        FEntries[key] = {working, TIdentity::Of(ws), TIdentity::Of(ss), FLimitSec, FLimitNsec};
        FDirty = true;
    } else if (it != FEntries.end()) {
        FEntries.erase(key);
        FDirty = true;
    }
    return same;
}

void TStatCache::Save(int32_t projectId, const std::set<int32_t>& keep)
{
    for (auto it = FEntries.begin(); it != FEntries.end();) {
        if (it->first.first == projectId && !keep.count(it->first.second)) {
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

void TStatCache::Write()
{
    std::string out(kMagic, sizeof kMagic);
    Put(out, FEntries.size());
    for (const auto& [key, e] : FEntries) {
        Put(out, static_cast<uint64_t>(static_cast<uint32_t>(key.first)));
        Put(out, static_cast<uint64_t>(static_cast<uint32_t>(key.second)));
        Put(out, e.Path.size());
        out += e.Path;
        PutIdentity(out, e.Working);
        PutIdentity(out, e.Stored);
        Put(out, static_cast<uint64_t>(e.LimitSec));
        Put(out, static_cast<uint64_t>(e.LimitNsec));
    }
    Put(out, TXxHash64::Hash(out));
    platform::WriteFileAtomic(FPath, out, 0644);
    FDirty = false;
}
