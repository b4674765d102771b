// Starts the target applications of tests/e2e/apps on the test's X display
// and reads where they show their words.
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared for posix_spawn, so each started program receives the test's own environment.
extern char** environ;

namespace qv::capture::test {

// One word as the application reports it: x and y are its centre, and its box is read from the
// JSON array in the order left, top, width, height.
struct ShownWord {
    std::string text;
    int x = 0, y = 0;           // centre
    int left = 0, top = 0, width = 0, height = 0;
};

// Everything one positions file holds: the window id, the application's pid, its words and the
// coordinate pairs listed under blank.
struct ShownWords {
    std::uint64_t window = 0;
    int pid = 0;
    std::vector<ShownWord> words;
    std::vector<std::pair<int, int>> blank;

    // Returns the first word with exactly this text, and throws when none matches.
    const ShownWord& word(const std::string& text) const {
        for (const ShownWord& w : words)
            if (w.text == text) return w;
        throw std::runtime_error("no word " + text);
    }
};

// Runs a program; returns its pid (0 on failure).
inline pid_t startProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers point into argv's strings, so argv must outlive the spawn. The const_cast only
    // fits the char* array that posix_spawn takes, and the list must end with a null pointer.
    // posix_spawn does no PATH search, so argv[0] must be the program's path.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    return ::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 ? pid : 0;
}

// Runs a program to its end; returns its exit status (-1 when it did not run).
inline int runProgram(const std::vector<std::string>& argv) {
    pid_t pid = startProgram(argv);
    if (!pid) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One started application, ended when this goes.
class TargetApp {
public:
    // clickLog: the application records the button presses it receives (gtk_words.py).
    explicit TargetApp(const std::string& script, bool clickLog = false) {
        // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array rather
        // than a string literal.
        char pattern[] = "/tmp/quorvane-capture-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        positions_ = folder_ + "/positions.json";
        log_ = folder_ + "/clicks.log";
        // The script gets the positions path as its argument, followed by --log and the click log
        // path when asked. QV_E2E_APPS_DIR comes from the build.
        std::vector<std::string> argv{"/usr/bin/python3", std::string(QV_E2E_APPS_DIR) + "/" + script, positions_};
        if (clickLog) argv.insert(argv.end(), {"--log", log_});
        pid_ = startProgram(argv);
    }
    // SIGTERM, then waitpid, so the child is reaped before its folder is removed. The error_code
    // keeps remove_all from throwing out of the destructor.
    ~TargetApp() {
        if (pid_) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // A copy would end the same process and remove the same folder a second time.
    TargetApp(const TargetApp&) = delete;
    TargetApp& operator=(const TargetApp&) = delete;

    const std::string& clickLog() const { return log_; }

    // Waits (up to 20 s) until the application has written its positions.
    bool waitForWords(ShownWords& out) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            QFile file(QString::fromStdString(positions_));
            // The wait ends the first time the file opens, and the result is true only when that
            // read found at least one word. Words are appended to out, so out should start empty.
            if (file.open(QIODevice::ReadOnly)) {
                QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
                out.window = static_cast<std::uint64_t>(root["window"].toDouble());
                out.pid = root["pid"].toInt();
                for (const auto& value : root["words"].toArray()) {
                    QJsonObject w = value.toObject();
                    QJsonArray box = w["box"].toArray();
                    out.words.push_back({w["text"].toString().toStdString(), w["x"].toInt(), w["y"].toInt(),
                                         box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()});
                }
                for (const auto& value : root["blank"].toArray())
                    out.blank.emplace_back(value.toArray()[0].toInt(), value.toArray()[1].toInt());
                return !out.words.empty();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    pid_t pid() const { return pid_; }

private:
    std::string folder_, positions_, log_;
    pid_t pid_ = 0;
};

}  // namespace qv::capture::test
