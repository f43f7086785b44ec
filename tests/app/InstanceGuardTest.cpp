// The single-instance guard within one process: a listening guard answers a second guard
// over the real local socket, from its own thread.
#include "app/TInstanceGuard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class InstanceGuard : public ::testing::Test {
protected:
    QString Folder() const { return Dir.path() + "/prog/"; }
    QTemporaryDir Dir;
};

TEST_F(InstanceGuard, NamesArePerFolder)
{
    EXPECT_EQ(TInstanceGuard::ServerName("/a/b/"), TInstanceGuard::ServerName("/a/b"));
    EXPECT_NE(TInstanceGuard::ServerName("/a/b/"), TInstanceGuard::ServerName("/a/c/"));
    EXPECT_LT(TInstanceGuard::ServerName("/a/b").size(), 64);
}

TEST_F(InstanceGuard, AnswersStartingThenInteractiveAndRaises)
{
    TInstanceGuard second(Folder());
    EXPECT_EQ(second.AskRunning(1000), TInstanceGuard::TOther::None);

    TInstanceGuard first(Folder());
    ASSERT_TRUE(first.Listen());
    int raised = 0;
    QObject::connect(&first, &TInstanceGuard::RaiseRequested, [&] { ++raised; });

    // The first is still starting: it answers from its own thread, the GUI thread is busy.
    EXPECT_EQ(second.AskRunning(2000), TInstanceGuard::TOther::Starting);
    QApplication::processEvents();
    EXPECT_EQ(raised, 0);

    first.SetInteractive(true);
    EXPECT_EQ(second.AskRunning(2000), TInstanceGuard::TOther::Interactive);
    QElapsedTimer t;
    t.start();
    while (raised == 0 && t.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(raised, 1);

    // Another program folder is another instance.
    TInstanceGuard other(Dir.path() + "/elsewhere/");
    EXPECT_EQ(other.AskRunning(500), TInstanceGuard::TOther::None);
}

TEST_F(InstanceGuard, TakesOverTheSocketOfAnInstanceThatIsGone)
{
    // A socket file left by a process that died: nobody listens on it.
    const QString path = QDir::tempPath() + "/" + TInstanceGuard::ServerName(Folder());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = path.toLocal8Bit();
    ASSERT_LT(size_t(p.size()), sizeof(addr.sun_path));
    memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path));

    TInstanceGuard probe(Folder());
    EXPECT_EQ(probe.AskRunning(1000), TInstanceGuard::TOther::None);
    TInstanceGuard guard(Folder());
    ASSERT_TRUE(guard.Listen());
    guard.SetInteractive(true);
    EXPECT_EQ(probe.AskRunning(2000), TInstanceGuard::TOther::Interactive);
}

} // namespace
