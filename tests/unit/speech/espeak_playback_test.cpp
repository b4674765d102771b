// espeak-ng's playback output when nothing can play the audio: espeak-ng
// itself would drop the audio silently; the caller must get an error.
#include <gtest/gtest.h>

#include "main/platform/espeak/audio_output.h"
#include "main/platform/espeak/espeak_speech.h"

namespace qv::espeak {
namespace {

// No sound server sink and no ALSA device has this name.
const std::string kMissingDevice = "quorvane-no-such-audio-device";

TEST(EspeakPlayback, MissingDeviceIsReported) {
    const auto problem = audioOutputProblem(kMissingDevice, 22050);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(u"No audio output"), std::u16string::npos);
}

TEST(EspeakPlayback, SpeakingWithoutADeviceRaisesNoAudioDevice) {
    EspeakSpeech speech(Output::Playback, kMissingDevice);
    for (int flags : {kSpeakFlags, 0}) {
        try {
            speech.speak(u"hello", flags);
            FAIL() << "spoke without a device, flags " << flags;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::NoAudioDevice);
            EXPECT_NE(e.description().find(u"No audio output"), std::u16string::npos);
        }
    }
}

TEST(EspeakPlayback, ListsVoicesWithoutADevice) {
    EspeakSpeech speech(Output::Playback, kMissingDevice);
    EXPECT_FALSE(speech.voices().empty());
    EXPECT_NO_THROW(speech.selectVoice(speech.voices().front()));
}

TEST(EspeakPlayback, OneEngineOutputPerProcess) {
    EspeakSpeech first(Output::Playback, kMissingDevice);
    try {
        EspeakSpeech buffer(Output::Buffer);
        FAIL() << "a second output was set up";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::SpeechUnavailable);
    }
}

}  // namespace
}  // namespace qv::espeak
