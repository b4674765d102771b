// espeak-ng synthesising into a buffer: what reaches the loudspeaker without
// needing one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "main/platform/espeak/espeak_speech.h"
#include "main/popup/speak_search_box.h"
#include "main/popup/speech_error_page.h"

namespace qv::espeak {
namespace {

// Every test gets its own EspeakSpeech in Output::Buffer mode, so it reads the synthesized samples
// through lastAudio and sampleRate with no sound device. The tests treat lastAudio as the samples
// of the most recent speak call.
class EspeakBuffer : public ::testing::Test {
protected:
    EspeakBuffer() : speech(Output::Buffer) {}

    // Seconds of audio for text, with the given flags.
    double seconds(const std::u16string& text, int flags = 0) {
        speech.speak(text, flags);
        return static_cast<double>(speech.lastAudio().size()) / speech.sampleRate();
    }
    // Selects the first listed voice whose language equals the tag exactly, then returns at once.
    // FAIL only runs when no voice matches; it records a fatal failure and returns from this
    // helper, not from the calling test.
    void selectLanguage(const std::u16string& language) {
        for (const VoiceInfo& v : speech.voices())
            if (v.language == language) return speech.selectVoice(v);
        FAIL() << "no voice for the language";
    }

    EspeakSpeech speech;
};

// espeak varies its voicing a little from one utterance to the next, so the
// same text and voice give lengths within a few percent, not the
// same samples.
::testing::AssertionResult aboutAsLong(std::size_t a, std::size_t b, double tolerance = 0.03) {
    // Passes when a/b lies strictly between 1 - tolerance and 1 + tolerance. At the default 3%,
    // 1020 against 1000 passes and 1030 against 1000 fails. A b of 0 gives an infinite or NaN
    // ratio, which fails both comparisons.
    const double ratio = static_cast<double>(a) / static_cast<double>(b);
    if (ratio > 1.0 - tolerance && ratio < 1.0 + tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " samples";
}

// Returns the largest absolute sample value. Each sample is widened to int before std::abs, so
// -32768 counts as 32768.
int peak(const std::vector<std::int16_t>& samples) {
    int result = 0;
    for (std::int16_t s : samples) result = std::max(result, std::abs(static_cast<int>(s)));
    return result;
}

// Two calls to voices must give the same names in the same order, and englishVoiceIndex over the
// installed list must land on the en-gb voice.
TEST_F(EspeakBuffer, ListsInstalledVoicesWithDescriptionsInAStableOrder) {
    const std::vector<VoiceInfo> all = speech.voices();
    ASSERT_GT(all.size(), 10u);  // espeak-ng-data brings many languages
    std::set<std::u16string> names;
    for (const VoiceInfo& v : all) {
        EXPECT_TRUE(names.insert(v.name).second) << "name twice";
        EXPECT_FALSE(v.language.empty());
        EXPECT_EQ(v.description, v.name + u" (" + v.language + u")");
    }
    const std::vector<VoiceInfo> again = speech.voices();
    ASSERT_EQ(again.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(again[i].name, all[i].name);
    const int english = englishVoiceIndex(all);
    ASSERT_GE(english, 0);
    EXPECT_EQ(all[static_cast<std::size_t>(english)].language, u"en-gb");
}

TEST_F(EspeakBuffer, AWordGivesAudibleSpeech) {
    const double length = seconds(u"hello");
    EXPECT_GT(length, 0.2);
    EXPECT_LT(length, 2.0);
    EXPECT_GT(peak(speech.lastAudio()), 2000);
}

TEST_F(EspeakBuffer, EmptyTextIsNoError) {
    EXPECT_NO_THROW(speech.speak(u"", kSpeakFlags));
    // sampleRate / 10 is integer division, so empty text must yield under a tenth of a second of
    // samples.
    EXPECT_LT(speech.lastAudio().size(), static_cast<std::size_t>(speech.sampleRate() / 10));
}

TEST_F(EspeakBuffer, FasterRateGivesShorterAudio) {
    const std::u16string sentence = u"the quick brown fox jumps over the lazy dog";
    // Starting far above any real length lets the first rate pass. Every later step must be
    // strictly shorter than the one before it.
    double previous = 1e9;
    for (int rate : {-10, -5, 0, 5, 10}) {
        speech.setRate(rate);
        const double length = seconds(sentence);
        EXPECT_LT(length, previous) << "rate " << rate;
        previous = length;
    }
    speech.setRate(0);
    const double normal = seconds(sentence);
    speech.setRate(10);
    // Beyond the strict ordering, rate 10 must take under 60% of the normal length; wordsPerMinute
    // maps 0 to 175 and 10 to 450.
    EXPECT_LT(seconds(sentence), 0.6 * normal);
}

TEST_F(EspeakBuffer, RatesBeyondTheScaleActAsItsEnds) {
    speech.setRate(10);
    // The comma operator runs speak before the size is read, giving the length at the top of the
    // scale.
    const std::size_t fastest = (speech.speak(u"good morning", 0), speech.lastAudio().size());
    speech.setRate(25);
    EXPECT_EQ(speech.rate(), 10);
    speech.speak(u"good morning", 0);
    EXPECT_TRUE(aboutAsLong(speech.lastAudio().size(), fastest));
    speech.setRate(-300);
    EXPECT_EQ(speech.rate(), -10);
}

TEST_F(EspeakBuffer, EachVoiceObjectKeepsItsOwnRate) {
    speech.setRate(0);
    speech.speak(u"good morning everybody", 0);
    const std::size_t normal = speech.lastAudio().size();
    // A second Buffer object alongside the first is accepted. Its length must differ from the
    // normal one by at least 30%, and speaking again through speech then shows that other's
    // setRate left speech's rate alone.
    EspeakSpeech other(Output::Buffer);
    other.setRate(10);
    other.speak(u"good morning everybody", 0);
    ASSERT_FALSE(aboutAsLong(other.lastAudio().size(), normal, 0.3));
    speech.speak(u"good morning everybody", 0);
    EXPECT_TRUE(aboutAsLong(speech.lastAudio().size(), normal));
}

TEST_F(EspeakBuffer, MarkupIsInterpretedNotSpoken) {
    // A break element adds its pause; read aloud it would add words.
    const double plain = seconds(u"hello world");
    // With kSpeakFlags the break element adds about two seconds, with 0.4 allowed either way.
    const double withBreak = seconds(u"hello<break time=\"2s\"/>world", kSpeakFlags);
    EXPECT_NEAR(withBreak - plain, 2.0, 0.4);

    // Tags are not read: wrapped in <speak> the word stays short...
    const double word = seconds(u"hello");
    EXPECT_LT(seconds(u"<speak>hello</speak>", kSpeakFlags), 2.0 * word);
    // ...while the same text taken as plain text reads the tag names too.
    EXPECT_GT(seconds(u"<speak>hello</speak>", 0), 3.0 * word);

    // Character references stand for their character.
    const double lessThan = seconds(u"a < b", 0);
    // Under markup flags the character reference speaks like the bare sign, within 10%. As plain
    // text its letters are read out, making it over half as long again.
    EXPECT_NEAR(seconds(u"a &lt; b", kSpeakFlags), lessThan, 0.1 * lessThan);
    EXPECT_GT(seconds(u"a &lt; b", 0), 1.5 * lessThan);
}

TEST_F(EspeakBuffer, BareLessThanSignInMarkupIsSpokenNotRejected) {
    EXPECT_NO_THROW(speech.speak(u"a < b", kSpeakFlags));
    EXPECT_GT(peak(speech.lastAudio()), 2000);
}

TEST_F(EspeakBuffer, TheSelectedVoiceSpeaks) {
    // German says "information" in five syllables, English in four.
    selectLanguage(u"en-gb");
    speech.speak(u"information", 0);
    const std::size_t english = speech.lastAudio().size();
    selectLanguage(u"de");
    speech.speak(u"information", 0);
    // With an 8% tolerance the German length must fall outside it, while the repeated English one
    // must stay within the default 3%.
    EXPECT_FALSE(aboutAsLong(speech.lastAudio().size(), english, 0.08));
    selectLanguage(u"en-gb");
    speech.speak(u"information", 0);
    EXPECT_TRUE(aboutAsLong(speech.lastAudio().size(), english));
}

TEST_F(EspeakBuffer, UnknownVoiceCannotBeSelected) {
    try {
        // VoiceInfo is built as name, empty description, language; no installed voice has this
        // name.
        speech.selectVoice({u"No Such Voice", u"", u"xx"});
        FAIL() << "selected";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::UnknownVoice);
    }
}

TEST_F(EspeakBuffer, IndexOutsideTheVoiceListFails) {
    const int count = static_cast<int>(speech.voices().size());
    EXPECT_THROW(voiceAt(speech, count), Error);
    EXPECT_EQ(voiceAt(speech, count - 1).name, speech.voices().back().name);

    // Speak button: the error page. F12: the voice in use before speaks.
    selectLanguage(u"en-gb");
    speech.speak(u"information", kSpeakFlags);
    const std::size_t english = speech.lastAudio().size();
    selectLanguage(u"de");
    speech.speak(u"information", kSpeakFlags);
    const std::size_t german = speech.lastAudio().size();
    ASSERT_FALSE(aboutAsLong(german, english, 0.08));
    // Speaking empty text leaves a near-empty buffer, so the check below sees only what the button
    // produced.
    speech.speak(u"", kSpeakFlags);
    EXPECT_EQ(speakSearchBox(speech, count, u"information", kSpeakFlags, SpeechRequester::SpeakButton),
              speechErrorPage());
    EXPECT_LT(speech.lastAudio().size(), english / 4);  // nothing spoken
    // The same out-of-range index through F12 returns no page and speaks with German, the voice
    // selected last.
    EXPECT_EQ(speakSearchBox(speech, count, u"information", kSpeakFlags, SpeechRequester::F12Key), std::nullopt);
    EXPECT_TRUE(aboutAsLong(speech.lastAudio().size(), german));
}

}  // namespace
}  // namespace qv::espeak
