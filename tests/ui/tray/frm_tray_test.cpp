/*
 * Tests for the tray form and the tray icon host. Each fixture load writes a configuration and,
 * where needed, a language pack. It then records every tray notification (icon, tooltip, balloon
 * title and text) in records, and every icon call in log. The tests check how the tooltip and
 * balloon text are built from the pack's template with the trigger filled in, how they are cut to
 * length, and which start notices join the balloon. They also cover the menu layout, capture
 * toggling, tray mouse messages, help pages and shutdown. Two plain tests call QtTrayIconHost
 * directly, without the fixture.
 */
#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QFileInfo>

#include "forms_fixture.h"
#include "main/settings/config_file.h"

namespace qv::test {
namespace {

// Builds Config.ini text where only the language, hook key and mouse button vary. The window
// position and the voice and capture flags stay fixed.
std::string configWith(const std::string& language, const std::string& key, const std::string& button) {
    return "[General]\nAutoCloseWindow=0\nTitleBarMode=0\nLanguage=" + language +
           "\nWindowLocation=Auto\nWindowLocationX=300\nWindowLocationY=300\n"
           "[CaptureSettings]\nMouseSelection=0\nHookKey=" + key + "\nHookMouse=" + button +
           "\n[VoiceSettings]\nSpeed=0\nEngine=0\n";
}

// A minimal pack with just a frmTray section. Its lblNotify caption is the template under test,
// and the menu captions are set to fixed words.
std::string trayPack(const std::string& notify) {
    return "[frmTray]\nCaption=\"Quorvane\"\nlblNotify.Caption=\"" + notify +
           "\"\nmnuEnable.Caption=\"Turn on\"\nmnuDisable.Caption=\"Turn off\"\nmnuExit.Caption=\"Quit\"\n"
           "[frmTray.End]\n";
}

std::string s(const QString& text) { return text.toStdString(); }

TEST_F(FormsTest, TrayTextFillsTheTriggerIntoTheTemplate) {
    struct Case {
        std::string language, key, button, notify, tooltip;
    };
    // The placeholder is XXX. Each occurrence becomes "(key + button)", and the button word is
    // translated only for some languages and only when it matches the stored word exactly.
    const Case cases[] = {
        {"Test", "Ctrl", "Right", "No trigger here.", "No trigger here."},
        {"Test", "Ctrl", "Right", "Hold XXX. Really: XXX", "Hold (Ctrl + Right). Really: (Ctrl + Right)"},
        {"Turkish", "Ctrl", "Left", "XXX", "(Ctrl + Sol)"},
        {"Turkish", "Shift", "Right", "XXX", "(Shift + Sa\xC4\x9F)"},
        {"German", "Alt", "Left", "XXX", "(Alt + Linke)"},
        {"Spanish", "Ctrl", "Right", "XXX", "(Ctrl + derecho)"},
        {"French", "Ctrl", "Left", "XXX", "(Ctrl + gauche)"},
        {"Italian", "Ctrl", "Left", "XXX", "(Ctrl + sinistra)"},
        {"Test", "Ctrl", "Left", "XXX", "(Ctrl + Left)"},          // other languages keep the stored name
        {"Turkish", "Ctrl", "left", "XXX", "(Ctrl + left)"},       // only the exact stored words translate
        {"Test", "Ctrl", "Right", "XX and XXXX", "XX and (Ctrl + Right)X"},
    };
    // Each case rewrites the pack and loads a fresh form, then clears records, so front() is
    // always that load's first notification.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " " + c.button + " " + c.notify);
        pack(c.language + ".lpk", trayPack(c.notify));
        load(configWith(c.language, c.key, c.button));
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(s(records.front().toolTip), c.tooltip);
        // On a normal start, the balloon text equals the tooltip, and the balloon title is a fixed
        // name that is not taken from the pack.
        EXPECT_EQ(s(records.front().balloonText), c.tooltip);
        EXPECT_EQ(s(records.front().balloonTitle), "Quorvane");
        records.clear();
    }
}

TEST_F(FormsTest, ANewTriggerShowsInTheTooltipAfterTheSettingsAreRead) {
    pack("Test.lpk", trayPack("Hold XXX."));
    FrmMain& f = load(configWith("Test", "Ctrl", "Right"));
    records.clear();
    config(configWith("Test", "Shift", "Left"));
    // Re-reading settings sends one notification with the new trigger and an empty balloon, so the
    // start balloon is not repeated.
    f.ReadSettings();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(s(records.back().toolTip), "Hold (Shift + Left).");
    EXPECT_TRUE(records.back().balloonText.isEmpty());  // no start balloon again
}

TEST_F(FormsTest, TrayTextIsCutToTheNotificationFields) {
    const std::string text130(130, 'a');
    // 125 'b' plus the 14-character trigger makes 139 characters. The tooltip keeps the first 127,
    // while the balloon, being under 255, keeps all 139.
    pack("Test.lpk", trayPack(std::string(125, 'b') + "XXX"));  // 125 + "(Ctrl + Right)" = 139
    load(configWith("Test", "Ctrl", "Right"));
    const std::string full = std::string(125, 'b') + "(Ctrl + Right)";
    EXPECT_EQ(s(records.front().toolTip), full.substr(0, 127));
    EXPECT_EQ(s(records.front().balloonText), full);

    records.clear();
    // 300 characters with no placeholder: the tooltip is cut to 127 and the balloon to 255.
    pack("Test.lpk", trayPack(std::string(300, 'c')));
    load(configWith("Test", "Ctrl", "Right"));
    EXPECT_EQ(records.front().toolTip.size(), 127);
    EXPECT_EQ(s(records.front().balloonText), std::string(255, 'c'));
}

TEST_F(FormsTest, WithoutTheTrayTextInThePackTheTrayTextsAreEmpty) {
    // A pack with no frmTray section still adds the icon, but with empty texts and the fixed
    // balloon title.
    pack("Test.lpk", "[frmMain]\nCaption=\"main\"\n[frmMain.End]\n");
    load(configWith("Test", "Ctrl", "Right"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records.front().toolTip.isEmpty());
    EXPECT_TRUE(records.front().balloonText.isEmpty());
    EXPECT_EQ(s(records.front().balloonTitle), "Quorvane");
}

TEST_F(FormsTest, AFirstStartWithOnlyTheSampleOffersTheMachinesDictionaries) {
    // One folder holds a dictionary index file, the other only a text file, so the dictionary
    // check can go either way.
    TempDir withDictionary, without;
    withDictionary.write("freedict-eng-deu.index", "x");
    without.write("notes.txt", "x");
    struct Case {
        const char* what;
        bool firstStart;
        const char* map;
        bool dictionaries;
        bool background;
        bool offered;
    };
    // The offer appears only when all of these hold: first start, a map holding only the sample
    // glossary, dictionaries found, and not a background start.
    const Case cases[] = {
        {"first start, sample only, dictionaries", true, "data\\english-german.glossary|", true, false, true},
        {"a later start", false, "data\\english-german.glossary|", true, false, false},
        {"no dictionaries on the machine", true, "data\\english-german.glossary|", false, false, false},
        {"more than the sample", true, "data\\english-german.glossary|data\\fr.glossary|", true, false, false},
        {"no sample", true, "data\\fr.glossary|", true, false, false},
        {"background start: no balloon at all", true, "data\\english-german.glossary|", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data.glossary("english-german.glossary", kEnDe);
        data.map(c.map);
        firstStart = c.firstStart;
        background = c.background;
        // Points the dictionary search at one of the two temporary folders.
        dictionaryFolders = std::vector<std::string>{c.dictionaries ? withDictionary.path() : without.path()};
        records.clear();
        load();
        ASSERT_FALSE(records.empty());
        const std::string balloon = s(records.front().balloonText);
        EXPECT_EQ(balloon.find("Add your dictionaries: Glossaries \u2192 Add Glossary") != std::string::npos, c.offered)
            << balloon;
        if (c.offered) {
            // When offered, the line is added after the usual running text, never before it.
            EXPECT_EQ(balloon.rfind("Quorvane is running.", 0), 0u) << balloon;  // the usual text first
        }
        // The offer goes only into the balloon, so the tooltip stays free of it.
        EXPECT_EQ(s(records.front().toolTip).find("Add your dictionaries"), std::string::npos);
    }
}

TEST_F(FormsTest, TheDictionariesLineComesFromThePack) {
    data.glossary("english-german.glossary", kEnDe);
    data.map("data\\english-german.glossary|");
    TempDir dictionaries;
    // A dictionary file in a subfolder also counts as found.
    dictionaries.write("sv/sv.ifo", "x");
    dictionaryFolders = std::vector<std::string>{dictionaries.path()};
    firstStart = true;
    load(configWith("German", "Ctrl", "Right"));
    ASSERT_FALSE(records.empty());
    // The offer line is read from the German pack, arrow included.
    EXPECT_NE(s(records.front().balloonText).find("Fügen Sie Ihre Wörterbücher hinzu: Glossare → Glossar hinzufügen"),
              std::string::npos)
        << s(records.front().balloonText);
}

TEST_F(FormsTest, MissingSourcesOfWordsAreNamedOnceInTheStartBalloonWithWhatToInstall) {
    struct Case {
        const char* what;
        MissingCaptureSources missing;
        bool background;
        const char* language;
        std::vector<std::string> lines;  // expected in the balloon
        std::vector<std::string> absent;
    };
    // The expected English lines for each missing source of words, each naming what to install.
    const std::string a11y = "No accessibility: words come from the screen only (install at-spi2-core).";
    const std::string ocr = "No OCR data: words in terminals cannot be read (install tesseract-ocr-eng).";
    const Case cases[] = {
        {"all there", {false, false}, false, "English", {"Quorvane is running."}, {a11y, ocr}},
        {"no accessibility", {true, false}, false, "English", {"Quorvane is running.", a11y}, {ocr}},
        {"neither", {true, true}, false, "English", {a11y, ocr}, {}},
        {"background start: only the problem", {false, true}, true, "English", {ocr}, {"Quorvane is running."}},
        {"in the pack's language", {true, false}, false, "German", {"(at-spi2-core installieren)"}, {a11y}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        missingSources = c.missing;
        background = c.background;
        records.clear();
        load(configWith(c.language, "Ctrl", "Right"));
        ASSERT_FALSE(records.empty());
        const std::string balloon = s(records.front().balloonText);
        for (const std::string& line : c.lines) EXPECT_NE(balloon.find(line), std::string::npos) << balloon;
        for (const std::string& line : c.absent) EXPECT_EQ(balloon.find(line), std::string::npos) << balloon;
        // Install hints stay out of the tooltip.
        EXPECT_EQ(s(records.front().toolTip).find("install"), std::string::npos);  // the tooltip stays short
        records.clear();
        // Turning capture off and back on makes more notifications, all with empty balloons, so
        // the notices are shown at start only.
        frm->setCaptureEnabled(false);
        frm->setCaptureEnabled(true);
        for (const TrayNotification& r : records) EXPECT_TRUE(r.balloonText.isEmpty());  // said once only
    }
}

TEST_F(FormsTest, BackgroundStartAddsTheIconWithTooltipButNoBalloon) {
    background = true;
    load();
    ASSERT_EQ(records.size(), 1u);
    // The default English pack's template with the default Ctrl + Right trigger.
    EXPECT_EQ(s(records.front().toolTip), "Quorvane is running. Hold (Ctrl + Right) on a word to translate it.");
    EXPECT_TRUE(records.front().balloonText.isEmpty());
    EXPECT_EQ(s(records.front().balloonTitle), "Quorvane");
}

TEST_F(FormsTest, LoadingAddsTheIconOnceRecordsTheWindowIdAndStaysHidden) {
    load();
    // Exactly one icon add, and its icon is the capture-on icon.
    EXPECT_EQ(std::count(log.begin(), log.end(), "icon add"), 1);
    EXPECT_EQ(records.front().icon.cacheKey(), tray().captureOnIcon().cacheKey());
    // The tray window's id is written to Config.ini under Advanced/LastHwnd as a decimal number.
    const std::u16string stored = ReadConfigValue(u"Advanced", u"LastHwnd", data.path() + "Config.ini");
    EXPECT_EQ(stored, QString::number(tray().winId()).toStdU16String());
    EXPECT_NE(tray().winId(), 0u);
    EXPECT_FALSE(tray().isVisible());
    EXPECT_EQ(s(tray().objectName()), "frmTray");
    // The window title is fixed and not taken from the pack's Caption.
    EXPECT_EQ(s(tray().windowTitle()), "Quorvane tray");  // the pack's caption does not replace it
    EXPECT_EQ(s(tray().windowRole()), "quorvane-tray");
}

TEST_F(FormsTest, TrayMenuHasItsItemsInOrderWithThePackCaptions) {
    load();
    QStringList names, captions;
    for (QAction* item : tray().trayMenu()->actions()) {
        names << item->objectName();
        if (!item->isSeparator()) captions << item->text();
    }
    // Separators keep their object names in names but are left out of captions. Captions are
    // compared exactly as the pack spells them.
    EXPECT_EQ(names, QStringList({"mnuHelp", "mnuDonate", "mnuSeperator2", "mnuglossaries", "mnuOptions",
                                  "mnuSeperator3", "mnuDisable", "mnuExit"}));
    EXPECT_EQ(captions, QStringList({"Help", "Donate", "Glossarries", "Options", "Disable", "&Exit"}));
    EXPECT_EQ(s(tray().trayMenu()->objectName()), "mnuTray");
}

TEST_F(FormsTest, CaptureToggleTwiceExchangesCaptionsAndIconsAndClearsTheBalloon) {
    FrmMain& f = load();
    // A hidden label mirrors the menu item with the opposite caption.
    auto* mnuEnable = tray().findChild<QLabel*>("mnuEnable");
    ASSERT_NE(mnuEnable, nullptr);
    monitor->calls.clear();
    records.clear();

    tray().action("mnuDisable")->trigger();
    EXPECT_FALSE(f.captureEnabled());
    // Turning capture off stops the monitor, swaps both captions, changes to the off icon and
    // clears the balloon title and text.
    EXPECT_EQ(monitor->calls, std::vector<std::string>({"Stop"}));
    EXPECT_EQ(s(tray().action("mnuDisable")->text()), "Enable");
    EXPECT_EQ(s(mnuEnable->text()), "Disable");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.back().icon.cacheKey(), tray().captureOffIcon().cacheKey());
    EXPECT_TRUE(records.back().balloonText.isEmpty());
    EXPECT_TRUE(records.back().balloonTitle.isEmpty());
    EXPECT_FALSE(records.back().toolTip.isEmpty());

    tray().action("mnuDisable")->trigger();
    EXPECT_TRUE(f.captureEnabled());
    // Turning it back on restarts the monitor. The balloon stays empty, and every toggle modifies
    // the icon rather than adding a new one.
    EXPECT_EQ(monitor->calls, std::vector<std::string>({"Stop", "Start 2 2"}));
    EXPECT_EQ(s(tray().action("mnuDisable")->text()), "Disable");
    EXPECT_EQ(s(mnuEnable->text()), "Enable");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.back().icon.cacheKey(), tray().captureOnIcon().cacheKey());
    EXPECT_TRUE(records.back().balloonText.isEmpty());  // left as the first toggle made them
    EXPECT_EQ(std::count(log.begin(), log.end(), "icon modify"), 2);
}

TEST_F(FormsTest, CaptureToggleThatTheMonitorRefusesKeepsCaptionsAndIcon) {
    FrmMain& f = load();
    tray().action("mnuDisable")->trigger();
    records.clear();
    // A monitor start that fails leaves capture off, keeps the captions and sends no notification.
    monitor->failStartWith = 5;
    tray().action("mnuDisable")->trigger();
    EXPECT_FALSE(f.captureEnabled());
    EXPECT_EQ(s(tray().action("mnuDisable")->text()), "Enable");
    EXPECT_TRUE(records.empty());
}

TEST_F(FormsTest, ThePopupMenuToggleIsFollowedByTheTray) {
    FrmMain& f = load();
    // Capture switched from the main form, not the tray; the tray caption and icon still follow.
    f.setCaptureEnabled(false);
    EXPECT_EQ(s(tray().action("mnuDisable")->text()), "Enable");
    EXPECT_EQ(records.back().icon.cacheKey(), tray().captureOffIcon().cacheKey());
    tray().action("mnuDisable")->trigger();  // the caption offered "Enable": capture comes back
    EXPECT_TRUE(f.captureEnabled());
    EXPECT_EQ(s(tray().action("mnuDisable")->text()), "Disable");
}

TEST_F(FormsTest, ReapplyingThePackSetsTheMenuCaptionsWhateverTheCaptureState) {
    load();
    tray().action("mnuDisable")->trigger();
    ASSERT_EQ(s(tray().action("mnuDisable")->text()), "Enable");
    // Re-applying the pack puts back its captions even though capture is off, so the captions no
    // longer match the state.
    tray().applyLanguagePack(frm->languagePack());
    EXPECT_EQ(s(tray().action("mnuDisable")->text()), "Disable");
    EXPECT_EQ(s(tray().findChild<QLabel*>("mnuEnable")->text()), "Enable");
}

TEST_F(FormsTest, DoubleClickShowsThePopupAtTheFixedAnchorWithTheSearchBoxFocused) {
    load();
    ASSERT_FALSE(popup().isVisible());
    host->mouseMessage(tray_message::LeftButtonDoubleClick);
    EXPECT_TRUE(popup().isVisible());
    // The pop-up goes to a fixed point whatever the cursor position, and the search box takes
    // focus.
    EXPECT_EQ(popup().pos(), QPoint(138, 310));  // anchor 270/270, as the F10 key places it
    EXPECT_EQ(QApplication::focusWidget(), popup().searchBox());
    EXPECT_FALSE(tray().trayMenu()->isVisible());
}

TEST_F(FormsTest, RightButtonOpensTheMenuAtThePointer) {
    load();
    // The menu opens at the pointer, so the cursor is placed first to give a known point.
    QCursor::setPos(200, 150);
    host->mouseMessage(tray_message::RightButtonUp);
    ASSERT_TRUE(tray().trayMenu()->isVisible());
    EXPECT_EQ(tray().trayMenu()->pos(), QPoint(200, 150));
    EXPECT_FALSE(popup().isVisible());
    // Hides the menu so it stays closed for later tests.
    tray().trayMenu()->hide();
}

TEST_F(FormsTest, OtherMouseMessagesDoNothing) {
    load();
    // Other named messages and raw values, including ones near the handled ones, open neither
    // window and raise no error box.
    for (int message : {tray_message::LeftButtonUp, tray_message::MiddleButtonUp, 0x200, 0x201, 0x204}) {
        host->mouseMessage(message);
        EXPECT_FALSE(popup().isVisible()) << message;
        EXPECT_FALSE(tray().trayMenu()->isVisible()) << message;
    }
    EXPECT_TRUE(messages->shown.empty());
}

TEST(QtTrayIconHost, ActivationsArriveAsTheClassicMouseMessages) {
    QtTrayIconHost host;
    std::vector<int> received;
    // Collects the values the host forwards for each activation reason.
    host.mouseMessage = [&](int message) { received.push_back(message); };
    for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Context,
                        QSystemTrayIcon::MiddleClick})
        emit host.icon().activated(reason);
    // Each activation reason maps, in order, to the value in the same position.
    EXPECT_EQ(received, std::vector<int>({0x202, 0x203, 0x205, 0x208}));
    // The host sets no context menu, so Qt never opens a menu on its own.
    EXPECT_EQ(host.icon().contextMenu(), nullptr);  // the tray form opens its menu itself
}

TEST(QtTrayIconHost, BalloonWaitsForTheDockedIconUnlessTheNotificationServiceTakesIt) {
    struct Case {
        bool statusNotifierTray;
        QRect geometry;
        bool shows;
    };
    // Without the notification service, an empty rectangle or one at the origin means the balloon
    // waits. A docked position lets it show, and the service always lets it show.
    for (const Case& c : {Case{false, QRect(), false},                  // not yet embedded
                          Case{false, QRect(0, 0, 22, 22), false},      // embedded window, not yet placed
                          Case{false, QRect(980, 744, 22, 22), true},   // docked in a panel
                          Case{true, QRect(), true}})                   // notification service draws it
        EXPECT_EQ(QtTrayIconHost::balloonCanShow(c.statusNotifierTray, c.geometry), c.shows)
            << c.statusNotifierTray << " " << c.geometry.x() << "," << c.geometry.y();
}

TEST_F(FormsTest, AnErrorInTheMouseHandlerShowsTheAdvisoryBoxNamingTheHandler) {
    load();
    // The desktop stub fails, so the double-click handler reports an error instead of showing the
    // pop-up.
    desktop->failScreen = true;
    host->mouseMessage(tray_message::LeftButtonDoubleClick);
    ASSERT_EQ(messages->shown.size(), 1u);
    // The box gives the code, its text and the handler and form names, each part separated by
    // blank lines.
    EXPECT_EQ(messages->shown[0],
              "Advisory|Error Code: 6\n\nOverflow\n\nduring Form_MouseMove, in frmLoadToSystray");
}

TEST_F(FormsTest, AnErrorWhileLoadingShowsTheAdvisoryBoxAndSkipsTheRest) {
    // The icon add fails, so the tray's own loading stops after the advisory box.
    failIconAddWith = 75;
    FrmMain& f = load();
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown[0], "Advisory|Error Code: 75\n\nPath/File access error");
    // The window id is still stored, and the main form's start of the monitor still runs.
    EXPECT_FALSE(ReadConfigValue(u"Advanced", u"LastHwnd", data.path() + "Config.ini").empty());
    ASSERT_NE(f.monitor(), nullptr);  // frmMain's own loading went on to start the monitor
    EXPECT_EQ(monitor->calls.back(), "Start 2 2");
}

TEST_F(FormsTest, HelpAndDonateOpenTheInstalledHelpPage) {
    struct Case {
        const char* layout;  // where the page lies under the test's program folder
        const char* programSub;
    };
    // The real English pack, copied into each temporary program folder.
    const std::string englishPack = readFile(toUtf8(programFolder) + "/Languages/English.lpk");
    // A build tree (help/ beside the program) and an installed program (bin/ beside share/).
    for (const Case& c : {Case{"bin/help/index.html", "bin"}, Case{"share/quorvane/help/index.html", "bin"}}) {
        SCOPED_TRACE(c.layout);
        TempDir root;
        root.write(c.layout, "<html><h2 id=\"about\">About</h2></html>");
        root.write("bin/Languages/English.lpk", englishPack);
        // Points the program folder at the temporary bin folder, so the help search starts there.
        programFolder = fromUtf8(root.path() + c.programSub);
        opened.clear();
        load();
        tray().action("mnuHelp")->trigger();
        tray().action("mnuDonate")->trigger();
        ASSERT_EQ(opened.size(), 2u);
        const QString page = QFileInfo(QString::fromStdString(root.path() + c.layout)).canonicalFilePath();
        EXPECT_TRUE(opened[0].isLocalFile());
        EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(), page);
        // Help opens the page with no fragment, and Donate opens the same page at the "about"
        // anchor.
        EXPECT_TRUE(opened[0].fragment().isEmpty());
        EXPECT_EQ(QFileInfo(opened[1].toLocalFile()).canonicalFilePath(), page);
        EXPECT_EQ(s(opened[1].fragment()), "about");
        EXPECT_TRUE(messages->shown.empty());
    }
}

TEST_F(FormsTest, TheBuiltHelpPageHasTheAboutSectionDonateOpens) {
    load();
    tray().action("mnuDonate")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    const std::string page = readFile(opened[0].toLocalFile().toStdString());
    // The help page the build produces must contain the about section and name these keys and
    // topics.
    EXPECT_NE(page.find("id=\"about\""), std::string::npos);
    for (const char* topic : {"F10", "F12", "Esc", "Add Glossary", "/usr/share/dictd", "dict-freedict-eng-deu"})
        EXPECT_NE(page.find(topic), std::string::npos) << topic;
}

TEST_F(FormsTest, AMissingHelpPageIsReportedWhereTheUserAsked) {
    // The pack is copied into the test's program folder, but no help folder is, so the lookup
    // fails.
    pack("English.lpk", readFile(toUtf8(programFolder) + "/Languages/English.lpk"));  // no help/ there
    load();
    tray().action("mnuHelp")->trigger();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages->shown.size(), 1u);
    // One message names the missing page path, and nothing is opened.
    EXPECT_NE(messages->shown[0].find("help/index.html"), std::string::npos) << messages->shown[0];
}

TEST_F(FormsTest, GlossariesAndOptionsItemsOpenTheDialogsWithoutModality) {
    load();
    tray().action("mnuglossaries")->trigger();
    tray().action("mnuOptions")->trigger();
    ASSERT_NE(forms->glossaryManager(), nullptr);
    ASSERT_NE(forms->options(), nullptr);
    EXPECT_TRUE(forms->glossaryManager()->isVisible());
    EXPECT_TRUE(forms->options()->isVisible());
    // Both dialogs open modeless, so they can stay open together.
    EXPECT_FALSE(forms->glossaryManager()->isModal());
    EXPECT_FALSE(forms->options()->isModal());
}

TEST_F(FormsTest, ExitStopsTheMonitorRemovesTheIconAndEndsTheProgram) {
    load();
    monitor->calls.clear();
    log.clear();
    tray().action("mnuExit")->trigger();
    // Exit stops the monitor first and removes the icon first, then ends the program once, with no
    // error box.
    EXPECT_EQ(monitor->calls.front(), "Stop");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "icon remove");
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(FormsTest, ClosingTheTrayWindowUnloadsTheProgramLikeExit) {
    load();
    log.clear();
    // Closing the tray window runs the same shutdown as Exit and leaves the monitor stopped.
    tray().close();  // what WM_DELETE_WINDOW from the importer does
    EXPECT_EQ(log.front(), "icon remove");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(monitor->running);
}

TEST_F(FormsTest, OpenNamedDrivesTheFormsFromAScript) {
    load();
    // Comma-separated names, with or without spaces. The unknown name does not keep the other two
    // from opening.
    forms->openNamed(QStringLiteral("options, Glossaries,unknown"));
    EXPECT_TRUE(forms->options() && forms->options()->isVisible());
    EXPECT_TRUE(forms->glossaryManager() && forms->glossaryManager()->isVisible());
    // Named forms also cover the tray menu and the pop-up.
    forms->openNamed(QStringLiteral("traymenu"));
    EXPECT_TRUE(tray().trayMenu()->isVisible());
    tray().trayMenu()->hide();
    forms->openNamed(QStringLiteral("popup"));
    EXPECT_TRUE(popup().isVisible());
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// The English tooltip used while capture is off.
const std::string kCaptureOffEnglish =
    "Quorvane is running. Capture is off: choose Enable in this icon's menu to translate words again.";

TEST_F(FormsTest, WithCaptureOffTheTooltipSaysSoAndComesBackWithCapture) {
    FrmMain& f = load();
    const std::string onText = s(records.front().toolTip);
    // The tooltip with capture on, kept to compare against once capture comes back.
    ASSERT_EQ(onText, "Quorvane is running. Hold (Ctrl + Right) on a word to translate it.");

    tray().action("mnuDisable")->trigger();
    EXPECT_EQ(s(records.back().toolTip), kCaptureOffEnglish);
    // Re-reading settings rebuilds the tooltip from the current capture state, so it stays on the
    // off text.
    f.ReadSettings();  // Apply in the Options dialog: the tooltip is rebuilt, still "off"
    EXPECT_EQ(s(records.back().toolTip), kCaptureOffEnglish);
    tray().action("mnuDisable")->trigger();
    EXPECT_EQ(s(records.back().toolTip), onText);

    f.Browser_MenuAction(5);  // the pop-up's menu switches it off
    ASSERT_FALSE(f.captureEnabled());
    EXPECT_EQ(s(records.back().toolTip), kCaptureOffEnglish);
    f.Browser_MenuAction(5);
    EXPECT_EQ(s(records.back().toolTip), onText);
}

TEST_F(FormsTest, TheCaptureOffTooltipComesFromThePack) {
    load(configWith("German", "Ctrl", "Left"));
    tray().action("mnuDisable")->trigger();
    // Loads the shipped German pack directly to take the lblNotifyOff caption it defines.
    LanguagePack german;
    german.LoadLanguagePack(fromUtf8(QV_PROGRAM_FOLDER "/Languages/German.lpk"));
    std::u16string expected;
    for (const LanguageControlRecord& c : german.recordForForm(u"frmTray")->controls)
        if (c.name == u"lblNotifyOff") expected = c.caption;
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(records.back().toolTip.toStdU16String(), expected);
    // The off text is cut like the on text, to at most 127 characters.
    EXPECT_LE(records.back().toolTip.size(), 127);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST_F(FormsTest, TheShippedPacksNameTheTriggerButton) {
    struct Case {
        std::string language, button, tooltip;
    };
    // Each shipped pack words the button in its own way; byte escapes keep the German text
    // byte-exact.
    const Case cases[] = {
        {"English", "Left", "Quorvane is running. Hold (Ctrl + Left) on a word to translate it."},
        {"German", "Right",
         "Quorvane l\xC3\xA4uft. Dr\xC3\xBC" "cken Sie (Ctrl + rechte Maustaste) \xC3\xBC" "ber einem Wort, um es zu "
         "\xC3\xBC" "bersetzen."},
        {"French", "Left", "Quorvane est actif. Utilisez (Ctrl + clic gauche) sur un mot pour le traduire."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        load(configWith(c.language, "Ctrl", c.button));
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(s(records.front().toolTip), c.tooltip);
        // Cleared so the next case's front() is that case's own load.
        records.clear();
    }
}

}  // namespace
}  // namespace qv::test
