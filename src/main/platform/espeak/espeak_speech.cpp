/*
 * Implements Speech on the shared espeak Engine. Each object keeps its own voice identifier and
 * rate, and passes both to the engine on every speak(). With buffer output the samples are stored
 * for lastAudio(); otherwise the engine plays them. Construction also silences ALSA's messages and
 * starts with the English voice.
 */
#include "main/platform/espeak/espeak_speech.h"

#include <algorithm>

#include "common/text.h"
#include "main/platform/espeak/alsa_messages.h"
#include "main/platform/espeak/speech_rate.h"

namespace qv::espeak {

EspeakSpeech::EspeakSpeech(Output output, std::string device) : engine_(Engine::instance(output, device)) {
    silenceAlsaMessages();
    // A new object speaks with the default English voice, like a fresh
    // installation; espeak's own default is its "en" voice.
    const std::vector<VoiceInfo> all = voices();
    // A negative index means no English voice was found, and espeak's "en" voice is used.
    const int first = englishVoiceIndex(all);
    voiceIdentifier_ = first >= 0 ? engine_.voices()[static_cast<std::size_t>(first)].identifier : "en";
}

std::vector<VoiceInfo> EspeakSpeech::voices() {
    std::vector<VoiceInfo> all;
    all.reserve(engine_.voices().size());
    for (const EngineVoice& voice : engine_.voices()) all.push_back(voice.info);
    return all;
}

void EspeakSpeech::selectVoice(const VoiceInfo& voice) {
    const auto& all = engine_.voices();
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const EngineVoice& v) { return v.info.name == voice.name; });
    if (found == all.end()) raise(err::UnknownVoice, u"Speech voice not installed: " + voice.name);
    voiceIdentifier_ = found->identifier;
}

// Out-of-range values are clamped, for example 15 becomes 10 and -12 becomes -10.
void EspeakSpeech::setRate(int rate) { rate_ = std::clamp(rate, -10, 10); }

void EspeakSpeech::speak(const std::u16string& text, int flags) {
    const bool markup = (flags & speak_flag::IsMarkup) != 0;
    // The rate scale is converted to words per minute on each call, so a setRate takes effect at
    // the next speak.
    const int wpm = wordsPerMinute(rate_);
    if (engine_.output() == Output::Buffer) {
        lastAudio_ = engine_.synthesize(voiceIdentifier_, wpm, toUtf8(text), markup);
    } else {
        engine_.play(voiceIdentifier_, wpm, toUtf8(text), markup, (flags & speak_flag::PurgeBeforeSpeak) != 0,
                     (flags & speak_flag::Async) != 0);
    }
}

}  // namespace qv::espeak
