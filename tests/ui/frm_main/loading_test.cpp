/*
 * Checks what loading FrmMain sets up and in which order. The monitor is stopped and then started,
 * the tray comes up, the glossaries and language pack load, and the pop-up stays hidden on the
 * empty page. Further tests load with a broken Config.ini, without speech, with a missing language
 * pack, with auto-close and with capture switched off. They also check that Unload ends the
 * program, even after a failed load or a failing step.
 */
#include "frm_main_fixture.h"

namespace qv::test {
namespace {

TEST_F(FrmMainTest, LoadingSetsEverythingUpInOrderAndStaysHidden) {
    FrmMain& f = load();
    EXPECT_TRUE(messages->shown.empty()) << messages->shown.front();
    ASSERT_NE(monitor, nullptr);
    // The monitor is stopped before it is started with the configured trigger.
    EXPECT_EQ(monitor->calls, (std::vector<std::string>{"Stop", "Start 2 2"}));
    EXPECT_TRUE(f.captureEnabled());
    EXPECT_EQ(log, std::vector<std::string>{"tray load"});
    EXPECT_EQ(f.glossaries().titles, (std::vector<std::u16string>{u"English-German", u"English-French"}));
    EXPECT_EQ(page(), "<body bgcolor=\"#ece9d8\">");
    EXPECT_FALSE(window().isVisible());
    // The voice got the configured rate; the language pack reached the window.
    EXPECT_EQ(speech->rate(), 3);
    EXPECT_FALSE(window().caption("lblNoResult").isEmpty());
    EXPECT_EQ(window().windowTitle().toStdString(), "quorvane_main_window");
}

// OCR reads the source languages of the loaded glossaries; the engine is
// told after each load (it reloads its model only when they changed).
TEST_F(FrmMainTest, TheCaptureEngineIsToldTheGlossariesSourceLanguagesAfterEachLoad) {
    FrmMain& f = load();
    ASSERT_NE(capture, nullptr);
    // Both glossaries are English-*, so the engine gets one language, once.
    EXPECT_EQ(capture->languageCalls, std::vector<std::vector<std::string>>{{"eng"}});  // both English-*
    // This glossary carries GERMAN after its title, while the Spanish one below carries UNKNOWN.
    data.glossary("de.glossary", "German-English|GERMAN%Haus|house|||%");
    data.glossary("es.glossary", "Espanol-English|UNKNOWN%casa|house|||%");  // by its title
    data.map("data\\en.glossary|data\\de.glossary|data\\es.glossary|");
    f.LoadGlossaries();
    EXPECT_EQ(f.glossaries().titles.size(), 3u);
    ASSERT_EQ(capture->languageCalls.size(), 2u);
    // The reload adds a second call that lists the languages in map order.
    EXPECT_EQ(capture->languageCalls.back(), (std::vector<std::string>{"eng", "deu", "spa"}));
}

struct LoadFailure {
    const char* name;
    std::string config;
    std::string message;
};

class LoadingFailure : public FrmMainTest, public testing::WithParamInterface<LoadFailure> {};

// An unusable Config.ini no longer stops the start: it is reported naming the
// file, and the settings of a first start bring up the tray and the glossaries.
TEST_P(LoadingFailure, IsReportedAndTheFirstStartSettingsAreUsed) {
    if (GetParam().config == "<none>") load("");
    else load(GetParam().config);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].starts_with("Quorvane|")) << messages->shown[0];
    EXPECT_NE(messages->shown[0].find("Config.ini"), std::string::npos) << messages->shown[0];
    EXPECT_NE(messages->shown[0].find(GetParam().message), std::string::npos) << messages->shown[0];
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->calls.back(), "Start 2 2");  // the first start's Ctrl + right button
    EXPECT_EQ(log.front(), "tray load");
    EXPECT_EQ(frm->glossaries().texts.size(), 2u);
}

std::string withSpeed(const std::string& speed) {
    std::string c = kGoodConfig;
    // "Speed=3" is seven characters long, so the whole entry is replaced.
    c.replace(c.find("Speed=3"), 7, "Speed=" + speed);
    return c;
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingFailure,
                         testing::Values(LoadFailure{"no_config_ini", "<none>", "Config.ini"},
                                         LoadFailure{"speed_not_a_number", withSpeed("abc"), "Speed"},
                                         LoadFailure{"speed_overflows", withSpeed("40000"), "Speed"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrmMainTest, WithoutSpeechNothingElseIsSetUp) {
    voiceFails = true;
    load();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].starts_with("Quorvane|No speech engine is installed. Err No:"));
    // Load stops at the speech error before any monitor is made.
    EXPECT_EQ(monitor, nullptr);
    EXPECT_EQ(frm->settings().hookKey, 0);  // settings never read
}

TEST_F(FrmMainTest, MissingLanguagePackStopsBeforeTheTray) {
    std::string c = kGoodConfig;
    c.replace(c.find("Language=English"), 16, "Language=Klingon");
    load(c);
    EXPECT_EQ(messages->shown, std::vector<std::string>{"Quorvane|File not found Err No:53"});
    ASSERT_NE(monitor, nullptr);
    // Loading stops at the error: the monitor exists but is never called, and the tray never logs.
    EXPECT_TRUE(monitor->calls.empty()) << "the monitor was started before the tray loaded";
    EXPECT_TRUE(log.empty());
}

TEST_F(FrmMainTest, AutoCloseFollowsTheStoredSwitchOnEveryRead) {
    std::string on = kGoodConfig;
    on.replace(on.find("AutoCloseWindow=0"), 17, "AutoCloseWindow=1");
    FrmMain& f = load(on);
    // AutoCloseWindow=1 starts the position timer at load.
    EXPECT_TRUE(f.positionTimerActive());
    std::string other = on;
    other.replace(other.find("AutoCloseWindow=1"), 17, "AutoCloseWindow=x");
    // Here the switch holds "x", which is neither 0 nor 1.
    config(other);
    f.ImgExit_Click();  // stops auto-close until the next read
    EXPECT_FALSE(f.positionTimerActive());
    f.ReadSettings();
    EXPECT_FALSE(f.positionTimerActive());  // an unlisted value changes nothing
    config(on);
    f.ReadSettings();
    EXPECT_TRUE(f.positionTimerActive());
    config(kGoodConfig);
    f.ReadSettings();
    // kGoodConfig holds AutoCloseWindow=0, which stops the timer when read.
    EXPECT_FALSE(f.positionTimerActive());
}

TEST_F(FrmMainTest, RestartMonitorAfterCaptureWasSwitchedOffStartsItButKeepsTheFlag) {
    FrmMain& f = load();
    f.setCaptureEnabled(false);
    EXPECT_FALSE(monitor->running);
    f.ReadSettings();
    f.RestartMonitor();
    // RestartMonitor starts the monitor even though the capture flag stays off.
    EXPECT_TRUE(monitor->running);
    EXPECT_FALSE(f.captureEnabled());
}

TEST_F(FrmMainTest, UnloadStopsTheMonitorRemovesTheIconAndEnds) {
    FrmMain& f = load();
    f.Unload();
    EXPECT_EQ(monitor->calls.back(), "Stop");
    EXPECT_EQ(log.back(), "tray remove");
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(FrmMainTest, FailingUnloadStepIsReportedAndRetriedABoundedNumberOfTimes) {
    FrmMain& f = load();
    // With failRemove set, removing the tray icon fails when Unload tries it.
    tray->failRemove = 100;
    f.Unload();
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown[0], "Advisory|Error Code: 5\n\nInvalid procedure call or argument");
    // The first box carries error 5 and its text, and at most three boxes come up in all.
    EXPECT_LE(messages->shown.size(), 3u);
    EXPECT_EQ(ended, 1);  // the program still ends
}

TEST_F(FrmMainTest, UnloadAfterAFailedLoadStillEnds) {
    // An empty config text makes load report a failure, and Unload must still end the program.
    load("");
    frm->Unload();
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace qv::test
