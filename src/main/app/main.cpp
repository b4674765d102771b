// quorvane: the pop-up dictionary. One instance per user; "/background" marks
// a start by the log-in entry.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

#include "common/program_options.h"
#include "common/single_instance.h"
#include "main/app/program.h"
#include "main/app/running_instance.h"
#include "main/platform/load_platform.h"

int main(int argc, char** argv) {
    if (const auto exitCode = qv::handleProgramOptions(argc, argv, qv::kQuorvaneProgram)) return *exitCode;
    const std::string lockPath = qv::SingleInstanceLock::defaultPath();
    qv::SingleInstanceLock lock(lockPath);
    if (lock.heldByAnother()) {
        // Another copy runs: a start by the user shows its pop-up; a log-in start says nothing.
        if (qv::isBackgroundStart(argc, argv)) return 0;
        QCoreApplication core(argc, argv);
        const QString problem = qv::askRunningInstanceToShow(qv::runningInstanceSocketPath(lockPath));
        if (!problem.isEmpty())
            std::fprintf(stderr, "quorvane: already running; it could not be asked to show itself: %s\n",
                         problem.toLocal8Bit().constData());
        return 0;
    }
    if (!lock.owns()) std::fprintf(stderr, "quorvane: %s; starting anyway\n", lock.error().c_str());

    if (const std::string problem = qv::missingDisplayProblem(); !problem.empty()) {
        std::fprintf(stderr, "quorvane: %s\n", problem.c_str());  // instead of the toolkit's abort
        return 1;
    }
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvane"));
    app.setQuitOnLastWindowClosed(false);

    qv::Program program(qv::loadPlatform(), qv::isBackgroundStart(argc, argv));
    program.start();
    if (lock.owns()) program.listenForSecondStarts(qv::runningInstanceSocketPath(lockPath));
    return app.exec();
}
