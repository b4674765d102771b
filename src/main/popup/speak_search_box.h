// "Speak the search box": the speak button and F12 read the search box's
// text aloud with the voice at the configured index.
#pragma once

#include <optional>
#include <string>

#include "main/platform/speech.h"

namespace qv {

enum class SpeechRequester {
    SpeakButton,  // any failure shows the speech error page
    F12Key,       // a failing step is skipped and the next one tried; only
                  // when the word itself cannot be spoken is the page shown
};

// Selects the voice at voiceIndex (anew for every request, so a changed
// Engine setting counts at once), then speaks searchText with speakFlags.
// Returns the page the result view must show instead of its current one:
// the speech error page when the request failed, else none.
std::optional<std::u16string> speakSearchBox(Speech& voice, int voiceIndex, const std::u16string& searchText,
                                             int speakFlags, SpeechRequester requester);

}  // namespace qv
