#include "repository/TRepoLock.h"

#include "repository/ERepositoryError.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

TRepoLock::TRepoLock(std::string path, const int& waitMs) : FPath(std::move(path)), FWaitMs(waitMs)
{
}

TRepoLock::~TRepoLock()
{
    if (FFd >= 0)
        ::close(FFd);
}

void TRepoLock::Acquire()
{
    if (FDepth++ > 0)
        return;
    // The lock file is written (the holder's process id), so it must be the program
    // folder's own file: a link planted in its place is refused, never followed, and a
    // missing one is created new.
    FFd = ::open(FPath.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (FFd < 0 && errno == ENOENT) {
        FFd = ::open(FPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (FFd < 0 && errno == EEXIST) // another process created it meanwhile
            FFd = ::open(FPath.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    struct stat st{};
    if (FFd >= 0 && (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(FFd);
        FFd = -1;
        errno = EINVAL;
    }
    if (FFd < 0) {
        // A read-only or missing program folder: the writes fail with their own errors. A
        // link or anything but a file in the lock file's place is damage.
        if (errno != ELOOP && errno != EINVAL)
            return;
        FDepth = 0;
        throw ERepositoryError("The lock file " + FPath +
                               " is not a file of Quarvel's own (a link or another kind of "
                               "entry); nothing was written.");
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FWaitMs);
    while (::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            char buffer[32] = {};
            ssize_t n = ::pread(FFd, buffer, sizeof buffer - 1, 0);
            std::string holder = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "?";
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' '))
                holder.pop_back();
            ::close(FFd);
            FFd = -1;
            FDepth = 0;
            throw ERepositoryError(
                "The repository is being changed by another Quarvel process (process " + holder +
                "). Try again when it has finished.");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The holder's process id, for the refusal message of another writer; written in a
    // fixed width over the previous one (no truncation, which would make the file system
    // flush the file).
    char pid[16];
    int n = std::snprintf(pid, sizeof pid, "%-11d\n", static_cast<int>(::getpid()));
    (void)!::pwrite(FFd, pid, static_cast<size_t>(n), 0);
}

void TRepoLock::Release()
{
    if (FDepth == 0 || --FDepth > 0)
        return;
    if (FFd >= 0) {
        ::flock(FFd, LOCK_UN);
        ::close(FFd);
        FFd = -1;
    }
    if (OnReleased)
        OnReleased();
}
