// The single-instance behaviour between real processes of the program, each on the
// offscreen platform, all on one temporary program folder.
#include "app/TInstanceGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class InstanceProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(Program()).isExecutable()) << "build the quarvel target first";
        ASSERT_TRUE(QDir().mkpath(Folder()));
        // The instances' sockets live in a runtime folder of the test's own.
        const QByteArray runtime = QFile::encodeName(Dir.path() + "/run");
        ASSERT_EQ(mkdir(runtime.constData(), 0700), 0);
        if (const char* old = getenv("XDG_RUNTIME_DIR"))
            OldRuntime = old;
        setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    }
    void TearDown() override
    {
        OldRuntime ? setenv("XDG_RUNTIME_DIR", OldRuntime->c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
        for (auto& p : Processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    static QString Program() { return QStringLiteral(QV_BINARY_DIR "/src/app/exe/quarvel"); }
    QString Folder() const { return Dir.path() + "/prog/"; }

    QProcess& Launch(const QStringList& args = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUARVEL_HOME", Folder());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(Program(), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        Processes.push_back(std::move(p));
        return *Processes.back();
    }

    // Waits for the process to end; when it does not, the stacks of its threads (where gdb is
    // installed) go into the failure, so that a rare hang shows where it waits.
    static bool WaitEnded(QProcess& p, int ms)
    {
        if (p.waitForFinished(ms))
            return true;
        const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
        if (!gdb.isEmpty()) {
            QProcess trace;
            trace.setProcessChannelMode(QProcess::MergedChannels);
            trace.start(gdb, {"-p", QString::number(p.processId()), "-batch", "-ex", "thread apply all bt"});
            trace.waitForFinished(60000);
            ADD_FAILURE() << "still running; its threads:\n" << trace.readAll().toStdString();
        }
        return false;
    }

    // Waits until an instance on the folder answers as interactive.
    bool WaitInteractive(int ms = 20000)
    {
        TInstanceGuard probe(Folder());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (probe.AskRunning(1000) == TInstanceGuard::TOther::Interactive)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir Dir;
    std::optional<std::string> OldRuntime;
    std::vector<std::unique_ptr<QProcess>> Processes;
};

TEST_F(InstanceProcesses, SecondStartEndsSilentlyWhileTheFirstRuns)
{
    QProcess& first = Launch();
    ASSERT_TRUE(WaitInteractive());

    // A second start, with a command verb even: it ends at once with 0, the first runs on.
    QProcess& second = Launch({"/nowhere/main.c", "/CheckOutFile"});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(QFileInfo::exists(Folder() + "Quarvel.ini")); // the second saved nothing

    // The first dies without cleaning up: the next start takes its place.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(30000));
    QProcess& third = Launch();
    EXPECT_TRUE(WaitInteractive());
    EXPECT_EQ(third.state(), QProcess::Running);

    // Asked to end (as at log-out), it closes its window and saves the window settings.
    third.terminate();
    ASSERT_TRUE(WaitEnded(third, 60000));
    EXPECT_EQ(third.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(third.exitCode(), 0);
    QFile ini(Folder() + "Quarvel.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("[General]")) << text.constData();
    EXPECT_TRUE(text.contains("State=0")) << text.constData();
    EXPECT_TRUE(text.contains("[lvCheckIn]")) << text.constData();
}

TEST_F(InstanceProcesses, StartWhileAnotherIsStartingIsRefused)
{
    // This process plays an instance that is still starting (or running a command verb).
    TInstanceGuard starting(Folder());
    ASSERT_TRUE(starting.Listen());

    // The new start shows "Application is already running." and waits on that box: it
    // neither ends silently nor becomes an instance of its own.
    QProcess& other = Launch();
    EXPECT_FALSE(other.waitForFinished(2500));
    EXPECT_EQ(other.state(), QProcess::Running);
    TInstanceGuard probe(Folder());
    EXPECT_EQ(probe.AskRunning(2000), TInstanceGuard::TOther::Starting);
}

} // namespace
