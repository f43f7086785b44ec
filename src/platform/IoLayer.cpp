/*
 * Wraps each POSIX file call so that an optional test hook, asked first, can make it fail with a
 * chosen errno before the system call runs. The hook and the descriptor-to-path map are
 * process-wide statics. While a hook is installed, Open records each new descriptor's path so that
 * the descriptor-based calls can show the hook a path, and Close forgets it. The open, read,
 * pread, write and ftruncate calls are retried on EINTR, and a flushing switch lets Fsync and
 * SyncFileSystem report success without flushing.
 */
#include "platform/IoLayer.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace platform::io {

namespace {

TIoHook& Hook()
{
    static TIoHook hook;
    return hook;
}

// Paths of the open descriptors, kept only while a hook is installed.
std::unordered_map<int, std::string>& FdPaths()
{
    static std::unordered_map<int, std::string> paths;
    return paths;
}

// Runs the hook; true when the call must fail (errno set).
bool Refused(TIoKind kind, const std::string& path)
{
    TIoHook& hook = Hook();
    if (!hook)
        return false;
    // A zero from the hook lets the call go on; any other value becomes the call's errno.
    int error = hook(kind, path);
    if (error == 0)
        return false;
    errno = error;
    return true;
}

bool RefusedFd(TIoKind kind, int fd)
{
    if (!Hook())
        return false;
    auto it = FdPaths().find(fd);
    // A descriptor opened before the hook was installed has no entry, so the hook sees an empty
    // path and a FailNth with a pathPart never matches it.
    return Refused(kind, it == FdPaths().end() ? std::string() : it->second);
}

bool& Flushing()
{
    static bool on = true;
    return on;
}

} // namespace

void SetFlushing(bool on)
{
    Flushing() = on;
}

void SetIoHook(TIoHook hook)
{
    Hook() = std::move(hook);
    // Open records paths only while a hook exists, so removing the hook drops them; a later hook
    // would otherwise see old paths for reused descriptor numbers.
    if (!Hook())
        FdPaths().clear();
}

TIoHook FailNth(TIoKind kind, int n, int error, std::string pathPart)
{
    // The counter is shared, so every copy of the returned function counts together. With
    // FailNth(Write, 3, ENOSPC), the first two matching writes pass, the third fails, and later
    // ones pass because the count has gone past 3.
    auto count = std::make_shared<int>(0);
    return [=](TIoKind k, const std::string& path) {
        if (k != kind)
            return 0;
        if (!pathPart.empty() && path.find(pathPart) == std::string::npos)
            return 0;
        return ++*count == n ? error : 0;
    };
}

int Open(const std::string& path, int flags, mode_t mode)
{
    if (Refused(TIoKind::Open, path))
        return -1;
    int fd;
    do {
        // Every descriptor is close-on-exec, so none passes into a program started from this
        // process.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 && Hook())
        FdPaths()[fd] = path;
    return fd;
}

int Close(int fd)
{
    if (Hook())
        FdPaths().erase(fd);
    return ::close(fd);
}

ssize_t Read(int fd, void* buffer, size_t count)
{
    if (RefusedFd(TIoKind::Read, fd))
        return -1;
    ssize_t n;
    do {
        n = ::read(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return n;
}

ssize_t Pread(int fd, void* buffer, size_t count, off_t offset)
{
    if (RefusedFd(TIoKind::Read, fd))
        return -1;
    ssize_t n;
    do {
        n = ::pread(fd, buffer, count, offset);
    } while (n < 0 && errno == EINTR);
    return n;
}

ssize_t Write(int fd, const void* buffer, size_t count)
{
    if (RefusedFd(TIoKind::Write, fd))
        return -1;
    ssize_t n;
    do {
        n = ::write(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return n;
}

bool WriteAll(int fd, const void* buffer, size_t count)
{
    const char* p = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t n = Write(fd, p, count);
        if (n < 0)
            return false;
        // A write that takes no bytes would loop forever here, so it is reported as EIO.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

int Truncate(int fd, off_t length)
{
    if (RefusedFd(TIoKind::Write, fd))
        return -1;
    int result;
    do {
        result = ::ftruncate(fd, length);
    } while (result < 0 && errno == EINTR);
    return result;
}

int Fsync(int fd)
{
    if (RefusedFd(TIoKind::Fsync, fd))
        return -1;
    // The hook is still asked when flushing is off, so a refused Fsync fails either way.
    return Flushing() ? ::fsync(fd) : 0;
}

int Rename(const std::string& from, const std::string& to)
{
    // The hook sees only the destination path.
    if (Refused(TIoKind::Rename, to))
        return -1;
    return ::rename(from.c_str(), to.c_str());
}

int Chmod(const std::string& path, mode_t mode)
{
    if (Refused(TIoKind::Chmod, path))
        return -1;
    return ::chmod(path.c_str(), mode);
}

int Fchmod(int fd, mode_t mode)
{
    if (RefusedFd(TIoKind::Chmod, fd))
        return -1;
    return ::fchmod(fd, mode);
}

int Unlink(const std::string& path)
{
    if (Refused(TIoKind::Unlink, path))
        return -1;
    return ::unlink(path.c_str());
}

int Mkdir(const std::string& path, mode_t mode)
{
    if (Refused(TIoKind::Mkdir, path))
        return -1;
    return ::mkdir(path.c_str(), mode);
}

int Rmdir(const std::string& path)
{
    if (Refused(TIoKind::Rmdir, path))
        return -1;
    return ::rmdir(path.c_str());
}

int SyncFileSystem(const std::string& path)
{
    if (Refused(TIoKind::Fsync, path))
        return -1;
    if (!Flushing())
        return 0;
    // A raw open is used here, so the hook sees no Open and no path is recorded for it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int result = ::syncfs(fd);
    // errno is kept across close, so the caller sees the syncfs error.
    int saved = errno;
    ::close(fd);
    errno = saved;
    return result;
}

bool SyncFolder(const std::string& folder)
{
    // An empty folder means the working folder; going through Open and Fsync lets the hook refuse
    // either step.
    int fd = Open(folder.empty() ? std::string(".") : folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    bool ok = Fsync(fd) == 0;
    int saved = errno;
    Close(fd);
    errno = saved;
    return ok;
}

} // namespace platform::io
