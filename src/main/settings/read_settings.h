// Reading the settings of the pop-up window from Config.ini into its state.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "main/settings/settings_state.h"

namespace qv {

// Reads one value of Config.ini (section, key) -> value, with the profile rules.
using ConfigReader = std::function<std::u16string(std::u16string_view section, std::u16string_view key)>;

// Reads, each afresh through read, in this order: MouseSelection, HookKey,
// HookMouse, AutoCloseWindow, TitleBarMode, Speed, Engine, Language,
// WindowLocationX, WindowLocationY, WindowLocation; gives the voice the speed
// (voiceRate); then HookKey and HookMouse again for their texts. Stored words
// compare exactly; a value that matches no word leaves its field unchanged.
//
// Speed and Engine must be whole numbers of 16 bits: an empty or non-numeric
// value raises 13 "Type mismatch", one outside -32768..32767 raises 6
// "Overflow", as does a window location beyond the 32-bit range. The error
// stops the read at that key: state keeps the changes made before it, and the
// caller applies them (the auto-close timer, the voice's rate) as it does
// after a complete read.
void ReadSettings(SettingsState& state, const ConfigReader& read);

// A reader over the Config.ini file at path, reading the file on every call.
ConfigReader configFileReader(std::string path);

// A reader over the given Config.ini text.
ConfigReader configTextReader(std::u16string text);

}  // namespace qv
