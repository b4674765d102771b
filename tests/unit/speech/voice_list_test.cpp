/*
 * Covers englishVoiceIndex, which prefers an en-gb voice, then another English one, then index 0,
 * and returns -1 for an empty list. It also covers voiceAt, which returns the listed voice at an
 * index and throws Error with err::InvalidCall for any index outside the list.
 */
#include <gtest/gtest.h>

#include "main/platform/fake/fake_speech.h"
#include "main/platform/speech.h"

namespace qv {
namespace {

// Names each test voice "v-" plus its language, with an empty description, so only the language
// matters.
VoiceInfo voice(std::u16string language) { return {u"v-" + language, u"", std::move(language)}; }

struct EnglishCase {
    const char* what;
    std::vector<VoiceInfo> voices;
    int expected;
};

TEST(EnglishVoiceIndex, PrefersBritishThenAnyEnglishThenTheFirst) {
    const EnglishCase cases[] = {
        {"empty list", {}, -1},
        {"en-gb after en-us", {voice(u"de"), voice(u"en-us"), voice(u"en-gb")}, 2},
        {"plain en", {voice(u"fr"), voice(u"en")}, 1},
        {"only en-us", {voice(u"de"), voice(u"en-us")}, 1},
        {"no English", {voice(u"de"), voice(u"fr")}, 0},
        {"\"eng\" is not English", {voice(u"de"), voice(u"eng")}, 0},
    };
    // Plain en and en-us count as English, eng does not.
    for (const auto& c : cases) EXPECT_EQ(englishVoiceIndex(c.voices), c.expected) << c.what;
}

TEST(VoiceAt, ReturnsTheEntryAtTheIndex) {
    fake::FakeSpeech speech;
    EXPECT_EQ(voiceAt(speech, 0).name, u"Alpha");
    EXPECT_EQ(voiceAt(speech, 1).name, u"Beta");
}

TEST(VoiceAt, IndexOutsideTheListIsAnInvalidArgument) {
    fake::FakeSpeech speech;
    for (int index : {2, -1, 32767, -32768}) {
        try {
            voiceAt(speech, index);
            ADD_FAILURE() << "index " << index << " gave a voice";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::InvalidCall) << index;
        }
    }
}

}  // namespace
}  // namespace qv
