// The order of events while the glossaries load away from the user-interface
// thread: every loading pass is held until the test delivers its outcome.
#include <functional>

#include "frm_main_fixture.h"

namespace qv::test {
namespace {

// The English pack's loading line, compared as bytes against page().
const std::string kLoadingLine = "Loading glossaries\xE2\x80\xA6";
const std::string kEmptyPage = "<body bgcolor=\"#ece9d8\">";
constexpr auto npos = std::string::npos;

class LoadingOrderTest : public FrmMainTest {
protected:
    // Sets holdLoading before load, so the pass started during load stays in loader->held until
    // deliver is called.
    FrmMain& loadHeld(const std::string& configText = kGoodConfig) {
        holdLoading = true;
        return load(configText);
    }
    // Sets the word the capture engine will report, then fires a trigger through the monitor.
    void trigger(const std::u16string& word) {
        capture->word = word;
        monitor->trigger(1, 100, 100, 100, 100);
    }
};

TEST_F(LoadingOrderTest, TrayAndCaptureWorkBeforeTheSetIsInAndLoadingEndsWithTheEmptyPage) {
    FrmMain& f = loadHeld();
    // While the start's pass is held, the tray is up and the monitor runs, but the set is still
    // empty.
    EXPECT_EQ(log, std::vector<std::string>{"tray load"});
    EXPECT_TRUE(monitor->running);
    EXPECT_TRUE(f.glossariesLoading());
    EXPECT_TRUE(f.glossaries().texts.empty());
    EXPECT_NE(page(), kEmptyPage);  // the last step of loading waits for the set
    ASSERT_EQ(loader->held.size(), 1u);
    loader->deliver();
    EXPECT_FALSE(f.glossariesLoading());
    EXPECT_EQ(f.glossaries().titles, (std::vector<std::u16string>{u"English-German", u"English-French"}));
    EXPECT_EQ(page(), kEmptyPage);
    EXPECT_TRUE(messages->shown.empty());
}

// How a lookup reaches frmMain while the glossaries load.
enum class Asked { Capture, SearchBox };

// Runs the same steps for both ways a lookup reaches the form: a capture trigger, or the search
// box's searchRequested signal.
class LookupWhileLoading : public LoadingOrderTest, public testing::WithParamInterface<Asked> {
protected:
    void ask(const std::u16string& word) {
        if (GetParam() == Asked::Capture) trigger(word);
        else emit window().searchRequested(QString::fromStdU16String(word));
    }
};

TEST_P(LookupWhileLoading, ShowsTheLoadingLineThenTheLastWordLookedUpInTheNewSet) {
    loadHeld();
    ask(u"Book");
    // The waiting lookup shows the loading line together with its word, in bold and in lower case.
    EXPECT_NE(page().find(kLoadingLine), npos) << page();
    EXPECT_NE(page().find("<b>book"), npos) << page();
    ask(u"House");
    EXPECT_NE(page().find("<b>house"), npos) << page();
    EXPECT_EQ(page().find("Haus"), npos);
    // Only a capture shows the pop-up and copies the word into the search box.
    if (GetParam() == Asked::Capture) {
        EXPECT_TRUE(window().isVisible());
        EXPECT_EQ(searchText(), "House");
    }
    // Delivery answers only the last word. "House" gets its translation, and the earlier "Book" is
    // never looked up.
    loader->deliver();
    EXPECT_NE(page().find("<b>house</b>"), npos) << page();
    EXPECT_NE(page().find("Haus"), npos) << page();
    EXPECT_EQ(page().find("Buch"), npos) << "the earlier word was looked up too";
    EXPECT_EQ(page().find(kLoadingLine), npos);
}

INSTANTIATE_TEST_SUITE_P(Ways, LookupWhileLoading, testing::Values(Asked::Capture, Asked::SearchBox),
                         [](const auto& info) { return info.param == Asked::Capture ? "capture" : "search_box"; });

TEST_F(LoadingOrderTest, TheLoadingLineComesFromTheLanguagePack) {
    std::string german = kGoodConfig;
    // "Language=English" is 16 characters long, so the whole entry is swapped for the German one.
    german.replace(german.find("Language=English"), 16, "Language=German");
    loadHeld(german);
    trigger(u"book");
    EXPECT_NE(page().find("Glossare werden geladen"), npos) << page();
}

TEST_F(LoadingOrderTest, TitleBarModeWritesTheTitleOfTheTriggersWindowOnceTheSetIsIn) {
    std::string titleBar = kGoodConfig;
    titleBar.replace(titleBar.find("TitleBarMode=0"), 14, "TitleBarMode=1");
    loadHeld(titleBar);
    // Window 42 is in front when the trigger fires, so its title is the one expected to change.
    desktop->foreground = 42;
    desktop->titles[42] = u"Editor";
    trigger(u"Book");
    EXPECT_EQ(desktop->titles[42], u"Editor");
    desktop->foreground = 7;  // another window came to the front meanwhile
    // Delivery comes after window 7 moved to the front. The answer still goes to 42, and 7 gets no
    // title.
    loader->deliver();
    EXPECT_EQ(desktop->titles[42], u" Book:  livre");
    EXPECT_EQ(desktop->titles.count(7), 0u);
    EXPECT_FALSE(window().isVisible());
}

// Message boxes that also note the page shown when each came up.
struct BoxesNotingThePage : RecordedMessages {
    std::function<std::string()> page;
    std::vector<std::string> pages;
    void show(Icon icon, const QString& title, const QString& text) override {
        RecordedMessages::show(icon, title, text);
        // Stores one page per box, in the order the boxes came up.
        pages.push_back(page());
    }
};

TEST_F(LoadingOrderTest, ALoadingErrorIsShownWithItsNumberBeforeTheWaitingLookupUsesWhatLoaded) {
    auto boxes = std::make_shared<BoxesNotingThePage>();
    boxes->page = [this] { return page(); };
    // Put in place before loadHeld, so the form reports through this recorder.
    messages = boxes;
    // A missing file sits between the two glossaries that are present.
    data.map("data\\en.glossary|data\\missing.glossary|data\\fr.glossary|");
    loadHeld();
    trigger(u"house");
    // Nothing is reported while the pass is held, even though the pass already met the missing
    // file.
    EXPECT_TRUE(messages->shown.empty());
    loader->deliver();
    EXPECT_EQ(messages->shown, std::vector<std::string>{"Quorvane|File not found Err No:53"});
    ASSERT_EQ(boxes->pages.size(), 1u);
    // The page at the moment of the box must still show the loading line, so the error comes
    // before the answer.
    EXPECT_NE(boxes->pages[0].find(kLoadingLine), npos) << "the lookup was answered before the error was shown";
    EXPECT_NE(page().find("Haus"), npos) << page();  // from the glossary before the failing one
}

TEST_F(LoadingOrderTest, ExitWhileLoadingEndsAtOnceAndTheOutcomeIsDropped) {
    // The map again holds a missing file, so the delivered outcome carries an error. No box may
    // show it after Unload.
    data.map("data\\en.glossary|data\\missing.glossary|");
    FrmMain& f = loadHeld();
    trigger(u"house");
    const std::string waiting = page();
    f.Unload();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(log.back(), "tray remove");
    EXPECT_EQ(monitor->calls.back(), "Stop");
    loader->deliver();
    EXPECT_TRUE(f.glossaries().texts.empty());
    EXPECT_EQ(page(), waiting);  // the waiting lookup is not answered
    EXPECT_TRUE(messages->shown.empty()) << messages->shown.front();
}

// Records each GlossariesLoaded callback by name, with the error number appended when the callback
// gets an error, as in "reload 53".
struct Told {
    std::vector<std::string> calls;
    GlossariesLoaded as(std::string name) {
        return [this, name](const std::optional<Error>& error) {
            calls.push_back(error ? name + " " + std::to_string(error->number()) : name);
        };
    }
};

TEST_F(LoadingOrderTest, ReloadsAskedWhileOneRunsShareTheNextPassAndTheLastMapWins) {
    FrmMain& f = loadHeld();  // the start's pass read en, fr
    Told told;
    data.map("data\\en.glossary|");
    f.LoadGlossaries(told.as("first"));
    data.map("data\\fr.glossary|");
    f.LoadGlossaries(told.as("second"));
    // Neither reload starts its own pass while one is running.
    EXPECT_EQ(loader->started, 1);  // one pass at a time
    trigger(u"book");
    // The start's pass delivers en and fr. The form keeps loading because reloads are waiting, and
    // the lookup waits with it.
    loader->deliver();
    EXPECT_EQ(f.glossaries().titles, (std::vector<std::u16string>{u"English-German", u"English-French"}));
    EXPECT_TRUE(f.glossariesLoading());
    EXPECT_NE(page().find(kLoadingLine), npos) << "the lookup did not wait for the last pass";
    EXPECT_TRUE(told.calls.empty());
    // One further pass has started for both reloads together.
    EXPECT_EQ(loader->started, 2);
    loader->deliver();
    EXPECT_EQ(loader->started, 2);
    EXPECT_FALSE(f.glossariesLoading());
    // That pass read the last map, fr only. Both callbacks then run in the order asked, with no
    // error.
    EXPECT_EQ(f.glossaries().titles, std::vector<std::u16string>{u"English-French"});
    EXPECT_EQ(told.calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_NE(page().find("livre"), npos) << page();
    EXPECT_EQ(page().find("Buch"), npos) << page();
}

TEST_F(LoadingOrderTest, AReloadThatFollowsARunningPassStartsFromTheSetThatPassLoaded) {
    FrmMain& f = loadHeld();
    Told told;
    f.LoadGlossaries(told.as("reload"));
    // Removed after the reload was asked but before its pass reads the map.
    std::filesystem::remove(data.path() + "dbMap.mp");  // gone before the reload reads it
    loader->deliver();
    // The first delivery ends the start's pass. The second ends the reload's pass, which cannot
    // find the map.
    loader->deliver();
    EXPECT_EQ(told.calls, std::vector<std::string>{"reload 53"});
    // A missing map keeps the set: the one the start loaded, not the empty one
    // there was when the reload was asked for.
    EXPECT_EQ(f.glossaries().titles, (std::vector<std::u16string>{u"English-German", u"English-French"}));
}

}  // namespace
}  // namespace qv::test
