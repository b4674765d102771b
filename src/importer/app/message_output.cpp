/*
 * Decides once, when a MessageOutput is built, whether Qt message boxes can be shown, and then
 * sends every message either to a modal box or to a line on stderr. The QApplication that a box
 * needs is only made when the first box is shown, and it is kept for later boxes. The argument
 * count and vector it is given live for the whole program, because QApplication holds on to them.
 */
#include "importer/app/message_output.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/text.h"
#include "importer/x11/display_probe.h"

namespace qv::importer {

namespace {

// An unset variable reads as an empty view, so unset and empty count the same everywhere below.
std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// QApplication keeps references to these for its whole life.
int gArgc = 1;
char gName[] = "quorvane-import";
char* gArgv[] = {gName, nullptr};

}  // namespace

bool messageBoxesAvailable() {
    // An explicit request for stderr wins over any display that is available.
    if (environment("QUORVANE_IMPORT_MESSAGES") == "stderr") return false;
    const std::string_view platform = environment("QT_QPA_PLATFORM");
    // A platform that is set but names neither xcb nor wayland, such as offscreen, has no windows
    // to show.
    if (!platform.empty() && !platform.starts_with("xcb") && !platform.starts_with("wayland")) return false;
    // Wayland counts unless the platform forces xcb. For example, WAYLAND_DISPLAY=wayland-0 with
    // QT_QPA_PLATFORM unset gives boxes.
    if (!environment("WAYLAND_DISPLAY").empty() && !platform.starts_with("xcb")) return true;
    // DISPLAY must be set and must also open, so a stale DISPLAY falls back to stderr.
    return !environment("DISPLAY").empty() && xDisplayOpens();
}

MessageOutput::MessageOutput() : boxes_(messageBoxesAvailable()) {}

MessageOutput::~MessageOutput() = default;

void MessageOutput::show(MessageIcon icon, const std::u16string& title, const std::u16string& text) {
    if (!boxes_) {
        std::fprintf(stderr, "%s: %s\n", toUtf8(title).c_str(), toUtf8(text).c_str());
        return;
    }
    // Made on the first box only and reused for every later one.
    if (!app_) app_ = std::make_unique<QApplication>(gArgc, gArgv);
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information,
                    QString::fromStdU16String(title), QString::fromStdU16String(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);  // texts name files that strangers named
    box.exec();
}

}  // namespace qv::importer
