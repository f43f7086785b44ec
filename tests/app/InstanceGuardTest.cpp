// The single-instance guard within one process: a listening guard answers a second guard
// over the real local socket, from its own thread.
#include "app/TInstanceGuard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sets an environment variable for the scope of a test (unset when value is null).
class TEnvValue {
public:
    TEnvValue(const char* name, const char* value) : Name(name)
    {
        if (const char* old = getenv(name))
            Old = old, HadOld = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~TEnvValue() { HadOld ? setenv(Name, Old.c_str(), 1) : unsetenv(Name); }

private:
    const char* Name;
    std::string Old;
    bool HadOld = false;
};

// Every guard of these tests keeps its sockets inside the test's folder.
class InstanceGuard : public ::testing::Test {
protected:
    QString Folder() const { return Dir.path() + "/prog/"; }
    QString Runtime() const { return Dir.path() + "/run"; }
    QString Temp() const { return Dir.path() + "/tmp"; }
    void SetUp() override
    {
        ASSERT_EQ(mkdir(QFile::encodeName(Runtime()).constData(), 0700), 0);
        ASSERT_EQ(mkdir(QFile::encodeName(Temp()).constData(), 0777), 0);
        RuntimeEnv = std::make_unique<TEnvValue>("XDG_RUNTIME_DIR", QFile::encodeName(Runtime()).constData());
        TempEnv = std::make_unique<TEnvValue>("TMPDIR", QFile::encodeName(Temp()).constData());
    }
    void TearDown() override
    {
        RuntimeEnv.reset();
        TempEnv.reset();
    }

    QTemporaryDir Dir;
    std::unique_ptr<TEnvValue> RuntimeEnv, TempEnv;
};

// Another user's listening socket that answers "interactive" to whoever connects.
class TSquatter {
public:
    explicit TSquatter(const QString& path)
    {
        Server.listen(path);
        QObject::connect(&Server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* s = Server.nextPendingConnection()) {
                s->write("I", 1);
                s->flush();
                ++Answered;
            }
        });
        Chown(path);
    }
    static void Chown(const QString& path)
    {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), OtherUser, OtherUser), 0);
    }
    bool Listening() const { return Server.isListening(); }

    static constexpr uid_t OtherUser = 65534;
    QLocalServer Server;
    int Answered = 0;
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

TEST_F(InstanceGuard, OtherUsersCannotTakeTheNameFirst)
{
    // Before this user starts, another one listens under the socket's name in the shared
    // temporary folder, and owns <temp>/quarvel-<uid> with a socket of the name inside.
    const QString name = TInstanceGuard::ServerName(Folder());
    TSquatter inTemp(Temp() + "/" + name);
    ASSERT_TRUE(inTemp.Listening());
    const QString squatted = Temp() + QStringLiteral("/quarvel-%1").arg(::geteuid());
    ASSERT_EQ(mkdir(QFile::encodeName(squatted).constData(), 0777), 0);
    ASSERT_EQ(chmod(QFile::encodeName(squatted).constData(), 0777), 0);
    TSquatter inFolder(squatted + "/" + name);
    ASSERT_TRUE(inFolder.Listening());
    TSquatter::Chown(squatted);

    // Cases: the runtime folder is this user's; it is missing, so only the temporary one
    // is left, and that belongs to the other user; the runtime folder is open to everyone;
    // it belongs to the other user; it is missing and the temporary one is free to be made.
    struct Case {
        const char* What;
        std::function<void()> Prepare;
        QString Expected; // the socket's folder; empty: no guard
    };
    const QByteArray runtime = QFile::encodeName(Runtime());
    auto setRuntime = [&] { setenv("XDG_RUNTIME_DIR", runtime.constData(), 1); };
    const Case cases[] = {
        {"own runtime folder", [] {}, Runtime()},
        {"no runtime folder, temporary one taken", [] { unsetenv("XDG_RUNTIME_DIR"); }, QString()},
        {"runtime folder open to all", [&] { setRuntime(), chmod(runtime.constData(), 0777); }, QString()},
        {"runtime folder of another user",
         [&] {
             setRuntime();
             chmod(runtime.constData(), 0700);
             TSquatter::Chown(Runtime());
         },
         QString()},
        {"no runtime folder, temporary one free",
         [&] {
             unsetenv("XDG_RUNTIME_DIR");
             QDir(squatted).removeRecursively();
         },
         squatted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Prepare();
        TInstanceGuard first(Folder());
        // Nobody of this user runs: the squatters are not taken for an instance.
        EXPECT_EQ(first.AskRunning(1000), TInstanceGuard::TOther::None);
        QApplication::processEvents();
        EXPECT_EQ(inTemp.Answered + inFolder.Answered, 0);
        // Where no folder can be trusted the program runs without the guard.
        EXPECT_EQ(first.Listen(), !c.Expected.isEmpty());
        EXPECT_EQ(TInstanceGuard::SocketFolder(), c.Expected);
        if (c.Expected.isEmpty())
            continue;
        first.SetInteractive(true);
        TInstanceGuard second(Folder());
        EXPECT_EQ(second.AskRunning(2000), TInstanceGuard::TOther::Interactive);
    }
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(squatted).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
}

TEST_F(InstanceGuard, TakesOverTheSocketOfAnInstanceThatIsGone)
{
    // A socket file left by a process that died: nobody listens on it.
    const QString path = TInstanceGuard::SocketPath(Folder());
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
