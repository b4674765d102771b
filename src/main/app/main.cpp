// quorvane: the pop-up dictionary. One instance per user; "/background" marks
// a start by the log-in entry.
#include <QApplication>
#include <cstdio>

#include "common/program_options.h"
#include "common/single_instance.h"
#include "main/app/program.h"
#include "main/app/running_instance.h"
#include "main/platform/load_platform.h"

int main(int argc, char** argv) {
    // A set exit code means the options were answered without starting the dictionary; an empty
    // one goes on.
    if (const auto exitCode = qv::handleProgramOptions(argc, argv, qv::kQuorvaneProgram)) return *exitCode;
    const std::string lockPath = qv::SingleInstanceLock::defaultPath();
    qv::SingleInstanceLock lock(lockPath);
    // Another copy holds the lock: this process only greets it and ends, before any QApplication
    // exists.
    if (lock.heldByAnother()) return qv::greetRunningInstance(argc, argv, lockPath, qv::isBackgroundStart(argc, argv));
    // Neither held elsewhere nor owned: the lock failed, and this copy runs unguarded.
    if (!lock.owns()) std::fprintf(stderr, "quorvane: %s; starting anyway\n", lock.error().c_str());

    if (const std::string problem = qv::missingDisplayProblem(); !problem.empty()) {
        std::fprintf(stderr, "quorvane: %s\n", problem.c_str());  // instead of the toolkit's abort
        return 1;
    }
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvane"));
    // Keeps the event loop running with every window closed, for the tray icon.
    app.setQuitOnLastWindowClosed(false);

    qv::Program program(qv::loadPlatform(), qv::isBackgroundStart(argc, argv));
    program.start();
    // Only the lock's owner listens, since listening removes any socket at that path.
    if (lock.owns()) program.listenForSecondStarts(qv::runningInstanceSocketPath(lockPath));
    return app.exec();
}
