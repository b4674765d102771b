// The settings of a first start, and a settings read that never leaves the
// program without usable settings: a Config.ini that cannot be used is
// reported (naming the file and what is wrong) and the settings of a first
// start are used in its place.
#pragma once

#include <string>

#include "main/settings/settings_state.h"

namespace qv {

// The Config.ini a new installation starts with: trigger Ctrl + right button,
// automatic placement with the anchor boxes at 300/300, auto-close on,
// English, normal speech rate, the given voice.
std::string firstStartConfigText(int voiceIndex);

// Reads the Config.ini at path into state, as ReadSettings does. When the
// file cannot be used (missing, not a regular file, unreadable, too large,
// empty, NUL bytes in it, none of the sections Quorvane writes, or a value
// that stops the read), state gets the settings of a first start instead and
// the result describes the problem in one sentence naming the file;
// otherwise the result is empty. Never raises.
std::u16string readSettingsOrFirstStart(SettingsState& state, const std::string& path, int voiceIndex);

}  // namespace qv
