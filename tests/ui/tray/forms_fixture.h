// frmMain with its tray form, Options dialog and glossary manager, built with
// test doubles: a recording tray icon, recorded message boxes, web pages and
// autostart calls, fake voices, and temporary data and program folders.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QUrl>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "frm_main_fixture.h"
#include "main/forms/program_forms.h"

namespace qv::test {

// The tray icon as a record of every add, change and removal.
struct RecordingIconHost : TrayIconHost {
    std::vector<std::string>* log;
    std::vector<TrayNotification>* records;
    int failAddWith = 0;  // error number add() raises, 0 for none
    RecordingIconHost(std::vector<std::string>* l, std::vector<TrayNotification>* r) : log(l), records(r) {}
    void add(const TrayNotification& record) override {
        log->push_back("icon add");
        if (failAddWith) raise(failAddWith);
        records->push_back(record);
    }
    void modify(const TrayNotification& record) override {
        log->push_back("icon modify");
        records->push_back(record);
    }
    void remove() override { log->push_back("icon remove"); }
};

// A desktop whose screen query can fail, to reach the tray's error path.
struct FailingDesktop : fake::FakeDesktop {
    bool failScreen = false;
    ScreenSize primaryScreenSize() override {
        if (failScreen) raise(err::Overflow);
        return FakeDesktop::primaryScreenSize();
    }
};

// Recorded message boxes that also answer questions, as the test says.
struct AnsweringMessages : RecordedMessages {
    std::vector<Question> questions;
    Answer answer = Answer::Cancel;
    Answer ask(const Question& question) override {
        questions.push_back(question);
        return answer;
    }
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FormsTest : public testing::Test {
protected:
    DataFolder data;
    TempDir program;  // a program folder with Languages/ written by the test
    std::shared_ptr<fake::FakeKeyState> keys = std::make_shared<fake::FakeKeyState>();
    std::shared_ptr<FailingDesktop> desktop = std::make_shared<FailingDesktop>();
    std::shared_ptr<AnsweringMessages> messages = std::make_shared<AnsweringMessages>();
    std::vector<std::string> log;
    std::vector<TrayNotification> records;
    std::vector<QUrl> opened;
    std::vector<VoiceInfo> dialogVoices{{u"Alpha", u"Alpha (en-gb)", u"en-gb"}, {u"Beta", u"Beta (de)", u"de"}};
    bool dialogVoicesFail = false;
    // The sources of words the capture engine reports missing.
    MissingCaptureSources missingSources;
    // When set, writing the start-up entry raises this error.
    std::optional<Error> autoStartFails;
    std::u16string programFolder = fromUtf8(QV_PROGRAM_FOLDER);
    bool background = false;
    bool firstStart = false;  // this start made the data folder
    int failIconAddWith = 0;
    DeciphererFactory cipher = plainCipher();  // glossaries stored as plain text
    // The Add window's services (empty functions: the program's defaults); no
    // folder of the machine is searched unless a test says so.
    std::optional<std::vector<std::string>> dictionaryFolders = std::vector<std::string>{};
    std::function<QString(QWidget*, const QString&, const QString&)> chooseFile;
    ReadInstallSource readSource;
    fake::FakeInputMonitor* monitor = nullptr;
    RecordingIconHost* host = nullptr;
    int ended = 0;
    bool holdLoading = false;  // loading passes wait for loader->deliver()
    HeldGlossaryLoader* loader = nullptr;
    // Declared before frm: the dialogs outlive frmMain, as in the program.
    std::unique_ptr<ProgramForms> forms;
    std::unique_ptr<FrmMain> frm;

    void SetUp() override {
        data.glossary("en.glossary", kEnDe);
        data.glossary("fr.glossary", kEnFr);
        data.map("data\\en.glossary|data\\fr.glossary|");
    }

    void TearDown() override {
        frm.reset();
        forms.reset();
        QApplication::processEvents();
    }

    void config(const std::string& text) { data.dir.write("Config.ini", text); }
    std::string configText() const { return readFile(data.path() + "Config.ini"); }

    // Uses the test's own program folder, with a language pack of this text.
    void pack(const std::string& fileName, const std::string& text) {
        program.write("Languages/" + fileName, text);
        programFolder = fromUtf8(program.path());
    }

    FrmMain& load(const std::string& configText = kGoodConfig) {
        frm.reset();
        forms.reset();
        if (!configText.empty()) config(configText);
        loader = nullptr;
        FrmMainServices s;
        s.platform.createVoice = [] { return std::unique_ptr<Speech>(new fake::FakeSpeech()); };
        s.platform.createMonitor = [this] {
            auto m = std::make_unique<fake::FakeInputMonitor>();
            monitor = m.get();
            return std::unique_ptr<InputMonitor>(std::move(m));
        };
        s.platform.createCaptureEngine = [this] {
            auto engine = std::make_unique<fake::FakeCaptureEngine>();
            engine->missing = missingSources;
            return std::unique_ptr<CaptureEngine>(std::move(engine));
        };
        s.platform.keyState = keys;
        s.platform.desktop = desktop;
        s.createCipher = cipher;
        s.createGlossaryLoader = [this] {
            auto l = std::make_unique<HeldGlossaryLoader>();
            l->hold = holdLoading;
            loader = l.get();
            return std::unique_ptr<GlossaryLoader>(std::move(l));
        };
        s.messages = messages;
        s.createTray = [this](FrmMain&) { return forms->createTray(); };
        s.platform.isOnline = [] { return false; };
        s.showOptions = [this] { forms->showOptions(); };
        s.showGlossaries = [this] { forms->showGlossaries(); };
        s.showAddGlossary = [this] { forms->showAddGlossary(); };
        s.printPage = [] {};
        s.endProgram = [this] { ++ended; };
        s.programFolder = programFolder;
        s.dataFolder = data.path();
        s.backgroundStart = background;
        frm = std::make_unique<FrmMain>(std::move(s));

        ProgramFormsServices f;
        f.messages = messages;
        f.openUrl = [this](const QUrl& url) { opened.push_back(url); };
        f.createIconHost = [this] {
            auto h = std::make_unique<RecordingIconHost>(&log, &records);
            h->failAddWith = failIconAddWith;
            host = h.get();
            return std::unique_ptr<TrayIconHost>(std::move(h));
        };
        f.createVoice = [this] {
            if (dialogVoicesFail) raise(err::SpeechUnavailable, u"No speech engine is installed.");
            auto v = std::make_unique<fake::FakeSpeech>();
            v->installed = dialogVoices;
            return std::unique_ptr<Speech>(std::move(v));
        };
        f.enableAutoStart = [this] {
            if (autoStartFails) throw *autoStartFails;
            log.push_back("autostart on");
        };
        f.disableAutoStart = [this] { log.push_back("autostart off"); };
        f.dictionaryFolders = dictionaryFolders;
        f.chooseFile = chooseFile;
        f.readSource = readSource;
        forms = std::make_unique<ProgramForms>(*frm, std::move(f));
        forms->setFirstStart(firstStart);
        frm->Load();
        return *frm;
    }

    FrmTray& tray() { return *forms->tray(); }
    PopupWindow& popup() { return frm->window(); }
};

}  // namespace qv::test
