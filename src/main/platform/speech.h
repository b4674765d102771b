// The speech voice of the pop-up: installed voices, the voice to speak with,
// the speaking rate, and speaking a text.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"

namespace qv {

struct VoiceInfo {
    std::u16string name;         // unique within the list; selects the voice
    std::u16string description;  // what the Options dialog shows
    std::u16string language;     // e.g. "en-gb"
};

// Flags of speak(); they add up.
namespace speak_flag {
inline constexpr int Async = 1;              // return at once, speech goes on
inline constexpr int PurgeBeforeSpeak = 2;   // cut off speech still running
inline constexpr int IsMarkup = 8;           // the text is SSML markup
}  // namespace speak_flag

// What the pop-up passes with every request: asynchronous, purge, markup.
inline constexpr int kSpeakFlags = speak_flag::Async | speak_flag::PurgeBeforeSpeak | speak_flag::IsMarkup;

// Error numbers of the speech service (object-defined range).
namespace err {
inline constexpr std::int32_t SpeechUnavailable = ObjectDefined + 0x5001;  // engine or its data missing
inline constexpr std::int32_t NoAudioDevice = ObjectDefined + 0x5002;      // nothing to play the audio on
inline constexpr std::int32_t UnknownVoice = ObjectDefined + 0x5003;       // voice not in the list / not loadable
}  // namespace err

// One voice object. Each object keeps its own voice and rate; they are used
// by its own speak() calls only.
class Speech {
public:
    virtual ~Speech() = default;

    // All installed voices, in the same order on every call.
    virtual std::vector<VoiceInfo> voices() = 0;
    // Speak with this voice from now on. Raises err::UnknownVoice.
    virtual void selectVoice(const VoiceInfo& voice) = 0;
    // Rate on the scale -10 (slowest) .. 10 (fastest), 0 normal; values
    // beyond the scale are taken as its ends.
    virtual void setRate(int rate) = 0;
    virtual int rate() const = 0;
    // Speaks text with speak_flag values. Raises err::NoAudioDevice when the
    // audio cannot be played, err::UnknownVoice when the voice cannot load.
    virtual void speak(const std::u16string& text, int flags) = 0;
};

// The entry at a 0-based index of voices(); error 5 (invalid argument)
// when the index is outside the list.
inline VoiceInfo voiceAt(Speech& speech, int index) {
    std::vector<VoiceInfo> all = speech.voices();
    if (index < 0 || static_cast<std::size_t>(index) >= all.size()) raise(err::InvalidCall);
    return std::move(all[static_cast<std::size_t>(index)]);
}

// Index of the voice a new installation starts with: the first voice for
// British English ("en-gb" or "en"), else the first English voice, else the
// first voice; -1 for an empty list.
inline int englishVoiceIndex(const std::vector<VoiceInfo>& all) {
    auto find = [&](auto matches) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (matches(all[i].language)) return static_cast<int>(i);
        return -1;
    };
    int index = find([](const std::u16string& l) { return l == u"en-gb" || l == u"en"; });
    if (index < 0) index = find([](const std::u16string& l) { return l.starts_with(u"en-"); });
    if (index < 0 && !all.empty()) index = 0;
    return index;
}

}  // namespace qv
