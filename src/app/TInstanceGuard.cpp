/*
 * Lets an instance find another instance running for the same user and program folder. The name of
 * a local socket is derived from the folder and placed in a private folder. AskRunning connects to
 * that socket and reads one byte that tells whether the other instance is interactive. Listen
 * serves the socket from a TInstanceServer on its own thread, and the server's raise requests
 * reach RaiseRequested on the guard's thread through a queued connection.
 */
#include "app/TInstanceGuard.h"

#include "app/TInstanceServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of this user's (not a link) that no other user may enter or write to.
bool PrivateFolder(const QByteArray& path)
{
    struct stat st {};
    // lstat does not follow links, so a link in place of the folder is refused; the 077 test
    // requires that no group or other permission bits are set.
    return !path.isEmpty() && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// A socket of this user's; anything else at the name is not an instance to trust.
bool OwnSocket(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace

TInstanceGuard::TInstanceGuard(const QString& programFolder, QObject* parent)
    : QObject(parent), Name(SocketPath(programFolder))
{
}

TInstanceGuard::~TInstanceGuard()
{
    if (Thread) {
        // Close runs on the server's own thread and is waited for; the server is deleted only
        // after that thread has ended.
        QMetaObject::invokeMethod(Server, &TInstanceServer::Close, Qt::BlockingQueuedConnection);
        Thread->quit();
        Thread->wait();
        delete Server;
        delete Thread;
    }
}

QString TInstanceGuard::ServerName(const QString& programFolder)
{
    QString folder = programFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex();
    // Trailing slashes are dropped first, so "/opt/q/" and "/opt/q" share a name, while "/" stays
    // as it is.
    return QStringLiteral("quarvel-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash.left(20)));
}

QString TInstanceGuard::SocketFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && PrivateFolder(runtime))
        return QFile::decodeName(runtime);
    // The mkdir result is not checked; whatever exists there afterwards is used only if
    // PrivateFolder holds, otherwise there is no socket path.
    const QByteArray own = QFile::encodeName(QDir::tempPath() + QStringLiteral("/quarvel-%1").arg(::geteuid()));
    ::mkdir(own.constData(), 0700);
    return PrivateFolder(own) ? QFile::decodeName(own) : QString();
}

QString TInstanceGuard::SocketPath(const QString& programFolder)
{
    const QString folder = SocketFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + ServerName(programFolder);
}

TInstanceGuard::TOther TInstanceGuard::AskRunning(int timeoutMs) const
{
    // An empty name, or anything at the path that is not this user's socket, means there is no
    // instance to ask.
    if (Name.isEmpty() || !OwnSocket(QFile::encodeName(Name)))
        return TOther::None;
    QLocalSocket socket;
    socket.connectToServer(Name);
    if (!socket.waitForConnected(timeoutMs))
        return TOther::None;
    // A connection that stays silent within the timeout reads as an instance that is still
    // starting.
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))
        return TOther::Starting;
    char answer = 0;
    if (socket.read(&answer, 1) != 1)
        return TOther::Starting;
    return answer == TInstanceServer::AnswerInteractive ? TOther::Interactive : TOther::Starting;
}

bool TInstanceGuard::Listen()
{
    if (Name.isEmpty())
        return false;
    // The thread and server are created once; later calls reuse them.
    if (!Thread) {
        Thread = new QThread;
        Thread->setObjectName(QStringLiteral("instance guard"));
        Server = new TInstanceServer(Interactive);
        Server->moveToThread(Thread);
        connect(Server, &TInstanceServer::RaiseRequested, this, &TInstanceGuard::RaiseRequested,
                Qt::QueuedConnection);
        Thread->start();
    }
    bool ok = false;
    // Listen runs on the server's thread, and the blocking call waits for it, so ok can be
    // captured by reference.
    QMetaObject::invokeMethod(Server, [this, &ok] { ok = Server->Listen(Name); },
                              Qt::BlockingQueuedConnection);
    return ok;
}

void TInstanceGuard::SetInteractive(bool interactive)
{
    Interactive.store(interactive);
}
