// The program as its forms see it: the tray form, the Options dialog and the
// glossary manager read the program's state and ask it to act only through
// this interface, never through the pop-up window itself.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/error.h"
#include "main/glossary/glossary_set.h"
#include "main/platform/capture_engine.h"
#include "main/language/language_pack.h"
#include "main/settings/settings_state.h"

class QObject;

namespace qv {

// Told on the user-interface thread when the loading pass that served a
// request has been swapped in, with the error that pass met (the glossaries
// before the failing one are in the set).
using GlossariesLoaded = std::function<void(const std::optional<Error>& error)>;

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
    // The sources of words the capture engine could not start (shown once).
    virtual MissingCaptureSources missingCaptureSources() const = 0;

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
    // Loads the glossaries of the map again, away from the user-interface
    // thread; the new set replaces the old one as a whole, then done is told.
    // Asked while a pass runs, one more pass follows it (asks meanwhile share
    // it), so the last map written is the one loaded.
    virtual void LoadGlossaries(GlossariesLoaded done) = 0;
    // From the start of a loading pass until the last one asked for is in.
    virtual bool glossariesLoading() const = 0;
    // Runs then once no loading pass is left (at once when none runs);
    // dropped when context is destroyed first.
    virtual void whenGlossariesLoaded(QObject* context, std::function<void()> then) = 0;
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
