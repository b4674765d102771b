// The speech voice on espeak-ng. Voice and rate belong to the object; the
// engine underneath is shared by all objects of the process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/platform/espeak/espeak_engine.h"
#include "main/platform/speech.h"

namespace qv::espeak {

class EspeakSpeech final : public Speech {
public:
    // Raises err::SpeechUnavailable when espeak-ng cannot start. Every object
    // of a process must ask for the same output and device.
    explicit EspeakSpeech(Output output = Output::Playback, std::string device = {});

    std::vector<VoiceInfo> voices() override;
    void selectVoice(const VoiceInfo& voice) override;
    void setRate(int rate) override;
    int rate() const override { return rate_; }
    // Playback output: as Speech::speak. Buffer output: synthesises at once
    // (Async and PurgeBeforeSpeak have nothing to do) into lastAudio().
    void speak(const std::u16string& text, int flags) override;

    // Buffer output: the mono 16-bit samples of the last speak().
    const std::vector<std::int16_t>& lastAudio() const { return lastAudio_; }
    int sampleRate() const { return engine_.sampleRate(); }

private:
    Engine& engine_;
    std::string voiceIdentifier_;
    int rate_ = 0;
    std::vector<std::int16_t> lastAudio_;
};

}  // namespace qv::espeak
