/*
 * Uses a self-pipe. The signal handler only writes a byte into a non-blocking pipe, and a socket
 * notifier on the read end drains it and emits EndRequested on the object's thread. The pipe is
 * made once per process and shared by every instance, and the destructor gives the three signals
 * back their default handling.
 */
#include "app/TTermSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

void OnSignal(int)
{
    const char c = 1;
    // Only async-signal-safe calls here; a full pipe already holds a request.
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &c, 1);
}

} // namespace

TTermSignals::TTermSignals(QObject* parent) : QObject(parent)
{
    if (g_pipe[0] < 0) {
        // Without a pipe, no notifier or handlers are installed and EndRequested never comes.
        if (::pipe(g_pipe) != 0)
            return;
        // Non-blocking, so a full pipe never stalls the handler and the drain loop stops when the
        // pipe is empty. Close-on-exec keeps the pipe out of started programs.
        for (int fd : g_pipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    Notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, [this] {
        char buf[16];
        // Emptying the pipe makes several quick signals yield a single EndRequested.
        while (::read(g_pipe[0], buf, sizeof buf) > 0) {
        }
        emit EndRequested();
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // Calls a signal interrupts resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

TTermSignals::~TTermSignals()
{
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}
