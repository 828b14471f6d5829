/*
 * Keeps one program per key. The first start's Claim takes a lock file and listens on a local
 * socket, and a later start whose Claim fails calls HandOver to send its arguments there. Both
 * names come from the same hashed key, so starts with different keys never meet. The listener
 * reads a QDataStream-encoded QStringList, replies with the two bytes "ok" and emits handedOver;
 * HandOver reports success only on that reply.
 */
#include "app/application/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

QString RuntimeFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

QString NameFor(const QString& key) {
    // The same key always gives the same name: the first 16 hex digits of its SHA-1 turn any
    // settings path into a short name with no path separators.
    return QStringLiteral("orvelle-") +
           QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

}  // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent),
      lockPath_(RuntimeFolder() + QLatin1Char('/') + NameFor(key) + QStringLiteral(".lock")),
      serverName_(RuntimeFolder() + QLatin1Char('/') + NameFor(key) + QStringLiteral(".socket")),
      lock_(lockPath_) {
    // A lock left by a program that died is taken over at once; a live one never goes stale.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
    lock_.unlock();
}

bool SingleInstance::Claim() {
    // Does not wait: if another live program holds the lock, this start is a later one at once.
    if (!lock_.tryLock(0)) return false;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Clears a socket file left by a program that died, which would otherwise make listen fail.
    QLocalServer::removeServer(serverName_);
    if (!server_->listen(serverName_)) return true;  // still the only program; it just cannot be reached
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // Drains every pending connection, since several can queue before this slot runs.
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                QDataStream in(socket);
                // A partial list is rolled back, so its bytes are read again on the next
                // readyRead.
                in.startTransaction();
                QStringList arguments;
                in >> arguments;
                if (!in.commitTransaction()) return;  // more to come
                socket->write("ok");
                socket->flush();
                emit handedOver(arguments);
            });
        }
    });
    return true;
}

bool SingleInstance::HandOver(const QStringList& arguments, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << arguments;
    socket.write(block);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // Each wait gets its own timeoutMs, so the reply may take longer than timeoutMs in all.
    while (socket.bytesAvailable() < 2)
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    return socket.read(2) == "ok";
}
