/*
 * Writes or copies content into a new temporary file in the target's folder, and for
 * WriteFileAtomic renames it over the target and syncs the folder. CreateTemp picks a name and
 * creates it exclusively, FinishTemp sets the mode, optionally fsyncs and closes, and every
 * failure before the rename unlinks the temporary file before reporting. Errors are reported
 * through errno, saved before cleanup calls that could overwrite it.
 */
#include "platform/AtomicWrite.h"

#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "platform/IoLayer.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The process id, a seed drawn once per process and an atomic counter together make each call's
// name differ from the others.
std::string UniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d-%x-%u", static_cast<int>(getpid()), seed,
                  counter.fetch_add(1));
    return buffer;
}

// Creates a new file named folder + prefix + TempMarker + a unique part.
int CreateTemp(const std::string& folder, const std::string& prefix, std::string& path)
{
    // O_EXCL fails with EEXIST on a clash, and then a new suffix is tried; any other failure
    // returns at once with errno kept. After 100 clashes errno is set to EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + prefix + TempMarker + UniqueSuffix();
        int fd = io::Open(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

std::string FolderOf(const std::string& path)
{
    std::string folder = ExtractFilePath(path);
    // A bare file name has no folder part, so "./" keeps folder + prefix a path in the current
    // folder.
    return folder.empty() ? std::string("./") : folder;
}

// Ends a temporary file: fchmod, optional fsync, close. False with errno set.
bool FinishTemp(int fd, mode_t mode, bool durable)
{
    // The errno of the first failing step is kept; close's errno replaces it only when everything
    // before succeeded.
    bool ok = fchmod(fd, mode & 07777) == 0 && (!durable || io::Fsync(fd) == 0);
    int saved = errno;
    if (io::Close(fd) != 0 && ok) {
        saved = errno;
        ok = false;
    }
    errno = saved;
    return ok;
}

} // namespace

std::string WriteTempFile(const std::string& folder, const std::string& prefix,
                          std::string_view content, mode_t mode, bool durable)
{
    std::string temp;
    int fd = CreateTemp(folder, prefix, temp);
    // The temporary name is unknown after a failed create, so the message names folder + prefix.
    if (fd < 0)
        throw EFileError(EFileError::TKind::Create, folder + prefix, errno);
    if (!io::WriteAll(fd, content.data(), content.size())) {
        int error = errno;
        io::Close(fd);
        io::Unlink(temp);
        throw EFileError(EFileError::TKind::Write, temp, error);
    }
    if (!FinishTemp(fd, mode, durable)) {
        int error = errno;
        io::Unlink(temp);
        throw EFileError(EFileError::TKind::Write, temp, error);
    }
    return temp;
}

void WriteFileAtomic(const std::string& path, std::string_view content, mode_t mode)
{
    std::string folder = FolderOf(path);
    std::string temp;
    try {
        // For "/data/a.txt" the temporary file is "/data/.a.txt" + TempMarker + a unique part.
        temp = WriteTempFile(folder, "." + ExtractFileName(path), content, mode, true);
    } catch (const EFileError& e) {
        // Rethrown with the target's path instead of the temporary one.
        throw EFileError(e.Kind(), path, e.Error());
    }
    if (io::Rename(temp, path) != 0) {
        int error = errno;
        io::Unlink(temp);
        throw EFileError(EFileError::TKind::Create, path, error);
    }
    // Syncing the folder makes the rename itself durable.
    if (!io::SyncFolder(folder))
        throw EFileError(EFileError::TKind::Write, path, errno);
}

bool CopyToTempFile(const std::string& source, const std::string& folder,
                    const std::string& prefix, int mode, bool durable, std::string& tempPath)
{
    int in = OpenRegularFile(source);
    if (in < 0)
        return false;
    struct stat st{};
    if (fstat(in, &st) != 0) {
        int error = errno;
        io::Close(in);
        errno = error;
        return false;
    }
    int out = CreateTemp(folder, prefix, tempPath);
    if (out < 0) {
        int error = errno;
        io::Close(in);
        errno = error;
        return false;
    }
    posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    constexpr size_t kBlock = 256 * 1024;
    std::unique_ptr<char[]> buffer(new char[kBlock]);
    bool ok = true;
    for (;;) {
        ssize_t n = io::Read(in, buffer.get(), kBlock);
        // The loop stops on a read error, a short write or end of file (n == 0).
        if (n < 0 || (n > 0 && !io::WriteAll(out, buffer.get(), static_cast<size_t>(n)))) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
    }
    // Saved before closing, since close may change errno.
    int error = errno;
    io::Close(in);
    if (ok) {
        // A negative mode means the source's own mode from fstat.
        ok = FinishTemp(out, mode >= 0 ? static_cast<mode_t>(mode) : st.st_mode, durable);
        error = errno;
    } else {
        io::Close(out);
    }
    if (!ok) {
        io::Unlink(tempPath);
        tempPath.clear();
    }
    errno = error;
    return ok;
}

} // namespace platform
