// The lock that keeps two processes from writing the repository at the same time: an
// advisory lock on a file in the program folder, held while an operation writes. A writer
// that finds it taken waits a little and then refuses; a lock of a process that died is
// released by the system and so taken over. Nested acquisitions in one process only count.
#pragma once

#include <functional>
#include <string>

class TRepoLock {
public:
    TRepoLock(std::string path, const int& waitMs);
    ~TRepoLock();
    TRepoLock(const TRepoLock&) = delete;
    TRepoLock& operator=(const TRepoLock&) = delete;

    // Throws ERepositoryError when another process holds the lock past the wait. When the
    // lock file cannot be created at all (a read-only program folder), goes on unlocked:
    // the writes then fail with their own errors.
    void Acquire();
    void Release();
    bool Held() const { return FDepth > 0; }
    // Called each time the outermost acquisition ends.
    std::function<void()> OnReleased;

    class TGuard {
    public:
        explicit TGuard(TRepoLock& lock) : FLock(lock) { FLock.Acquire(); }
        ~TGuard() { FLock.Release(); }
        TGuard(const TGuard&) = delete;
        TGuard& operator=(const TGuard&) = delete;

    private:
        TRepoLock& FLock;
    };

private:
    std::string FPath;
    const int& FWaitMs;
    int FFd = -1;
    int FDepth = 0;
};
