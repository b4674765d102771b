// The channel between a second start and the running copy, over a real local
// socket: the second start blocks, so it runs on a thread of its own while
// this thread serves the running copy's side.
#include "main/app/running_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <fstream>
#include <future>

#include "temp_dir.h"

namespace qv {
namespace {

// Runs the event loop until the task is done; returns its result.
template <typename T>
T serveUntilDone(std::future<T>& task) {
    QElapsedTimer timer;
    timer.start();
    while (task.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready && timer.elapsed() < 10000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return task.get();
}

TEST(RunningInstance, SocketPathSitsBesideTheLock) {
    EXPECT_EQ(runningInstanceSocketPath("/run/user/1000/quorvane.lock"), "/run/user/1000/quorvane.socket");
    EXPECT_EQ(runningInstanceSocketPath("/tmp/other"), "/tmp/other.socket");
}

TEST(RunningInstance, ASecondStartsRequestShowsThePopupOnce) {
    test::TempDir dir;
    const QString path = QString::fromStdString(dir.path() + "quorvane.socket");
    int shown = 0;
    RunningInstanceChannel channel([&] { ++shown; });
    ASSERT_EQ(channel.listen(path), QString());
    auto ask = std::async(std::launch::async, [&] { return askRunningInstanceToShow(path); });
    EXPECT_EQ(serveUntilDone(ask), QString());
    EXPECT_EQ(shown, 1);
}

TEST(RunningInstance, OtherTextOnTheSocketShowsNothing) {
    test::TempDir dir;
    const QString path = QString::fromStdString(dir.path() + "quorvane.socket");
    int shown = 0;
    RunningInstanceChannel channel([&] { ++shown; });
    ASSERT_EQ(channel.listen(path), QString());
    auto send = std::async(std::launch::async, [&] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(2000)) return false;
        socket.write("quit\nshow");  // an unknown line, then a request without its line end
        socket.waitForBytesWritten(2000);
        socket.waitForDisconnected(2000);
        return true;
    });
    EXPECT_TRUE(serveUntilDone(send));
    EXPECT_EQ(shown, 0);
}

TEST(RunningInstance, ListeningReplacesASocketACrashedCopyLeft) {
    test::TempDir dir;
    const std::string file = dir.path() + "quorvane.socket";
    std::ofstream(file) << "left behind";
    int shown = 0;
    RunningInstanceChannel channel([&] { ++shown; });
    ASSERT_EQ(channel.listen(QString::fromStdString(file)), QString());
    auto ask = std::async(std::launch::async, [&] { return askRunningInstanceToShow(QString::fromStdString(file)); });
    EXPECT_EQ(serveUntilDone(ask), QString());
    EXPECT_EQ(shown, 1);
}

TEST(RunningInstance, NobodyListeningIsReportedNotHidden) {
    test::TempDir dir;
    EXPECT_FALSE(askRunningInstanceToShow(QString::fromStdString(dir.path() + "quorvane.socket"), 500).isEmpty());
}

}  // namespace
}  // namespace qv
