/*
 * Implements the local-socket handshake between copies. The running copy's RunningInstanceChannel
 * accepts connections and calls its callback when a connection sends the one request line; a later
 * copy, through greetRunningInstance, connects, writes that line and waits for the hang-up. Both
 * sides derive the socket path from the same lock path.
 */
#include "main/app/running_instance.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <cstdio>

namespace qv {

namespace {
constexpr char kShowRequest[] = "show\n";
}

QString runningInstanceSocketPath(const std::string& lockPath) {
    QString path = QString::fromStdString(lockPath);
    // Example: "q.lock" becomes "q.socket"; a path without ".lock" just gains ".socket".
    if (path.endsWith(QLatin1String(".lock"))) path.chop(5);
    return path + QLatin1String(".socket");
}

RunningInstanceChannel::RunningInstanceChannel(std::function<void()> onShowRequest, QObject* parent)
    : QObject(parent), onShowRequest_(std::move(onShowRequest)), server_(new QLocalServer(this)) {
    // Only the same user's processes may connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // Drains every pending connection, since one signal can stand for several.
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // One short line per connection; anything else is ignored.
                if (!socket->canReadLine()) return;
                const QByteArray line = socket->readLine(64);
                if (line == kShowRequest && onShowRequest_) onShowRequest_();
                socket->disconnectFromServer();
            });
        }
    });
}

QString RunningInstanceChannel::listen(const QString& path) {
    // Clears a stale socket first; otherwise listen fails with the name in use.
    QLocalServer::removeServer(path);
    if (server_->listen(path)) return {};
    return server_->errorString();
}

QString askRunningInstanceToShow(const QString& path, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) return socket.errorString();
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(timeoutMs)) return socket.errorString();
    // Waits for the running copy to read the request and hang up, so that it
    // is not dropped with this process.
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return {};
}

int greetRunningInstance(int argc, char** argv, const std::string& lockPath, bool backgroundStart) {
    // A log-in start finding a copy running exits quietly with status 0.
    if (backgroundStart) return 0;
    QCoreApplication core(argc, argv);
    const QString problem = askRunningInstanceToShow(runningInstanceSocketPath(lockPath));
    if (!problem.isEmpty())
        std::fprintf(stderr, "quorvane: already running; it could not be asked to show itself: %s\n",
                     problem.toLocal8Bit().constData());
    return 0;
}

}  // namespace qv
