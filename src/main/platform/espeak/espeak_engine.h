// The process-wide espeak-ng instance. espeak-ng keeps its state in globals,
// so there is exactly one engine, initialised on first use with the audio
// output chosen then, and every call into espeak-ng goes through it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "main/platform/speech.h"

namespace qv::espeak {

enum class Output {
    Playback,  // asynchronous, to the sound server (or ALSA)
    Buffer,    // synchronous, samples handed back to the caller
};

struct EngineVoice {
    std::string identifier;  // espeak's voice file, e.g. "gmw/en-US"
    VoiceInfo info;
};

class Engine {
public:
    // The engine; the first call initialises it with this output (device ""
    // is the default one). Raises err::SpeechUnavailable when espeak-ng or
    // its data is missing, or when the engine already runs with another
    // output or device.
    static Engine& instance(Output output, const std::string& device = {});

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // Installed voices in espeak's order; read once at initialisation.
    const std::vector<EngineVoice>& voices() const { return voices_; }
    int sampleRate() const { return sampleRate_; }
    Output output() const { return output_; }

    // Playback output: speaks utf8Text with the voice and words per minute.
    // purge cuts off speech still running; without async the call waits for
    // the end. Raises err::NoAudioDevice when nothing can play the audio.
    void play(const std::string& voiceIdentifier, int wordsPerMinute, const std::string& utf8Text,
              bool markup, bool purge, bool async);

    // Buffer output: the 16-bit mono samples of utf8Text.
    std::vector<std::int16_t> synthesize(const std::string& voiceIdentifier, int wordsPerMinute,
                                         const std::string& utf8Text, bool markup);

private:
    Engine(Output output, std::string device);
    void applyVoiceAndRate(const std::string& voiceIdentifier, int wordsPerMinute);
    void synth(const std::string& utf8Text, bool markup, void* userData);

    Output output_;
    std::string device_;
    int sampleRate_ = 0;
    std::vector<EngineVoice> voices_;
    std::mutex mutex_;
};

}  // namespace qv::espeak
