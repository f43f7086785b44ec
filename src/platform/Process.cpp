#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> args;
    std::string cur;
    bool inArg = false, quoted = false;
    const size_t n = commandLine.size();
    for (size_t i = 0; i < n;) {
        char c = commandLine[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArg) {
                args.push_back(cur);
                cur.clear();
                inArg = false;
            }
            ++i;
            continue;
        }
        inArg = true;
        if (c == '\\') {
            size_t count = 0;
            while (i < n && commandLine[i] == '\\') {
                ++count;
                ++i;
            }
            if (i < n && commandLine[i] == '"') {
                cur.append(count / 2, '\\');
                if (count % 2 == 1) {
                    cur += '"';
                    ++i;
                }
            } else {
                cur.append(count, '\\');
            }
            continue;
        }
        if (c == '"') {
            if (quoted && i + 1 < n && commandLine[i + 1] == '"') {
                cur += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        cur += c;
        ++i;
    }
    if (inArg)
        args.push_back(cur);
    return args;
}

namespace {

// False when program is not an executable file; else the argument vector for exec (argv[0]
// the program when args is empty), pointing into copy.
bool PrepareStart(const std::string& program, const std::vector<std::string>& args, std::vector<std::string>& copy,
                  std::vector<char*>& argv)
{
    struct stat st {};
    if (::stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(program.c_str(), X_OK) != 0)
        return false;
    copy = args.empty() ? std::vector<std::string>{program} : args;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return true;
}

} // namespace

pid_t StartProcess(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> copy;
    std::vector<char*> argv;
    if (!PrepareStart(program, args, copy, argv))
        return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

namespace {

// From here to the watcher's end only async-signal-safe calls: the caller may have threads.
// The errno that a child wrote to the pipe when it could not go on, or 0 when the pipe closed
// without one (the program started). Closes the reading end.
int ReadStartError(int fd)
{
    int error = 0;
    ssize_t n;
    do {
        n = ::read(fd, &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    return n > 0 ? error : 0;
}

void Reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

[[noreturn]] void WriteErrorAndExit(int fd, int error)
{
    [[maybe_unused]] const ssize_t n = ::write(fd, &error, sizeof error);
    ::_exit(127);
}

[[noreturn]] void RunWatcher(int reportFd, const char* program, char* const* argv, const char* const* remove)
{
    // The caller's descriptors (a repository lock among them) stay with the caller: only the
    // report pipe is kept, as descriptor 3, closed again when the program starts.
    if (reportFd != 3) {
        if (::dup2(reportFd, 3) < 0)
            ::_exit(127);
        reportFd = 3;
    }
    ::fcntl(reportFd, F_SETFD, FD_CLOEXEC);
    if (::close_range(4, ~0U, 0) != 0)
        for (int fd = 4; fd < 1024; ++fd)
            ::close(fd);
    // The caller's handlers of the ending signals are of no use here.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        ::sigaction(sig, &dfl, nullptr);

    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0)
        WriteErrorAndExit(reportFd, errno);
    const pid_t child = ::fork();
    if (child < 0)
        WriteErrorAndExit(reportFd, errno);
    if (child == 0) {
        ::close(started[0]);
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0 && in != 0) {
            ::dup2(in, 0);
            ::close(in);
        }
        ::execve(program, argv, environ);
        WriteErrorAndExit(started[1], errno);
    }
    ::close(started[1]);
    if (const int error = ReadStartError(started[0])) {
        // The program did not start: the files stay, as with a program that is missing.
        Reap(child);
        WriteErrorAndExit(reportFd, error);
    }
    ::close(reportFd); // started: the caller goes on
    // The user's session may end before the program does; the files still go afterwards.
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    ::sigaction(SIGHUP, &ign, nullptr);
    ::sigaction(SIGINT, &ign, nullptr);
    Reap(child);
    for (const char* const* f = remove; *f; ++f)
        ::unlink(*f);
    ::_exit(0);
}

} // namespace

pid_t StartProcessThenRemove(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& filesToRemove)
{
    // Everything the watcher needs is made before the fork.
    std::vector<std::string> copy;
    std::vector<char*> argv;
    if (!PrepareStart(program, args, copy, argv))
        return -1;
    std::vector<const char*> remove;
    for (const auto& f : filesToRemove)
        remove.push_back(f.c_str());
    remove.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t watcher = ::fork();
    if (watcher < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (watcher == 0) {
        ::close(report[0]);
        RunWatcher(report[1], program.c_str(), argv.data(), remove.data());
    }
    ::close(report[1]);
    if (ReadStartError(report[0]) != 0) {
        Reap(watcher);
        return -1;
    }
    return watcher;
}

void WatchProcess(pid_t pid, std::function<void()> done)
{
    std::thread([pid, done = std::move(done)]() {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        // A failed wait ends the watch without calling done.
        if (r == pid && done)
            done();
    }).detach();
}

} // namespace platform
