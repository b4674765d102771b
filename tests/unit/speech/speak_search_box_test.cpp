/*
 * Drives speakSearchBox against a FakeSpeech that logs every call in calls and every utterance,
 * with its text, flags, voice and rate, in spoken; a fresh fake holds the voices Alpha and Beta.
 * Each request lists the voices, selects the one at the index, then speaks. The Speak button stops
 * at the first failing step and returns the error page. F12 skips a failed listing or selection
 * and speaks with the previously selected voice, returning the page only when speaking itself
 * fails. A nullopt result means nothing is shown.
 */
#include "main/popup/speak_search_box.h"

#include <gtest/gtest.h>

#include "main/platform/fake/fake_speech.h"
#include "main/popup/speech_error_page.h"

namespace qv {
namespace {

using Calls = std::vector<std::string>;

class SpeakSearchBox : public ::testing::Test {
protected:
    // Both helpers pass kSpeakFlags and default the text to "word", differing only in the
    // requester.
    std::optional<std::u16string> button(int index, const std::u16string& text = u"word") {
        return speakSearchBox(speech, index, text, kSpeakFlags, SpeechRequester::SpeakButton);
    }
    std::optional<std::u16string> f12(int index, const std::u16string& text = u"word") {
        return speakSearchBox(speech, index, text, kSpeakFlags, SpeechRequester::F12Key);
    }

    fake::FakeSpeech speech;
};

// Each requester gets a fresh fake so that its call log starts empty. kSpeakFlags reaches the
// service unchanged as 11.
TEST_F(SpeakSearchBox, SelectsTheIndexedVoiceThenSpeaksWithFlags11) {
    for (auto requester : {SpeechRequester::SpeakButton, SpeechRequester::F12Key}) {
        fake::FakeSpeech fresh;
        EXPECT_EQ(speakSearchBox(fresh, 1, u"house", kSpeakFlags, requester), std::nullopt);
        EXPECT_EQ(fresh.calls, (Calls{"voices", "select:Beta", "speak"}));
        ASSERT_EQ(fresh.spoken.size(), 1u);
        EXPECT_EQ(fresh.spoken[0].text, u"house");
        EXPECT_EQ(fresh.spoken[0].flags, 11);
        EXPECT_EQ(fresh.spoken[0].voice, u"Beta");
    }
}

// The voice list is read on every request: Gamma, added after two requests, makes index 2 valid on
// the third.
TEST_F(SpeakSearchBox, SelectsTheVoiceAnewForEveryRequest) {
    button(1);
    f12(0);
    speech.installed.push_back({u"Gamma", u"Gamma (fr)", u"fr"});  // e.g. Engine changed to a new voice
    button(2);
    ASSERT_EQ(speech.spoken.size(), 3u);
    EXPECT_EQ(speech.spoken[0].voice, u"Beta");
    EXPECT_EQ(speech.spoken[1].voice, u"Alpha");
    EXPECT_EQ(speech.spoken[2].voice, u"Gamma");
}

TEST_F(SpeakSearchBox, SpeakingLeavesTheRateAlone) {
    speech.setRate(-4);
    // The log is cleared after setRate, so the expected sequence proves that speak requests never
    // touch the rate, while the fake still records -4.
    speech.calls.clear();
    button(0);
    f12(1);
    EXPECT_EQ(speech.calls, (Calls{"voices", "select:Alpha", "speak", "voices", "select:Beta", "speak"}));
    EXPECT_EQ(speech.spoken.back().rate, -4);
}

// Markup characters, entities and quotes must reach speak verbatim, with no escaping added.
TEST_F(SpeakSearchBox, TextGoesToTheServiceAsMarkupUnescaped) {
    const std::u16string texts[] = {u"a < b", u"<b>bold</b> & co", u"x &lt; y", u"\"quoted\""};
    for (const auto& text : texts) {
        speech.spoken.clear();
        EXPECT_EQ(button(0, text), std::nullopt);
        ASSERT_EQ(speech.spoken.size(), 1u);
        EXPECT_EQ(speech.spoken[0].text, text);
        EXPECT_EQ(speech.spoken[0].flags, 11);
    }
}

TEST_F(SpeakSearchBox, EmptyTextIsSpokenAndIsNoError) {
    EXPECT_EQ(button(0, u""), std::nullopt);
    EXPECT_EQ(f12(0, u""), std::nullopt);
    ASSERT_EQ(speech.spoken.size(), 2u);
    EXPECT_EQ(speech.spoken[0].text, u"");
    EXPECT_EQ(speech.spoken[1].text, u"");
}

// configure makes one step of a fresh fake fail. The two call lists hold the expected logs for
// each requester.
struct FailureCase {
    const char* what;
    int index;
    void (*configure)(fake::FakeSpeech&);
    Calls buttonCalls;  // the button stops at the failing step
    Calls f12Calls;     // F12 skips it and goes on
    bool f12Speaks;
};

// Index 2 equals the count of the two voices, so it is already out of range. When there is no
// valid voice, F12's log skips select. Only the audio-device case leaves F12 with nothing spoken.
const FailureCase kFailures[] = {
    {"index = number of voices", 2, [](fake::FakeSpeech&) {},
     {"voices"}, {"voices", "speak"}, true},
    {"negative index", -1, [](fake::FakeSpeech&) {},
     {"voices"}, {"voices", "speak"}, true},
    {"voice list fails", 0, [](fake::FakeSpeech& s) { s.failVoices = true; },
     {"voices"}, {"voices", "speak"}, true},
    {"voice cannot be selected", 1, [](fake::FakeSpeech& s) { s.failSelect = {u"Beta"}; },
     {"voices", "select:Beta"}, {"voices", "select:Beta", "speak"}, true},
    {"no audio device", 0, [](fake::FakeSpeech& s) { s.failSpeak = true; },
     {"voices", "select:Alpha", "speak"}, {"voices", "select:Alpha", "speak"}, false},
};

TEST_F(SpeakSearchBox, ButtonShowsTheErrorPageOnAnyFailure) {
    for (const auto& c : kFailures) {
        fake::FakeSpeech failing;
        c.configure(failing);
        EXPECT_EQ(speakSearchBox(failing, c.index, u"word", kSpeakFlags, SpeechRequester::SpeakButton),
                  speechErrorPage())
            << c.what;
        EXPECT_EQ(failing.calls, c.buttonCalls) << c.what;
        EXPECT_TRUE(failing.spoken.empty()) << c.what;
    }
}

TEST_F(SpeakSearchBox, F12SkipsFailingStepsAndTellsOnlyWhenNothingWasSpoken) {
    for (const auto& c : kFailures) {
        fake::FakeSpeech failing;
        c.configure(failing);
        // F12 must return nullopt exactly when it managed to speak.
        const std::optional<std::u16string> expected =
            c.f12Speaks ? std::nullopt : std::optional<std::u16string>(speechErrorPage());
        EXPECT_EQ(speakSearchBox(failing, c.index, u"word", kSpeakFlags, SpeechRequester::F12Key), expected)
            << c.what;
        EXPECT_EQ(failing.calls, c.f12Calls) << c.what;
        EXPECT_EQ(failing.spoken.size(), c.f12Speaks ? 1u : 0u) << c.what;
    }
}

TEST_F(SpeakSearchBox, IndexOutsideTheListButtonFailsF12SpeaksWithThePreviousVoice) {
    // Two voices installed, Engine 2.
    ASSERT_EQ(speech.installed.size(), 2u);
    // Beta is selected first. The failing button at index 2 adds nothing to spoken, so spoken[1]
    // is the F12 utterance, still in Beta.
    button(1);                                     // Beta in use
    EXPECT_EQ(button(2), speechErrorPage());
    EXPECT_EQ(f12(2, u"again"), std::nullopt);
    ASSERT_EQ(speech.spoken.size(), 2u);
    EXPECT_EQ(speech.spoken[1].text, u"again");
    EXPECT_EQ(speech.spoken[1].voice, u"Beta");
}

TEST_F(SpeakSearchBox, F12WithAnUnselectableVoiceKeepsThePreviousOne) {
    f12(1);
    // Alpha's selection is made to fail after Beta has spoken, so F12 at index 0 keeps Beta.
    speech.failSelect = {u"Alpha"};
    f12(0);
    ASSERT_EQ(speech.spoken.size(), 2u);
    EXPECT_EQ(speech.spoken[1].voice, u"Beta");
}

}  // namespace
}  // namespace qv
