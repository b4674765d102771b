/*
 * Tests ReadSettings, which fills a SettingsState through a ConfigReader called with a section and
 * a key. Helpers build Config.ini text from a map of "Section/Key" names, so each case starts from
 * completeConfig and changes or removes a few keys, and readInto turns a raised qv::Error into its
 * number. The tests fix the order of reads, which stored words set codes and switches, and how
 * window locations become anchors. They also check that a bad Speed, Engine or location stops the
 * read, with earlier fields set and later ones untouched. The last tests read through
 * configFileReader, with no file and with one written by WriteConfigValue.
 */
#include "main/settings/read_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/text.h"
#include "main/settings/config_file.h"
#include "temp_folder.h"

namespace qv {
namespace {

using Values = std::map<std::u16string, std::u16string>;  // "Section/Key" -> value

// A Config.ini text holding values, one section per distinct section name.
std::u16string configText(const Values& values) {
    // std::map keeps sections and their keys sorted, so the text built from the same values is
    // always identical.
    std::map<std::u16string, std::u16string> sections;
    for (const auto& [name, value] : values) {
        auto slash = name.find(u'/');
        // A name without a slash would become both the section and the key, because npos + 1 wraps
        // to 0.
        sections[name.substr(0, slash)] += name.substr(slash + 1) + u"=" + value + u"\r\n";
    }
    std::u16string text;
    for (const auto& [section, lines] : sections) text += u"[" + section + u"]\r\n" + lines;
    return text;
}

// Valid values for every key ReadSettings needs; cases override some.
Values completeConfig() {
    // speed is stored in lower case while ReadSettings asks for Speed, so every read of this
    // config also depends on key names matching without case.
    return {{u"CaptureSettings/MouseSelection", u"1"}, {u"CaptureSettings/HookKey", u"Ctrl"},
            {u"CaptureSettings/HookMouse", u"Right"},  {u"General/AutoCloseWindow", u"1"},
            {u"General/TitleBarMode", u"1"},           {u"VoiceSettings/speed", u"-4"},
            {u"VoiceSettings/Engine", u"2"},           {u"General/Language", u"Deutsch"},
            {u"General/WindowLocationX", u"300"},      {u"General/WindowLocationY", u"130"},
            {u"General/WindowLocation", u"Manuel"}};
}

// Both helpers take the map by value, so completeConfig's result and callers' maps are never
// changed.
Values with(Values values, const Values& changes) {
    for (const auto& [k, v] : changes) values[k] = v;
    return values;
}

Values without(Values values, std::initializer_list<std::u16string> keys) {
    for (const auto& k : keys) values.erase(k);
    return values;
}

// Runs ReadSettings on the text; the error number it raised, if any.
std::optional<int> readInto(SettingsState& state, const Values& values) {
    try {
        ReadSettings(state, configTextReader(configText(values)));
    } catch (const Error& e) {
        return e.number();
    }
    return std::nullopt;
}

TEST(ReadSettings, ReadsEveryKeyOnceInOrderThenTheTriggerTextsAgain) {
    std::vector<std::u16string> reads;
    // The init-capture keeps the text reader inside the lambda, which logs each section and key
    // before passing the lookup on.
    ConfigReader recorder = [&, inner = configTextReader(configText(completeConfig()))](std::u16string_view s,
                                                                                        std::u16string_view k) {
        reads.push_back(std::u16string(s) + u"/" + std::u16string(k));
        return inner(s, k);
    };
    SettingsState state;
    ReadSettings(state, recorder);
    // Thirteen reads: each of the eleven keys once, then HookKey and HookMouse a second time.
    const std::vector<std::u16string> expected = {
        u"CaptureSettings/MouseSelection", u"CaptureSettings/HookKey",  u"CaptureSettings/HookMouse",
        u"General/AutoCloseWindow",        u"General/TitleBarMode",     u"VoiceSettings/Speed",
        u"VoiceSettings/Engine",           u"General/Language",         u"General/WindowLocationX",
        u"General/WindowLocationY",        u"General/WindowLocation",   u"CaptureSettings/HookKey",
        u"CaptureSettings/HookMouse"};
    EXPECT_EQ(reads, expected);

    SettingsState want;
    want.mouseSelection = 1;
    want.hookKey = kHookKeyCtrl;
    want.hookMouse = kHookMouseRight;
    want.autoClose = true;
    want.titleBarMode = true;
    want.voiceSpeed = -4;
    want.voiceIndex = 2;
    want.language = u"Deutsch";
    // The stored 300 and 130, each minus 30.
    want.anchorX = 270;
    want.anchorY = 100;
    // The stored "Manuel" gives fixed placement.
    want.fixedLocation = true;
    want.voiceRate = -4;
    want.hookKeyText = u"Ctrl";
    want.hookMouseText = u"Right";
    EXPECT_EQ(state, want);
}

// A state where every switch and code holds a value, to see what a read leaves alone.
SettingsState busyState() {
    SettingsState s;
    s.mouseSelection = 1;
    s.hookKey = kHookKeyShift;
    s.hookMouse = kHookMouseLeft;
    s.autoClose = true;
    s.titleBarMode = true;
    s.voiceSpeed = 5;
    s.voiceIndex = 1;
    s.language = u"Italiano";
    s.anchorX = 11;
    s.anchorY = 12;
    s.fixedLocation = true;
    s.voiceRate = 5;
    s.hookKeyText = u"Shift";
    s.hookMouseText = u"Left";
    return s;
}

// Each case reads twice from the same start: completeConfig gives the base, the changed values
// give the state, and the expected state is the base plus the case's edits. Only the difference
// caused by the changed keys is checked.
TEST(ReadSettings, StoredWordsCompareExactly) {
    struct Case {
        const char* what;
        Values changes;
        std::function<void(SettingsState&)> expect;  // applied to the state that reading completeConfig gives
        std::function<void(SettingsState&)> start = [](SettingsState&) {};  // applied to busyState before reading
    };
    // Words compare case-sensitively. An unmatched HookKey or HookMouse keeps the code the state
    // already had, while the text field takes the stored word; the switches take 0 and 1, and the
    // other values tried leave them as they were.
    const Case cases[] = {
        {"Shift and Left", {{u"CaptureSettings/HookKey", u"Shift"}, {u"CaptureSettings/HookMouse", u"Left"}},
         [](SettingsState& s) { s.hookKey = kHookKeyShift, s.hookKeyText = u"Shift", s.hookMouse = kHookMouseLeft, s.hookMouseText = u"Left"; }},
        {"Alt", {{u"CaptureSettings/HookKey", u"Alt"}},
         [](SettingsState& s) { s.hookKey = kHookKeyAlt, s.hookKeyText = u"Alt"; }},
        {"lower-case ctrl keeps the code, the text is taken as stored", {{u"CaptureSettings/HookKey", u"ctrl"}},
         [](SettingsState& s) { s.hookKey = kHookKeyShift, s.hookKeyText = u"ctrl"; }},
        {"RIGHT keeps the button", {{u"CaptureSettings/HookMouse", u"RIGHT"}},
         [](SettingsState& s) { s.hookMouse = kHookMouseLeft, s.hookMouseText = u"RIGHT"; }},
        {"switches off", {{u"CaptureSettings/MouseSelection", u"0"}, {u"General/AutoCloseWindow", u"0"}, {u"General/TitleBarMode", u"0"}},
         [](SettingsState& s) { s.mouseSelection = 0, s.autoClose = false, s.titleBarMode = false; }},
        {"unlisted switch values change nothing",
         {{u"CaptureSettings/MouseSelection", u"2"}, {u"General/AutoCloseWindow", u"true"}, {u"General/TitleBarMode", u"01"}},
         [](SettingsState& s) { s.mouseSelection = 1, s.autoClose = true, s.titleBarMode = true; }},
        {"unlisted switch values keep the off state too",
         {{u"CaptureSettings/MouseSelection", u""}, {u"General/AutoCloseWindow", u"on"}, {u"General/TitleBarMode", u"-1"}},
         [](SettingsState& s) { s.mouseSelection = 0, s.autoClose = false, s.titleBarMode = false; },
         [](SettingsState& s) { s.mouseSelection = 0, s.autoClose = false, s.titleBarMode = false; }},
        {"manuel in lower case is automatic placement", {{u"General/WindowLocation", u"manuel"}},
         [](SettingsState& s) { s.fixedLocation = false; }},
        {"Auto is automatic placement", {{u"General/WindowLocation", u"Auto"}},
         [](SettingsState& s) { s.fixedLocation = false; }},
        {"blanks around a word are the reader's to drop", {{u"CaptureSettings/HookKey", u"  Alt  "}},
         [](SettingsState& s) { s.hookKey = kHookKeyAlt, s.hookKeyText = u"Alt"; }},
        {"the language is taken as stored", {{u"General/Language", u"español"}},
         [](SettingsState& s) { s.language = u"español"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // busyState holds Shift / Left, so a word that wrongly matched would show in the codes.
        SettingsState start = busyState();
        // The start edit applies before both reads, so the off-state case checks that odd values
        // do not switch anything on.
        c.start(start);
        SettingsState base = start;
        ASSERT_EQ(readInto(base, completeConfig()), std::nullopt);
        SettingsState state = start;
        Values values = with(completeConfig(), c.changes);
        ASSERT_EQ(readInto(state, values), std::nullopt);
        SettingsState want = base;
        c.expect(want);
        EXPECT_EQ(state, want);
    }
}

TEST(ReadSettings, WindowLocationIsTheLeadingNumberMinus30HalvesToEven) {
    struct Case {
        std::u16string stored;
        std::int32_t anchor;
    };
    // Worked values: "12.5abc" gives 12.5 - 30 = -17.5, which becomes -18; "30.5" gives 0.5, which
    // becomes 0; "31.5" gives 2; "29.5" gives -0.5, which becomes 0; " 4 0 px" reads 40 and gives
    // 10; "2147483677" lands exactly on the Int32 maximum.
    const Case cases[] = {
        {u"300", 270},    {u"130", 100},   {u"-5", -35},        {u"12.5abc", -18}, {u"30.5", 0},
        {u"31.5", 2},     {u"29.5", 0},    {u"abc", -30},       {u"", -30},        {u" 4 0 px", 10},
        {u"1e3", 970},    {u"2147483677", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.stored));
        SettingsState state;
        // X and Y get the same stored text, so both anchors must agree.
        ASSERT_EQ(readInto(state, with(completeConfig(), {{u"General/WindowLocationX", c.stored},
                                                          {u"General/WindowLocationY", c.stored}})),
                  std::nullopt);
        EXPECT_EQ(state.anchorX, c.anchor);
        EXPECT_EQ(state.anchorY, c.anchor);
    }
    // A missing key reads as the empty text.
    SettingsState state;
    ASSERT_EQ(readInto(state, without(completeConfig(), {u"General/WindowLocationX", u"General/WindowLocation"})), std::nullopt);
    // The empty text reads as 0, which gives 0 - 30; without WindowLocation the placement is
    // automatic.
    EXPECT_EQ(state.anchorX, -30);
    EXPECT_FALSE(state.fixedLocation);
}

TEST(ReadSettings, BadSpeedOrEngineStopsTheReadAtThatKey) {
    struct Case {
        const char* what;
        Values config;
        int error;
        std::function<void(SettingsState&)> expect;  // changes to busyState made before the error
    };
    // The fields set before Speed, as completeConfig stores them; every case fails at Speed or
    // later, so all of them are set.
    auto firstFive = [](SettingsState& s) {
        s.mouseSelection = 1, s.hookKey = kHookKeyCtrl, s.hookMouse = kHookMouseRight, s.autoClose = true, s.titleBarMode = true;
    };
    // Each expect lists only the fields set before the failing key; all others must keep their
    // busyState values. With WindowLocationY at 3e9, for example, anchorX becomes 270 but anchorY
    // stays 12 and the hook texts stay Shift and Left.
    const Case cases[] = {
        {"empty speed", with(completeConfig(), {{u"VoiceSettings/speed", u""}}), err::TypeMismatch, firstFive},
        {"missing speed", without(completeConfig(), {u"VoiceSettings/speed"}), err::TypeMismatch, firstFive},
        {"word as speed", with(completeConfig(), {{u"VoiceSettings/speed", u"fast"}}), err::TypeMismatch, firstFive},
        {"speed with a unit", with(completeConfig(), {{u"VoiceSettings/speed", u"3x"}}), err::TypeMismatch, firstFive},
        {"speed too large", with(completeConfig(), {{u"VoiceSettings/speed", u"32768"}}), err::Overflow, firstFive},
        {"engine too small", with(completeConfig(), {{u"VoiceSettings/Engine", u"-32769"}}), err::Overflow,
         [&](SettingsState& s) { firstFive(s), s.voiceSpeed = -4; }},  // the voice's rate is not set
        {"missing engine", without(completeConfig(), {u"VoiceSettings/Engine"}), err::TypeMismatch,
         [&](SettingsState& s) { firstFive(s), s.voiceSpeed = -4; }},
        {"window location beyond 32 bits", with(completeConfig(), {{u"General/WindowLocationY", u"3e9"}}), err::Overflow,
         [&](SettingsState& s) { firstFive(s), s.voiceSpeed = -4, s.voiceIndex = 2, s.language = u"Deutsch", s.anchorX = 270; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsState state = busyState();
        EXPECT_EQ(readInto(state, c.config), c.error);
        SettingsState want = busyState();
        c.expect(want);
        EXPECT_EQ(state, want);
    }
    // Nothing after the failing key is read.
    int readsAfterSpeed = 0;
    bool speedSeen = false;
    // This reader answers "x" to every key, and the test expects Speed to be the first key that
    // raises on it, so any lookup after Speed would be counted.
    ConfigReader recorder = [&](std::u16string_view, std::u16string_view key) -> std::u16string {
        if (speedSeen) ++readsAfterSpeed;
        if (key == u"Speed") speedSeen = true;
        return u"x";
    };
    SettingsState state;
    EXPECT_THROW(ReadSettings(state, recorder), Error);
    EXPECT_TRUE(speedSeen);
    EXPECT_EQ(readsAfterSpeed, 0);
}

TEST(ReadSettings, WithoutConfigFileFailsAtSpeedLeavingTheStartState) {
    testing::TempFolder dir;
    SettingsState state;
    try {
        // With no file every key reads as empty text; the keys before Speed must leave a default
        // state as it was, and Speed raises Type mismatch.
        ReadSettings(state, configFileReader(dir.file("Config.ini")));
        FAIL() << "no error raised";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::TypeMismatch);
        EXPECT_EQ(e.description(), u"Type mismatch");
    }
    EXPECT_EQ(state, SettingsState{});
}

TEST(ReadSettings, ReadsTheFileWrittenByTheDialog) {
    testing::TempFolder dir;
    std::string file = dir.file("Config.ini");
    for (const auto& [name, value] : completeConfig()) {
        auto slash = name.find(u'/');
        // Keys are written one at a time into a file that does not exist yet, in the map's sorted
        // order.
        ASSERT_TRUE(WriteConfigValue(name.substr(0, slash), name.substr(slash + 1), value, file));
    }
    SettingsState fromFile, fromText;
    ReadSettings(fromFile, configFileReader(file));
    ReadSettings(fromText, configTextReader(configText(completeConfig())));
    // Both readers must give the same state, and voiceSpeed -4 confirms that a value stored under
    // the lower-case speed key is still found as Speed.
    EXPECT_EQ(fromFile, fromText);
    EXPECT_EQ(fromFile.voiceSpeed, -4);
}

}  // namespace
}  // namespace qv
