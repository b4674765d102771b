// The tray form as the pop-up window uses it: loaded during start-up (which
// adds the tray icon), its icon removed when the program ends.
#pragma once

namespace qv {

class TrayForm {
public:
    virtual ~TrayForm() = default;
    // Adds the tray icon. Raises qv::Error when it cannot.
    virtual void Load() = 0;
    virtual void RemoveIcon() = 0;
    // The caption and icon of the capture toggle follow the capture flag.
    virtual void captureStateChanged(bool enabled) = 0;
    // Config.ini was read again: texts that name the settings follow them.
    virtual void settingsRead() {}
};

}  // namespace qv
