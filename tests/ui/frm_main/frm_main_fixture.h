// frmMain with test doubles for the platform, a temporary data folder with
// plain (unenciphered) glossaries, and recorded message boxes.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "glossary_fixture.h"
#include "held_glossary_loader.h"
#include "main/platform/fake/fake_capture_engine.h"
#include "main/platform/fake/fake_desktop.h"
#include "main/platform/fake/fake_input_monitor.h"
#include "main/platform/fake/fake_key_state.h"
#include "main/platform/fake/fake_speech.h"
#include "main/app/frm_main.h"
#include "main/popup/window/popup_window.h"
#include "main/popup/window/result_browser.h"
#include "temp_dir.h"

namespace qv::test {

// Records each message box as "title|text" instead of showing it, so tests compare whole strings.
struct RecordedMessages : MessageBoxes {
    std::vector<std::string> shown;  // "title|text"
    void show(Icon, const QString& title, const QString& text) override {
        shown.push_back((title + "|" + text).toStdString());
    }
};

// Writes each tray call into the fixture's shared log, so tests can check its order against the
// options, glossaries and print entries.
struct FakeTray : TrayForm {
    std::vector<std::string>* log;
    int failRemove = 0;
    explicit FakeTray(std::vector<std::string>* l) : log(l) {}
    void Load() override { log->push_back("tray load"); }
    void RemoveIcon() override {
        log->push_back("tray remove");
        // failRemove counts the calls that raise after logging. With 2, the first two calls raise
        // and the third succeeds, because the postfix decrement tests the old value.
        if (failRemove-- > 0) raise(err::InvalidCall);
    }
    void captureStateChanged(bool enabled) override { log->push_back(enabled ? "tray on" : "tray off"); }
};

// Every switch is off or at its default. Tests flip one line with withSetting, which needs these
// exact key=value texts.
inline const std::string kGoodConfig =
    "[General]\nAutoCloseWindow=0\nTitleBarMode=0\nLanguage=English\nWindowLocation=Auto\n"
    "WindowLocationX=300\nWindowLocationY=300\n"
    "[CaptureSettings]\nMouseSelection=0\nHookKey=Ctrl\nHookMouse=Right\n"
    "[VoiceSettings]\nSpeed=3\nEngine=1\n";

// English-German has book and house, English-French only book, so house finds Haus alone.
inline const std::string kEnDe = "English-German|ENGLISH%book|Buch|noun|%house|Haus||%";
inline const std::string kEnFr = "English-French|ENGLISH%book|livre|||%";

class FrmMainTest : public testing::Test {
protected:
    DataFolder data;
    std::shared_ptr<fake::FakeKeyState> keys = std::make_shared<fake::FakeKeyState>();
    std::shared_ptr<fake::FakeDesktop> desktop = std::make_shared<fake::FakeDesktop>();
    std::shared_ptr<RecordedMessages> messages = std::make_shared<RecordedMessages>();
    std::vector<std::string> log;
    fake::FakeSpeech* speech = nullptr;
    fake::FakeInputMonitor* monitor = nullptr;
    fake::FakeCaptureEngine* capture = nullptr;
    FakeTray* tray = nullptr;
    bool voiceFails = false;
    int failMonitorStartWith = 0;  // error number every monitor start raises
    int ended = 0;
    bool holdLoading = false;  // loading passes wait for loader->deliver()
    HeldGlossaryLoader* loader = nullptr;
    std::unique_ptr<FrmMain> frm;

    void SetUp() override {
        data.glossary("en.glossary", kEnDe);
        data.glossary("fr.glossary", kEnFr);
        // This is the map order; the title-bar test relies on French being the later glossary.
        data.map("data\\en.glossary|data\\fr.glossary|");
    }

    void config(const std::string& text) { data.dir.write("Config.ini", text); }

    FrmMain& load(const std::string& configText = kGoodConfig) {
        // An empty text keeps the Config.ini already written, so a test can call config() with its
        // own text first.
        if (!configText.empty()) config(configText);
        // The loader is cleared so that it is set only if this FrmMain creates a loader.
        loader = nullptr;
        FrmMainServices s;
        // Each factory keeps a raw pointer to what it creates while FrmMain owns the object, so
        // the pointer holds only as long as frm does.
        s.platform.createVoice = [this] {
            if (voiceFails) raise(err::SpeechUnavailable, u"No speech engine is installed.");
            auto v = std::make_unique<fake::FakeSpeech>();
            speech = v.get();
            return std::unique_ptr<Speech>(std::move(v));
        };
        s.platform.createMonitor = [this] {
            auto m = std::make_unique<fake::FakeInputMonitor>();
            monitor = m.get();
            // The value is copied when the monitor is created, so failMonitorStartWith must be set
            // before load.
            m->failStartWith = failMonitorStartWith;
            return std::unique_ptr<InputMonitor>(std::move(m));
        };
        s.platform.createCaptureEngine = [this] {
            auto c = std::make_unique<fake::FakeCaptureEngine>();
            capture = c.get();
            return std::unique_ptr<CaptureEngine>(std::move(c));
        };
        s.platform.keyState = keys;
        s.platform.desktop = desktop;
        s.createCipher = plainCipher();
        s.createGlossaryLoader = [this] {
            auto l = std::make_unique<HeldGlossaryLoader>();
            l->hold = holdLoading;
            loader = l.get();
            return std::unique_ptr<GlossaryLoader>(std::move(l));
        };
        s.messages = messages;
        s.createTray = [this](FrmMain&) {
            auto t = std::make_unique<FakeTray>(&log);
            tray = t.get();
            return std::unique_ptr<TrayForm>(std::move(t));
        };
        s.platform.isOnline = [] { return false; };
        // Dialogs and printing only log, so tests can check that they were asked for.
        s.showOptions = [this] { log.push_back("options"); };
        s.showGlossaries = [this] { log.push_back("glossaries"); };
        s.printPage = [this] { log.push_back("print"); };
        s.endProgram = [this] { ++ended; };
        s.programFolder = fromUtf8(QV_PROGRAM_FOLDER);
        s.dataFolder = data.path();
        frm = std::make_unique<FrmMain>(std::move(s));
        frm->Load();
        return *frm;
    }

    PopupWindow& window() { return frm->window(); }
    // This is the browser's whole document as text, which tests search with find.
    std::string page() { return window().browser()->htmlDocument().toStdString(); }
    std::string searchText() { return window().searchBox()->text().toStdString(); }
};

}  // namespace qv::test
