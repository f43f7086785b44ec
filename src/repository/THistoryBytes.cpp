/*
 * Serves history bytes either from memory or from a descriptor it owns; the destructor closes the
 * descriptor only when one was given.
 */
#include "repository/THistoryBytes.h"

#include "platform/EFileError.h"
#include "platform/IoLayer.h"

#include <cerrno>
#include <sys/stat.h>

using namespace platform;

THistoryBytes::~THistoryBytes()
{
    if (FFd >= 0)
        io::Close(FFd);
}

bool THistoryBytes::SizeIs(uint64_t size) const
{
    if (const std::string* memory = Memory())
        return memory->size() == size;
    struct stat st{};
    // For an open file the size comes from fstat on the descriptor, so it reflects the file as it
    // is now.
    return fstat(FFd, &st) == 0 && static_cast<uint64_t>(st.st_size) == size;
}

void THistoryBytes::Read(size_t offset, size_t length, std::string& into) const
{
    if (const std::string* memory = Memory()) {
        if (offset > memory->size() || length > memory->size() - offset)
            throw EFileError(EFileError::TKind::Read, "History.bin", EIO);
        into.assign(*memory, offset, length);
        return;
    }
    into.resize(length);
    for (size_t done = 0; done < length;) {
        // pread reads at an explicit offset without moving the descriptor's position and may
        // return fewer bytes, hence the loop; zero means the file ended before the range.
        const ssize_t n = io::Pread(FFd, into.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n <= 0)
            throw EFileError(EFileError::TKind::Read, FPath, n < 0 ? errno : EIO);
        done += static_cast<size_t>(n);
    }
}

std::string THistoryBytes::Read(size_t offset, size_t length) const
{
    std::string bytes;
    Read(offset, length, bytes);
    return bytes;
}
