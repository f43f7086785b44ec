/*
 * Opens working files with O_NOFOLLOW through TOpenedWorking and checks that they are regular. It
 * compares TFileStamp values from fstat taken before and after an action to tell whether the file
 * changed meanwhile. ReadWorkingFile and MarkReadOnlyIfUnchanged follow that open, stamp, act,
 * restamp path, while StampWorkingFile and the fallback of SetWorkingReadOnly use lstat on the
 * path. Failed results leave errno set for WorkingResultText.
 */
#include "platform/WorkingFile.h"

#include "platform/EFileError.h"
#include "platform/IoLayer.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace platform {

namespace {

TFileStamp StampOf(const struct stat& st)
{
    // Seconds and nanoseconds join into one count; for example, 1 s and 500000000 ns give
    // 1500000000.
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The working file itself, open for reading: a final link is refused and a pipe does not
// block the open. Closed when the object ends.
struct TOpenedWorking {
    TWorkingResult Result = TWorkingResult::Failed;
    int Fd = -1;
    struct stat St{};

    explicit TOpenedWorking(const std::string& path)
    {
        Fd = io::Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (Fd < 0) {
            // O_NOFOLLOW makes a final symbolic link fail with ELOOP, which is reported here as
            // Link.
            Result = errno == ELOOP ? TWorkingResult::Link : TWorkingResult::Failed;
            return;
        }
        if (fstat(Fd, &St) != 0)
            Result = TWorkingResult::Failed;
        else
            Result = S_ISREG(St.st_mode) ? TWorkingResult::Done : TWorkingResult::NotRegular;
    }
    ~TOpenedWorking()
    {
        if (Fd >= 0) {
            // errno is kept across the close, so a Failed result still carries the error that
            // caused it.
            int error = errno;
            io::Close(Fd);
            errno = error;
        }
    }
    TOpenedWorking(const TOpenedWorking&) = delete;
    TOpenedWorking& operator=(const TOpenedWorking&) = delete;
};

} // namespace

TWorkingResult ReadWorkingFile(const std::string& path, std::string& content, TFileStamp& stamp)
{
    TOpenedWorking file(path);
    if (file.Result != TWorkingResult::Done)
        return file.Result;
    const int fd = file.Fd;
    stamp = StampOf(file.St);
    content.clear();
    // The size is only a hint for the buffer; the loop reads until end of file, however long that
    // is.
    content.reserve(static_cast<size_t>(file.St.st_size));
    constexpr size_t kBlock = 256 * 1024;
    std::unique_ptr<char[]> buffer(new char[kBlock]);
    for (;;) {
        ssize_t n = io::Read(fd, buffer.get(), kBlock);
        if (n < 0)
            return TWorkingResult::Failed;
        if (n == 0)
            break;
        content.append(buffer.get(), static_cast<size_t>(n));
    }
    struct stat after{};
    if (fstat(fd, &after) != 0)
        return TWorkingResult::Failed;
    // Also Changed when more or fewer bytes were read than the stamp's size; on Changed, content
    // and stamp are not a matching pair.
    if (!(StampOf(after) == stamp) || static_cast<int64_t>(content.size()) != stamp.Size)
        return TWorkingResult::Changed;
    return TWorkingResult::Done;
}

TWorkingResult StampWorkingFile(const std::string& path, TFileStamp& stamp)
{
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0)
        return TWorkingResult::Failed;
    if (S_ISLNK(st.st_mode))
        return TWorkingResult::Link;
    if (!S_ISREG(st.st_mode))
        return TWorkingResult::NotRegular;
    stamp = StampOf(st);
    return TWorkingResult::Done;
}

TWorkingResult MarkReadOnlyIfUnchanged(const std::string& path, const TFileStamp& stamp)
{
    TOpenedWorking file(path);
    if (file.Result != TWorkingResult::Done)
        return file.Result;
    const int fd = file.Fd;
    if (!(StampOf(file.St) == stamp))
        return TWorkingResult::Changed;
    // Keeps the permission and special bits; clearing 0222 turns, for example, 0664 into 0444.
    const mode_t mode = file.St.st_mode & 07777;
    if (io::Fchmod(fd, mode & ~static_cast<mode_t>(0222)) != 0)
        return TWorkingResult::Failed;
    // A writer that had the file open before the marking may still have written: the file
    // then goes back to writable, as it was.
    struct stat after{};
    // The original mode is put back, and a failure of that is ignored because Changed is returned
    // anyway.
    if (fstat(fd, &after) != 0 || !(StampOf(after) == stamp)) {
        io::Fchmod(fd, mode);
        return TWorkingResult::Changed;
    }
    return TWorkingResult::Done;
}

TWorkingResult SetWorkingReadOnly(const std::string& path, bool readOnly)
{
    auto changed = [readOnly](mode_t mode) {
        mode &= 07777;
        // Read-only clears every write bit, and writable sets only the owner's, so 0444 becomes
        // 0644.
        return readOnly ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    };
    {
        TOpenedWorking file(path);
        if (file.Result == TWorkingResult::Done)
            return io::Fchmod(file.Fd, changed(file.St.st_mode)) == 0 ? TWorkingResult::Done
                                                                     : TWorkingResult::Failed;
        // Only a refused read permission, such as on a file of mode 0200, goes on to the path
        // fallback; Link, NotRegular and other failures are returned as they are.
        if (file.Result != TWorkingResult::Failed || errno != EACCES)
            return file.Result;
    }
    // Not readable: by path, after making sure it is no link.
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0)
        return TWorkingResult::Failed;
    if (S_ISLNK(st.st_mode))
        return TWorkingResult::Link;
    return io::Chmod(path, changed(st.st_mode)) == 0 ? TWorkingResult::Done : TWorkingResult::Failed;
}

std::string WorkingResultText(TWorkingResult result)
{
    switch (result) {
    case TWorkingResult::Done: return "done";
    case TWorkingResult::Link:
        return "the path is now a symbolic link; Quarvel does not write through it";
    case TWorkingResult::NotRegular: return "the path is not a regular file";
    case TWorkingResult::Changed: return "the file was changed while Quarvel was working on it";
    // Reads errno, so this must be called before anything else changes it.
    case TWorkingResult::Failed: return SystemErrorText(errno);
    }
    return "?";
}

} // namespace platform
