// The program as its forms see it: the tray form, the Options dialog and the
// glossary manager read the program's state and ask it to act only through
// this interface, never through the pop-up window itself.
#pragma once

#include <string>

#include "main/glossary/glossary_set.h"
#include "main/language/language_pack.h"
#include "main/settings/settings_state.h"

namespace qv {

class ProgramHost {
public:
    virtual ~ProgramHost() = default;

    // State the forms show.
    virtual const SettingsState& settings() const = 0;
    virtual const LanguagePack& languagePack() const = 0;
    virtual const GlossarySet& glossaries() const = 0;
    virtual const std::string& dataFolder() const = 0;           // ends in "/"
    virtual const std::u16string& programFolder() const = 0;     // Languages/ lies beside it
    virtual bool backgroundStart() const = 0;
    virtual bool captureEnabled() const = 0;

    // Capture on (watching the trigger) or off. A trigger that cannot be
    // watched is reported to the user and leaves capture off.
    virtual void setCaptureEnabled(bool enabled) = 0;
    // Stops watching the trigger without changing the capture flag (the
    // tray's Exit, before the program unloads).
    virtual void stopMonitor() = 0;
    // Reads Config.ini again; raises qv::Error when it stops at a bad value.
    virtual void ReadSettings() = 0;
    // Starts watching the current trigger again; raises qv::Error when it cannot.
    virtual void RestartMonitor() = 0;
    // Loads the glossaries of the map again; raises qv::Error when one fails.
    virtual void LoadGlossaries() = 0;
    // The interface language: chosen by name at once, its pack loaded by
    // ReloadLanguagePack (raises qv::Error when unreadable), then applied to
    // the pop-up by applyLanguageToPopup.
    virtual void setLanguageName(std::u16string name) = 0;
    virtual void ReloadLanguagePack() = 0;
    virtual void applyLanguageToPopup() = 0;
    // The pop-up at the fixed anchor with the search box focused (tray double click).
    virtual void openPopupForTyping() = 0;
    virtual void hidePopup() = 0;
    // Ends the program: stops the monitor, removes the tray icon, quits.
    virtual void Unload() = 0;
};

}  // namespace qv
