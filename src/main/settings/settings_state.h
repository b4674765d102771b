// The settings the pop-up window holds for the whole run, as ReadSettings
// leaves them. Everything starts as zero, false or empty, which is also what
// stays when Config.ini lacks a value.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Modifier key of the capture trigger (Hook_Key).
inline constexpr std::int32_t kHookKeyAlt = 1;
inline constexpr std::int32_t kHookKeyCtrl = 2;
inline constexpr std::int32_t kHookKeyShift = 4;
// Mouse button of the capture trigger (Hook_Mouse).
inline constexpr std::int32_t kHookMouseLeft = 1;
inline constexpr std::int32_t kHookMouseRight = 2;

struct SettingsState {
    std::uint8_t mouseSelection = 0;  // gesture selection: 1 on, 0 off
    std::int32_t hookKey = 0;         // kHookKey*, 0 until a valid value was read
    std::int32_t hookMouse = 0;       // kHookMouse*, 0 until a valid value was read
    bool autoClose = false;           // the position timer runs (auto-close on)
    bool titleBarMode = false;        // results go to the foreground window's title bar
    std::int16_t voiceSpeed = 0;      // speech rate, -10..10 when set by the dialog
    std::int16_t voiceIndex = 0;      // 0-based index of the voice to speak with, -1 for none
    std::u16string language;          // name of the interface language pack
    std::int32_t anchorX = 0;         // fixed anchor in screen pixels
    std::int32_t anchorY = 0;
    bool fixedLocation = false;       // the pop-up opens at the fixed anchor, not at the pointer
    std::int16_t voiceRate = 0;       // the rate last given to the voice
    std::u16string hookKeyText;       // HookKey as stored, for display
    std::u16string hookMouseText;     // HookMouse as stored, for display

    bool operator==(const SettingsState&) const = default;
};

}  // namespace qv
