// Test double of the speech voice: configurable voices and failures, and a
// record of every call and of what was spoken with which voice and rate.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "main/platform/speech.h"

namespace qv::fake {

class FakeSpeech : public Speech {
public:
    struct Spoken {
        std::u16string text;
        int flags;
        std::u16string voice;  // name of the voice in use
        int rate;
    };

    // Configuration.
    std::vector<VoiceInfo> installed{{u"Alpha", u"Alpha (en-gb)", u"en-gb"}, {u"Beta", u"Beta (de)", u"de"}};
    bool failVoices = false;                 // voices() raises
    std::vector<std::u16string> failSelect;  // selectVoice() raises for these names
    bool failSpeak = false;                  // speak() raises, like a missing audio device

    // Record.
    std::vector<std::string> calls;  // "voices", "select:<name>", "rate:<n>", "speak"
    std::vector<Spoken> spoken;
    std::u16string currentVoice = u"Alpha";

    std::vector<VoiceInfo> voices() override {
        calls.push_back("voices");
        if (failVoices) raise(err::SpeechUnavailable, u"voices failed");
        return installed;
    }

    void selectVoice(const VoiceInfo& voice) override {
        calls.push_back("select:" + ascii(voice.name));
        const bool listed = std::any_of(installed.begin(), installed.end(),
                                        [&](const VoiceInfo& v) { return v.name == voice.name; });
        if (!listed || std::find(failSelect.begin(), failSelect.end(), voice.name) != failSelect.end())
            raise(err::UnknownVoice, u"cannot select " + voice.name);
        currentVoice = voice.name;
    }

    void setRate(int rate) override {
        calls.push_back("rate:" + std::to_string(rate));
        rate_ = rate;
    }
    int rate() const override { return rate_; }

    void speak(const std::u16string& text, int flags) override {
        calls.push_back("speak");
        if (failSpeak) raise(err::NoAudioDevice, u"no audio device");
        spoken.push_back({text, flags, currentVoice, rate_});
    }

private:
    static std::string ascii(const std::u16string& text) { return std::string(text.begin(), text.end()); }

    int rate_ = 0;
};

}  // namespace qv::fake
