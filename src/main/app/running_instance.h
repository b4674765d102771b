// The running copy listens on a local socket beside its one-instance lock; a
// second start (which finds the lock taken) asks it there to show itself, so
// the user sees that Quorvane is already running.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QLocalServer;

namespace qv {

// The socket's path: the lock file's path with ".socket" for ".lock".
QString runningInstanceSocketPath(const std::string& lockPath);

class RunningInstanceChannel : public QObject {
public:
    // onShowRequest runs on the UI thread for each request that arrives.
    explicit RunningInstanceChannel(std::function<void()> onShowRequest, QObject* parent = nullptr);

    // Listens at path, removing a socket a crashed copy left behind (only the
    // lock's holder calls this). Returns "" or why it cannot listen.
    QString listen(const QString& path);

private:
    void readRequest();

    std::function<void()> onShowRequest_;
    QLocalServer* server_;
};

// A start that found the lock at lockPath taken: a start by the user asks the
// running copy to show its pop-up (saying on stderr when it cannot be asked);
// a log-in start says nothing. Returns the exit status.
int greetRunningInstance(int argc, char** argv, const std::string& lockPath, bool backgroundStart);

// Asks the copy listening at path to show its pop-up. Returns "" once the
// request was delivered, or why it could not be. Needs a QCoreApplication.
QString askRunningInstanceToShow(const QString& path, int timeoutMs = 2000);

}  // namespace qv
