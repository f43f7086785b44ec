#include "platform/FileHelpers.h"

#include "platform/EFileError.h"
#include "platform/IoLayer.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr size_t kBlockSize = 256 * 1024;

// Closes a descriptor of the I/O layer on scope exit.
struct TFd {
    int Fd;
    explicit TFd(int fd) : Fd(fd) {}
    ~TFd()
    {
        if (Fd >= 0)
            io::Close(Fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
};

// Reads up to count bytes, fewer only at the end of the file. Throws on a read error.
size_t ReadBlock(int fd, char* buffer, size_t count, const std::string& path)
{
    size_t done = 0;
    while (done < count) {
        ssize_t n = io::Read(fd, buffer + done, count - done);
        if (n < 0)
            throw EFileError(EFileError::TKind::Read, path, errno);
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// The text rule as a streaming scan, so that a CR at the end of one block is matched with
// an LF at the start of the next.
class TTextScanner {
public:
    // False as soon as the content is known to be binary.
    bool Feed(const unsigned char* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            unsigned char c = p[i];
            if (FPendingCr) {
                if (c != '\n')
                    return FBinary = true, false;
                FPendingCr = false;
                FSawCrLf = true;
                continue;
            }
            if (c >= 0x20 || c == '\t')
                continue;
            if (c == '\r')
                FPendingCr = true;
            else if (c == '\n')
                FSawLf = true;
            else
                return FBinary = true, false;
            if (FSawCrLf && FSawLf)
                return FBinary = true, false;
        }
        if (FSawCrLf && FSawLf)
            FBinary = true;
        return !FBinary;
    }
    bool Finish() const { return !FBinary && !FPendingCr && !(FSawCrLf && FSawLf); }

private:
    bool FPendingCr = false;
    bool FSawCrLf = false;
    bool FSawLf = false;
    bool FBinary = false;
};

} // namespace

int OpenRegularFile(const std::string& path)
{
    // Looked at before opening: opening a device can act on it.
    struct stat st{};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
        return -1;
    }
    const int fd = io::Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // And again on what was opened: the path may have been replaced in between.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = errno;
        if (fstat(fd, &st) == 0)
            error = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
        io::Close(fd);
        errno = error;
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool FileExists(const std::string& path)
{
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path)
{
    struct stat st{};
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

bool SetReadOnly(const std::string& path, bool readOnly)
{
    struct stat st{};
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return false;
    mode_t mode = st.st_mode & 07777;
    mode = readOnly ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    return io::Chmod(path, mode) == 0;
}

bool IsReadOnly(const std::string& path)
{
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

int32_t FileSizeOf(const std::string& path)
{
    TFd fd(OpenRegularFile(path));
    if (fd.Fd < 0)
        return -1;
    struct stat st{};
    if (fstat(fd.Fd, &st) != 0)
        return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(st.st_size));
}

namespace {

TDateTime LastWriteOf(const struct stat& st)
{
    std::time_t t = st.st_mtim.tv_sec;
    std::tm tm{};
    localtime_r(&t, &tm);
    // A DOS time keeps seconds in units of two.
    return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                          tm.tm_sec & ~1);
}

} // namespace

TDateTime FileTimeOf(const std::string& path)
{
    struct stat st{};
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return 0;
    return LastWriteOf(st);
}

void FileTimeAndSizeOf(const std::string& path, TDateTime& time, int32_t& size)
{
    TFd fd(OpenRegularFile(path));
    struct stat st{};
    if (fd.Fd >= 0 && fstat(fd.Fd, &st) == 0) {
        size = static_cast<int32_t>(static_cast<uint32_t>(st.st_size));
        time = LastWriteOf(st);
        return;
    }
    size = -1;
    time = FileTimeOf(path);
}

std::string ReadWholeFile(const std::string& path)
{
    TFd fd(OpenRegularFile(path));
    if (fd.Fd < 0)
        throw EFileError(EFileError::TKind::Open, path, errno);
    struct stat st{};
    std::string data;
    // Read straight into the text at the size the file has, then on in blocks for anything
    // it gained meanwhile.
    if (fstat(fd.Fd, &st) == 0 && st.st_size > 0) {
        data.resize(static_cast<size_t>(st.st_size));
        const size_t n = ReadBlock(fd.Fd, data.data(), data.size(), path);
        char more = 0;
        if (n < data.size() || ReadBlock(fd.Fd, &more, 1, path) == 0) {
            data.resize(n);
            return data;
        }
        data += more;
    }
    std::unique_ptr<char[]> buffer(new char[kBlockSize]);
    for (;;) {
        size_t n = ReadBlock(fd.Fd, buffer.get(), kBlockSize, path);
        data.append(buffer.get(), n);
        if (n < kBlockSize)
            break;
    }
    return data;
}

bool SameFileContent(const std::string& pathA, const std::string& pathB)
{
    TFd a(OpenRegularFile(pathA));
    int errorA = errno;
    TFd b(OpenRegularFile(pathB));
    int errorB = errno;
    // A missing file has no size, so it differs from one that exists; a file that exists
    // but cannot be opened is an error (it must not pass for a changed one).
    if (a.Fd < 0 && (errorA != ENOENT || b.Fd < 0))
        throw EFileError(EFileError::TKind::Open, pathA, errorA);
    if (b.Fd < 0 && errorB != ENOENT)
        throw EFileError(EFileError::TKind::Open, pathB, errorB);
    if (a.Fd < 0 || b.Fd < 0)
        return false;
    struct stat sa{}, sb{};
    if (fstat(a.Fd, &sa) != 0 || fstat(b.Fd, &sb) != 0)
        return false;
    if (sa.st_size != sb.st_size)
        return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
        return true;
    posix_fadvise(a.Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    posix_fadvise(b.Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::unique_ptr<char[]> bufA(new char[kBlockSize]);
    std::unique_ptr<char[]> bufB(new char[kBlockSize]);
    for (;;) {
        size_t na = ReadBlock(a.Fd, bufA.get(), kBlockSize, pathA);
        size_t nb = ReadBlock(b.Fd, bufB.get(), kBlockSize, pathB);
        if (na != nb || std::memcmp(bufA.get(), bufB.get(), na) != 0)
            return false;
        if (na < kBlockSize)
            return true;
    }
}

bool IsTextContent(std::string_view content)
{
    TTextScanner scanner;
    scanner.Feed(reinterpret_cast<const unsigned char*>(content.data()), content.size());
    return scanner.Finish();
}

bool IsTextFile(const std::string& path)
{
    TFd fd(OpenRegularFile(path));
    if (fd.Fd < 0)
        throw EFileError(EFileError::TKind::Open, path, errno);
    std::unique_ptr<char[]> buffer(new char[kBlockSize]);
    TTextScanner scanner;
    for (;;) {
        size_t n = ReadBlock(fd.Fd, buffer.get(), kBlockSize, path);
        if (!scanner.Feed(reinterpret_cast<const unsigned char*>(buffer.get()), n))
            return false;
        if (n < kBlockSize)
            break;
    }
    return scanner.Finish();
}

bool DeleteTree(const std::string& path)
{
    if (path.empty())
        return true;
    std::string folder = path;
    if (folder.back() != '/')
        folder += '/';
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return !PathExists(path);
    // The folder must be writable for its entries to be removed.
    SetReadOnly(folder, false);
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string child = folder + name;
        struct stat st{};
        if (lstat(child.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            SetReadOnly(child, false);
            DeleteTree(child);
        } else {
            if (S_ISREG(st.st_mode))
                SetReadOnly(child, false);
            io::Unlink(child); // a failure is ignored; the folder removal then fails
        }
    }
    closedir(dir);
    return io::Rmdir(folder) == 0;
}

bool CreateFolder(const std::string& path)
{
    if (io::Mkdir(path) == 0)
        return true;
    return errno == EEXIST && DirectoryExists(path);
}

bool RemoveFile(const std::string& path)
{
    return io::Unlink(path) == 0 || errno == ENOENT;
}

std::string ExtractFileName(const std::string& path)
{
    size_t pos = path.find_last_of("/\\");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string ExtractFilePath(const std::string& path)
{
    size_t pos = path.find_last_of('/');
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

} // namespace platform
