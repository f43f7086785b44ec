#include "app/TInstanceGuard.h"

#include "app/TInstanceServer.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

TInstanceGuard::TInstanceGuard(const QString& programFolder, QObject* parent)
    : QObject(parent), Name(ServerName(programFolder))
{
}

TInstanceGuard::~TInstanceGuard()
{
    if (Thread) {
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
    return QStringLiteral("quarvel-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash.left(20)));
}

TInstanceGuard::TOther TInstanceGuard::AskRunning(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(Name);
    if (!socket.waitForConnected(timeoutMs))
        return TOther::None;
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))
        return TOther::Starting;
    char answer = 0;
    if (socket.read(&answer, 1) != 1)
        return TOther::Starting;
    return answer == TInstanceServer::AnswerInteractive ? TOther::Interactive : TOther::Starting;
}

bool TInstanceGuard::Listen()
{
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
    QMetaObject::invokeMethod(Server, [this, &ok] { ok = Server->Listen(Name); },
                              Qt::BlockingQueuedConnection);
    return ok;
}

void TInstanceGuard::SetInteractive(bool interactive)
{
    Interactive.store(interactive);
}
