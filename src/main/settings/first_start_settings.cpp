/*
 * Reads Config.ini with a fallback. readSettingsOrFirstStart loads the bytes, and problemWith
 * checks them in stages and reads them into a copy of the state. On any problem, the state is
 * filled from firstStartConfigText instead. The caller's state changes only through a completed
 * read or the first-start read, never through a read that stopped part-way.
 */
#include "main/settings/first_start_settings.h"

#include "common/casefold.h"
#include "common/error.h"
#include "common/files.h"
#include "common/ini_profile.h"
#include "common/numbers.h"
#include "common/text.h"
#include "main/settings/config_keys.h"
#include "main/settings/read_settings.h"

namespace qv {

namespace {

// Drops blanks and a byte-order mark at the front, and blanks and a carriage return at the end, so
// CRLF lines and a first header after a BOM still match.
std::u16string_view trimmed(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t' || s.front() == 0xFEFF)) s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r')) s.remove_suffix(1);
    return s;
}

// True when text has a header of one of the sections Quorvane writes.
bool hasKnownSection(std::u16string_view text) {
    std::size_t start = 0;
    // The bound includes text.size(), so a last line without a newline is still checked; after it,
    // start passes the end and the loop stops.
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view line = trimmed(text.substr(start, end - start));
        // A header needs more than the two brackets, so "[]" is not one; the name inside is
        // trimmed and compared without regard to case.
        if (line.size() > 2 && line.front() == u'[' && line.back() == u']') {
            line = trimmed(line.substr(1, line.size() - 2));
            for (std::u16string_view known : {config::kGeneral, config::kCaptureSettings, config::kVoiceSettings})
                if (equalsIgnoreCase(line, known)) return true;
        }
        start = end + 1;
    }
    return false;
}

// The key whose value stops the settings read, for the message.
std::u16string failingKey(std::u16string_view text) {
    // Tries the two numeric keys in the order ReadSettings reads them and names the first one
    // whose value textToInt16 rejects; when both parse, the window-location keys are named as the
    // cause.
    for (const char16_t* key : {config::kSpeed, config::kEngine}) {
        try {
            textToInt16(profileValue(text, config::kVoiceSettings, key));
        } catch (const Error&) {
            return std::u16string(u"[") + config::kVoiceSettings + u"] " + key;
        }
    }
    return std::u16string(u"[") + config::kGeneral + u"] " + config::kWindowLocationX + u"/" +
           config::kWindowLocationY;
}

// What is wrong with the Config.ini text, or "" when nothing is.
std::u16string problemWith(const std::string& bytes, std::u16string& text, SettingsState& state) {
    // Also catches a zero-length file, because find_first_not_of then finds nothing.
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) return u"is empty";
    if (bytes.find('\0') != std::string::npos) return u"holds NUL bytes, so it is not a settings text";
    text = decodeProfileText(bytes);
    if (!hasKnownSection(text)) return u"has none of the sections [General], [CaptureSettings] and [VoiceSettings]";
    // ReadSettings may raise after it has set some fields, so it writes to a copy, and that copy
    // replaces state only when the read completes.
    SettingsState read = state;
    try {
        ReadSettings(read, configTextReader(text));
    } catch (const Error& e) {
        return u"cannot be read at " + failingKey(text) + u": " + e.description() + u" (error " +
               fromAscii(std::to_string(e.number())) + u")";
    }
    state = read;
    return {};
}

}  // namespace

std::string firstStartConfigText(int voiceIndex) {
    // Writes the speed key in the lower-case spelling that the Options dialog uses; the engine
    // line holds the given voice index as a decimal number.
    return "[General]\n"
           "AutoStart=0\n"
           "TitleBarMode=0\n"
           "AutoCloseWindow=1\n"
           "Language=English\n"
           "WindowLocation=Auto\n"
           "WindowLocationX=300\n"
           "WindowLocationY=300\n"
           "\n"
           "[CaptureSettings]\n"
           "MouseSelection=0\n"
           "HookKey=Ctrl\n"
           "HookMouse=Right\n"
           "\n"
           "[VoiceSettings]\n"
           "speed=0\n"
           "Engine=" +
           std::to_string(voiceIndex) + "\n";
}

std::u16string readSettingsOrFirstStart(SettingsState& state, const std::string& path, int voiceIndex) {
    std::u16string problem;
    try {
        const std::string bytes = readAllBytes(path, limits::kSettingsFile);
        std::u16string text;
        problem = problemWith(bytes, text, state);
    } catch (const Error& e) {
        // FileNotFound gets its own wording. Other qv errors add their description, and standard
        // exceptions such as an allocation failure add their what() text.
        problem = e.number() == err::FileNotFound ? std::u16string(u"does not exist or is a folder")
                                                  : u"cannot be read: " + e.description();
    } catch (const std::exception& e) {
        problem = u"cannot be read: " + fromUtf8(e.what());
    }
    if (problem.empty()) return problem;
    // Only the fallback path reaches this line; ReadSettings overwrites the state with the
    // first-start values.
    ReadSettings(state, configTextReader(fromUtf8(firstStartConfigText(voiceIndex))));
    return u"The settings file " + fromUtf8(path) + u" " + problem +
           u". Quorvane runs with the settings of a first start; choose Options in the tray menu to set them again.";
}

}  // namespace qv
