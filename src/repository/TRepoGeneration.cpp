/*
 * Keeps the generation counter as one text line: epoch, count and an FNV-64 checksum of everything
 * before it. Read accepts the line only when the signature, version, nonzero epoch and checksum
 * all agree. Advance writes the next count through a temporary file that is then renamed over the
 * old one.
 */
#include "repository/TRepoGeneration.h"

#include "platform/AtomicWrite.h"
#include "platform/FileHelpers.h"
#include "platform/IoLayer.h"
#include "repository/Fnv64.h"

#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

uint64_t RandomEpoch()
{
    std::random_device device;
    uint64_t value = (static_cast<uint64_t>(device()) << 32) ^ device();
    // Zero is reserved for a missing file, so a random epoch is never zero.
    return value == 0 ? 1 : value;
}

std::string Body(const TRepoGeneration::TStamp& stamp)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s 1 %016" PRIx64 " %" PRIu64, TRepoGeneration::Signature,
                  stamp.Epoch, stamp.Count);
    return text;
}

} // namespace

TRepoGeneration::TStamp TRepoGeneration::Read() const
{
    int fd = ::open(FPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // A missing file reads as the zero stamp. Any other open failure yields a fresh random epoch,
    // which matches no recorded stamp, so every model counts as stale.
    if (fd < 0)
        return errno == ENOENT ? TStamp{} : TStamp{RandomEpoch(), 0};
    char buffer[128] = {};
    ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    const std::string text = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    // "<signature> 1 <epoch> <count> <checksum of what precedes>\n"
    TStamp stamp;
    char signature[32] = {};
    int version = 0;
    char sum[32] = {};
    if (std::sscanf(text.c_str(), "%31s %d %" SCNx64 " %" SCNu64 " %31s", signature, &version,
                    &stamp.Epoch, &stamp.Count, sum) == 5 &&
        std::string(signature) == Signature && version == 1 && stamp.Epoch != 0 &&
        Fnv64Hex(Body(stamp)) == sum)
        return stamp;
    return TStamp{RandomEpoch(), 0};
}

TRepoGeneration::TStamp TRepoGeneration::Advance()
{
    TStamp stamp = Read();
    // A missing or damaged file, read as epoch 0 or count 0, starts a new random epoch. The first
    // write then gives count 1.
    if (stamp.Epoch == 0 || stamp.Count == 0)
        stamp = TStamp{RandomEpoch(), 0};
    ++stamp.Count;
    const std::string body = Body(stamp);
    const std::string content = body + " " + Fnv64Hex(body) + "\n";
    try {
        // Not flushed: only running processes compare generations, and a crash of the
        // machine ends them all.
        std::string temp = platform::WriteTempFile(platform::ExtractFilePath(FPath),
                                                   "." + std::string(FileName), content, 0644, false);
        // If the rename fails, the temporary file is removed and the old file is left as it was.
        if (platform::io::Rename(temp, FPath) != 0)
            platform::io::Unlink(temp);
    } catch (const std::exception&) {
    }
    return stamp;
}
