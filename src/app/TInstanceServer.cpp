/*
 * Answers the guard's local socket on the server's thread. Each client gets one byte, 'I' when the
 * shared interactive flag is set and 'S' otherwise, and is then disconnected; an 'I' answer also
 * emits RaiseRequested.
 */
#include "app/TInstanceServer.h"

#include <QLocalServer>
#include <QLocalSocket>

TInstanceServer::TInstanceServer(std::atomic<bool>& interactive) : Interactive(interactive) {}

bool TInstanceServer::Listen(const QString& name)
{
    if (!Server) {
        Server = new QLocalServer(this);
        // Set before listen so that the socket is made for this user only.
        Server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(Server, &QLocalServer::newConnection, this, &TInstanceServer::OnNewConnection);
    }
    if (Server->listen(name))
        return true;
    // Only a name already in use is taken over; any other failure is final.
    if (Server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Nobody answered on this name (the caller asked first), so the socket file is stale.
    QLocalServer::removeServer(name);
    return Server->listen(name);
}

void TInstanceServer::Close()
{
    if (Server)
        Server->close();
}

void TInstanceServer::OnNewConnection()
{
    // One newConnection can stand for several clients, so all waiting connections are answered.
    while (QLocalSocket* socket = Server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Read once, so the byte sent and the raise request agree.
        const bool interactive = Interactive.load();
        const char answer = interactive ? AnswerInteractive : AnswerStarting;
        socket->write(&answer, 1);
        socket->flush();
        socket->disconnectFromServer();
        if (interactive)
            emit RaiseRequested();
    }
}
