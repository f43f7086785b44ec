// Every open, read, write, fsync, rename, chmod, unlink, mkdir and rmdir that the core makes
// goes through these thin wrappers, so that tests can make the n-th call of a kind fail with
// a chosen errno (permission bits stop nothing when the tests run as root) or stop the
// process at a chosen point.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace platform::io {

enum class TIoKind { Open, Read, Write, Fsync, Rename, Chmod, Unlink, Mkdir, Rmdir };

// Called before each operation with its kind and the path concerned (for Read, Write and
// Fsync the path the descriptor was opened with, when known). Returns 0 to let the call
// proceed, or an errno value to make it fail with that error instead.
using TIoHook = std::function<int(TIoKind kind, const std::string& path)>;

// Installs the hook (an empty function removes it). Tests only.
void SetIoHook(TIoHook hook);

// A ready-made hook: the n-th call (counted from 1 after installation) of the given kind
// whose path contains pathPart (empty: any path) fails with error. Returns the hook so it
// can be installed with SetIoHook.
TIoHook FailNth(TIoKind kind, int n, int error, std::string pathPart = std::string());

// Removes the hook when it goes out of scope.
class TIoHookGuard {
public:
    explicit TIoHookGuard(TIoHook hook) { SetIoHook(std::move(hook)); }
    ~TIoHookGuard() { SetIoHook(nullptr); }
    TIoHookGuard(const TIoHookGuard&) = delete;
    TIoHookGuard& operator=(const TIoHookGuard&) = delete;
};

// Tests that do not stop the machine can switch the flushes off (Fsync and SyncFileSystem
// then succeed at once) to run faster; on by default.
void SetFlushing(bool on);

// The wrappers: POSIX semantics (-1 and errno on failure). Read and Write retry on EINTR;
// WriteAll writes the whole buffer or fails.
int Open(const std::string& path, int flags, mode_t mode = 0);
int Close(int fd);
ssize_t Read(int fd, void* buffer, size_t count);
// Reads at offset without moving the file position; counts as a Read.
ssize_t Pread(int fd, void* buffer, size_t count, off_t offset);
ssize_t Write(int fd, const void* buffer, size_t count);
bool WriteAll(int fd, const void* buffer, size_t count);
int Fsync(int fd);
// Sets the file's length; counts as a Write.
int Truncate(int fd, off_t length);
int Rename(const std::string& from, const std::string& to);
int Chmod(const std::string& path, mode_t mode);
// Counts as a Chmod of the path the descriptor was opened with.
int Fchmod(int fd, mode_t mode);
int Unlink(const std::string& path);
int Mkdir(const std::string& path, mode_t mode = 0777);
int Rmdir(const std::string& path);

// Flushes the whole file system that holds path (one wait for many written files); counts
// as an Fsync for the hook.
int SyncFileSystem(const std::string& path);

// Flushes the folder entry changes of a folder (after a rename or an unlink in it).
bool SyncFolder(const std::string& folder);

} // namespace platform::io
