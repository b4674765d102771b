#include "main/popup/speak_search_box.h"

#include <exception>

#include "common/error_report.h"
#include "main/popup/speech_error_page.h"

namespace qv {

std::optional<std::u16string> speakSearchBox(Speech& voice, int voiceIndex, const std::u16string& searchText,
                                             int speakFlags, SpeechRequester requester) {
    const bool skipFailures = requester == SpeechRequester::F12Key;
    // One step; false when it failed. F12 goes on after a failure, the
    // button stops at the first one.
    auto step = [&](auto&& action) {
        try {
            action();
            return true;
        } catch (const std::exception&) {
            logException("speaking", std::current_exception());
            return false;
        }
    };

    std::optional<VoiceInfo> entry;
    if (!step([&] { entry = voiceAt(voice, voiceIndex); }) && !skipFailures) return speechErrorPage();
    // Without an entry there is nothing to select: the voice in use before speaks.
    if (entry && !step([&] { voice.selectVoice(*entry); }) && !skipFailures) return speechErrorPage();
    // Nothing spoken at all (no sound device, say) is told for F12 as well.
    if (!step([&] { voice.speak(searchText, speakFlags); })) return speechErrorPage();
    return std::nullopt;
}

}  // namespace qv
