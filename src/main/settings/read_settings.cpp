/*
 * Fills a SettingsState from any ConfigReader, which is a function from a section and key to the
 * stored text. configFileReader binds such a reader to a file, and configTextReader binds one to
 * text already in memory.
 */
#include "main/settings/read_settings.h"

#include "common/ini_profile.h"
#include "common/numbers.h"
#include "main/settings/config_file.h"
#include "main/settings/config_keys.h"

namespace qv {

namespace {

// A window location: its leading number minus 30, halves to even.
std::int32_t anchorFrom(std::u16string_view text) { return toInt32(leadingNumber(text) - 30); }

}  // namespace

void ReadSettings(SettingsState& state, const ConfigReader& read) {
    using namespace config;

    // Words compare exactly, so a value other than the listed ones leaves that field as it was.
    std::u16string v = read(kCaptureSettings, kMouseSelection);
    if (v == kOff) state.mouseSelection = 0;
    else if (v == kOn) state.mouseSelection = 1;

    v = read(kCaptureSettings, kHookKey);
    if (v == kCtrl) state.hookKey = kHookKeyCtrl;
    else if (v == kShift) state.hookKey = kHookKeyShift;
    else if (v == kAlt) state.hookKey = kHookKeyAlt;

    v = read(kCaptureSettings, kHookMouse);
    if (v == kLeft) state.hookMouse = kHookMouseLeft;
    else if (v == kRight) state.hookMouse = kHookMouseRight;

    v = read(kGeneral, kAutoCloseWindow);
    if (v == kOff) state.autoClose = false;
    else if (v == kOn) state.autoClose = true;

    v = read(kGeneral, kTitleBarMode);
    if (v == kOff) state.titleBarMode = false;
    else if (v == kOn) state.titleBarMode = true;

    // textToInt16 can raise here, after the capture and general fields above have already been
    // changed.
    state.voiceSpeed = textToInt16(read(kVoiceSettings, kSpeed));
    state.voiceIndex = textToInt16(read(kVoiceSettings, kEngine));
    state.language = read(kGeneral, kLanguage);
    state.anchorX = anchorFrom(read(kGeneral, kWindowLocationX));
    state.anchorY = anchorFrom(read(kGeneral, kWindowLocationY));
    // Only the exact word Manuel selects a fixed location; any other value, a missing one
    // included, means automatic placement.
    state.fixedLocation = read(kGeneral, kWindowLocation) == kLocationFixed;
    state.voiceRate = state.voiceSpeed;
    state.hookKeyText = read(kCaptureSettings, kHookKey);
    state.hookMouseText = read(kCaptureSettings, kHookMouse);
}

ConfigReader configFileReader(std::string path) {
    // Captures the path by value, so each call reads the file anew.
    return [path = std::move(path)](std::u16string_view section, std::u16string_view key) {
        return ReadConfigValue(section, key, path);
    };
}

ConfigReader configTextReader(std::u16string text) {
    return [text = std::move(text)](std::u16string_view section, std::u16string_view key) {
        return profileValue(text, section, key);
    };
}

}  // namespace qv
