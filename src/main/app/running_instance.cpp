#include "main/app/running_instance.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace qv {

namespace {
constexpr char kShowRequest[] = "show\n";
}

QString runningInstanceSocketPath(const std::string& lockPath) {
    QString path = QString::fromStdString(lockPath);
    if (path.endsWith(QLatin1String(".lock"))) path.chop(5);
    return path + QLatin1String(".socket");
}

RunningInstanceChannel::RunningInstanceChannel(std::function<void()> onShowRequest, QObject* parent)
    : QObject(parent), onShowRequest_(std::move(onShowRequest)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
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

}  // namespace qv
