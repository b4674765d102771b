// espeak-ng's playback output on ALSA's "null" device, which accepts audio
// and discards it: the asynchronous path with its own thread runs for real.
#include <gtest/gtest.h>

#include "main/platform/espeak/audio_output.h"
#include "main/platform/espeak/espeak_speech.h"

namespace qv::espeak {
namespace {

const std::string kNullDevice = "null";

TEST(EspeakNullDevice, IsUsable) { EXPECT_EQ(audioOutputProblem(kNullDevice, 22050), std::nullopt); }

TEST(EspeakNullDevice, AcceptsAsynchronousPurgingAndWaitingRequests) {
    EspeakSpeech speech(Output::Playback, kNullDevice);
    speech.setRate(5);
    // A second request right after the first cuts it off.
    EXPECT_NO_THROW(speech.speak(u"the quick brown fox jumps over the lazy dog", kSpeakFlags));
    EXPECT_NO_THROW(speech.speak(u"a < b <break time=\"1s\"/> c", kSpeakFlags));
    // Without purge it waits for running speech, without async for its own end.
    EXPECT_NO_THROW(speech.speak(u"good morning", speak_flag::Async));
    EXPECT_NO_THROW(speech.speak(u"hello", 0));
    EXPECT_NO_THROW(speech.speak(u"", kSpeakFlags));
}

TEST(EspeakNullDevice, VoicesOfSeveralObjectsTakeTurns) {
    EspeakSpeech popup(Output::Playback, kNullDevice);
    EspeakSpeech dialog(Output::Playback, kNullDevice);
    const auto all = dialog.voices();
    ASSERT_GE(all.size(), 2u);
    popup.selectVoice(all[1]);
    dialog.selectVoice(all[0]);
    EXPECT_NO_THROW(popup.speak(u"one", kSpeakFlags));
    EXPECT_NO_THROW(dialog.speak(u"two", kSpeakFlags));
    EXPECT_NO_THROW(popup.speak(u"three", speak_flag::PurgeBeforeSpeak));
}

}  // namespace
}  // namespace qv::espeak
