/*
 * Serialises, checks and applies an in-place history append. Save writes the fields in a fixed
 * order and ends with a checksum of everything before it; Load reads them back in that order and
 * accepts the patch only when signature, checksum and length all match. ApplyTo first confirms the
 * file is still the one the patch was made for, by its length and the guarded bytes before the old
 * end, then writes tail and header, sets the length and flushes.
 */
#include "repository/THistoryAppend.h"

#include "platform/EFileError.h"
#include "platform/IoLayer.h"
#include "repository/ItemEncoding.h"
#include "repository/TMemoryStream.h"
#include "repository/TXxHash64.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

std::string THistoryAppend::Save() const
{
    TMemoryStream stream;
    WriteStr(stream, Signature);
    WriteNum(stream, static_cast<double>(Offset));
    WriteStr(stream, Header);
    WriteStr(stream, Tail);
    WriteNum(stream, static_cast<double>(GuardLength));
    WriteStr(stream, TXxHash64::Hex(GuardHash));
    // The checksum covers every byte written before it; Load recomputes it over the same span.
    WriteStr(stream, TXxHash64::HexOf(stream.Data()));
    return stream.Data();
}

bool THistoryAppend::Load(const std::string& bytes)
{
    TMemoryStream stream = TMemoryStream::Borrowing(bytes);
    try {
        if (ReadStr(stream) != Signature)
            return false;
        const double offset = ReadFloat(stream);
        Header = ReadStr(stream);
        Tail = ReadStr(stream);
        const double guard = ReadFloat(stream);
        const std::optional<uint64_t> hash = TXxHash64::ParseHex(ReadStr(stream));
        const size_t end = stream.Position();
        // A truncated read, a negative number, an unparsable hash, a checksum mismatch or any byte
        // after the checksum rejects the patch.
        if (stream.Truncated() || !hash || offset < 0 || guard < 0 ||
            ReadStr(stream) != TXxHash64::HexOf(std::string_view(bytes).substr(0, end)) || stream.Truncated() ||
            stream.Remaining() != 0)
            return false;
        Offset = static_cast<uint64_t>(offset);
        GuardLength = static_cast<uint64_t>(guard);
        GuardHash = *hash;
    } catch (const EConvertError&) {
        return false;
    }
    // The guard must lie after the header and end at Offset, e.g. a 40-byte header and a 100-byte
    // guard need an Offset of at least 140.
    return Header.size() + GuardLength <= Offset;
}

namespace {

bool WriteAt(int fd, uint64_t offset, const std::string& bytes)
{
    return lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0 && io::WriteAll(fd, bytes.data(), bytes.size());
}

} // namespace

bool THistoryAppend::ApplyTo(const std::string& path) const
{
    // Never through a link, never into anything but a regular file; a file that is not
    // there any more is not made again.
    const int fd = io::Open(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ELOOP)
            return false;
        throw EFileError(EFileError::TKind::Open, path, errno);
    }
    struct TCloser {
        int Fd;
        ~TCloser() { io::Close(Fd); }
    } closer{fd};
    struct stat st{};
    if (fstat(fd, &st) != 0)
        throw EFileError(EFileError::TKind::Read, path, errno);
    // A file shorter than Offset cannot hold the guarded record, so nothing is written.
    if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) < Offset)
        return false;
    // The record before the old end is the one the patch was made after; neither a partial
    // nor a whole earlier application of the patch touches it.
    std::string guard(GuardLength, '\0');
    if (lseek(fd, static_cast<off_t>(Offset - GuardLength), SEEK_SET) < 0)
        throw EFileError(EFileError::TKind::Read, path, errno);
    for (size_t done = 0; done < guard.size();) {
        const ssize_t n = io::Read(fd, guard.data() + done, guard.size() - done);
        if (n < 0)
            throw EFileError(EFileError::TKind::Read, path, errno);
        // Reaching the end early means the guarded bytes are not there.
        if (n == 0)
            return false;
        done += static_cast<size_t>(n);
    }
    if (TXxHash64::Hash(guard) != GuardHash)
        return false;
    // Tail first, then the header with its new count, then the length cut to just after the tail,
    // then a flush; repeating all four gives the same file.
    if (!WriteAt(fd, Offset, Tail) || !WriteAt(fd, 0, Header) ||
        io::Truncate(fd, static_cast<off_t>(Offset + Tail.size())) != 0 || io::Fsync(fd) != 0)
        throw EFileError(EFileError::TKind::Write, path, errno);
    return true;
}
