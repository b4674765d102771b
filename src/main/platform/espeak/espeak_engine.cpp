/*
 * Wraps espeak-ng's global state in one Engine, built under a mutex by instance() and terminated
 * by its destructor. The constructor loads the data, sets up the output, reads the sample rate and
 * collects the voice list. play() and synthesize() each lock the engine's own mutex, apply the
 * voice and rate, then pass the text to synth(). In buffer mode espeak_Synth runs synchronously
 * and collectSamples appends the samples to the vector given as user data. In playback mode the
 * user data is null, so the callback stores nothing.
 */
#include "main/platform/espeak/espeak_engine.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <memory>

#include "common/text.h"
#include "main/platform/espeak/audio_output.h"

namespace qv::espeak {
namespace {

[[noreturn]] void raiseUnavailable(const std::string& what, espeak_ng_STATUS status) {
    char message[512] = {};
    // The library's message is cut to the 512-byte buffer, whose zero fill keeps it terminated.
    espeak_ng_GetStatusCodeMessage(status, message, sizeof message);
    raise(err::SpeechUnavailable, fromUtf8("Speech engine espeak-ng: " + what + ": " + message));
}

// Receives the samples of the buffer output; user data is the target vector.
// The playback output calls it too (for events only), with no user data.
int collectSamples(short* samples, int count, espeak_EVENT* events) {
    // User data reaches the callback only through the event list, so a null events pointer means
    // there is nowhere to store samples.
    auto* target = events != nullptr ? static_cast<std::vector<std::int16_t>*>(events->user_data) : nullptr;
    if (target != nullptr && samples != nullptr && count > 0) target->insert(target->end(), samples, samples + count);
    return 0;  // go on synthesising
}

// Voice description for lists: "English (America) (en-us)".
VoiceInfo describe(const espeak_VOICE& voice) {
    VoiceInfo info;
    info.name = fromUtf8(voice.name != nullptr ? voice.name : "");
    // languages: priority byte, name, zero byte, ...; the first name is the main one.
    if (voice.languages != nullptr && voice.languages[0] != 0) info.language = fromUtf8(voice.languages + 1);
    // For example, name "English (America)" and language "en-us" give "English (America) (en-us)";
    // with no language the description is the name alone.
    info.description = info.language.empty() ? info.name : info.name + u" (" + info.language + u")";
    return info;
}

// The single engine and its guard; once created, the engine lasts until static destruction, when
// its destructor calls espeak_ng_Terminate.
std::mutex instanceMutex;
std::unique_ptr<Engine> theEngine;

}  // namespace

Engine& Engine::instance(Output output, const std::string& device) {
    std::lock_guard lock(instanceMutex);
    if (!theEngine) {
        theEngine.reset(new Engine(output, device));
    } else if (theEngine->output_ != output || theEngine->device_ != device) {
        raise(err::SpeechUnavailable, u"Speech engine espeak-ng already runs with another audio output");
    }
    return *theEngine;
}

Engine::Engine(Output output, std::string device) : output_(output), device_(std::move(device)) {
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    // The error context is discarded either way; only the status is reported.
    espeak_ng_ClearErrorContext(&context);
    if (status != ENS_OK) raiseUnavailable("cannot load its data", status);

    // Synchronous mode makes espeak_Synth return only after every sample has gone through
    // collectSamples, which synthesize() relies on.
    const auto mode = output_ == Output::Playback ? ENOUTPUT_MODE_SPEAK_AUDIO : ENOUTPUT_MODE_SYNCHRONOUS;
    status = espeak_ng_InitializeOutput(mode, 0, device_.empty() ? nullptr : device_.c_str());
    if (status != ENS_OK) {
        // The constructor is about to throw, so the destructor will not run; the initialisation is
        // undone here instead.
        espeak_ng_Terminate();
        raiseUnavailable("cannot set up its output", status);
    }
    // The sample rate is read only after the output is set up.
    sampleRate_ = espeak_ng_GetSampleRate();
    espeak_SetSynthCallback(collectSamples);

    const espeak_VOICE** listed = espeak_ListVoices(nullptr);
    for (std::size_t i = 0; listed != nullptr && listed[i] != nullptr; ++i) {
        const espeak_VOICE& voice = *listed[i];
        // A voice with no identifier becomes "" and is skipped below.
        const std::string identifier = voice.identifier != nullptr ? voice.identifier : "";
        // MBROLA voices need a separate synthesiser and its voice files.
        if (identifier.empty() || identifier.starts_with("mb/")) continue;
        voices_.push_back({identifier, describe(voice)});
    }
}

Engine::~Engine() { espeak_ng_Terminate(); }

void Engine::applyVoiceAndRate(const std::string& voiceIdentifier, int wordsPerMinute) {
    // The rate is set only after the voice has loaded.
    if (espeak_SetVoiceByName(voiceIdentifier.c_str()) != EE_OK)
        raise(err::UnknownVoice, u"Speech voice cannot be loaded: " + fromUtf8(voiceIdentifier));
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
}

void Engine::synth(const std::string& utf8Text, bool markup, void* userData) {
    const unsigned flags = espeakCHARS_UTF8 | (markup ? espeakSSML : 0u);
    const espeak_ERROR result =
        espeak_Synth(utf8Text.c_str(), utf8Text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, userData);
    if (result != EE_OK) raise(err::SpeechUnavailable, u"Speech engine espeak-ng did not accept the text");
}

void Engine::play(const std::string& voiceIdentifier, int wordsPerMinute, const std::string& utf8Text, bool markup,
                  bool purge, bool async) {
    std::lock_guard lock(mutex_);
    if (output_ != Output::Playback) raise(err::SpeechUnavailable, u"Speech engine espeak-ng has no audio output");
    // The voice is switched at once, not queued: let running speech end
    // (or cut it off) before the switch.
    if (purge) {
        espeak_Cancel();
    } else {
        espeak_Synchronize();
    }
    // The device is probed only after earlier speech has been cancelled or has ended, so a device
    // freed by that speech is not reported as missing.
    if (auto problem = audioOutputProblem(device_, sampleRate_)) raise(err::NoAudioDevice, *problem);
    applyVoiceAndRate(voiceIdentifier, wordsPerMinute);
    // Null user data: in playback mode the callback collects no samples.
    synth(utf8Text, markup, nullptr);
    // Without async, the call returns only after the speech has been played.
    if (!async) espeak_Synchronize();
}

std::vector<std::int16_t> Engine::synthesize(const std::string& voiceIdentifier, int wordsPerMinute,
                                             const std::string& utf8Text, bool markup) {
    std::lock_guard lock(mutex_);
    if (output_ != Output::Buffer) raise(err::SpeechUnavailable, u"Speech engine espeak-ng plays its audio itself");
    applyVoiceAndRate(voiceIdentifier, wordsPerMinute);
    std::vector<std::int16_t> samples;
    // The samples are complete when synth returns, because buffer output is synchronous.
    synth(utf8Text, markup, &samples);
    return samples;
}

}  // namespace qv::espeak
