// The glossary manager's Add window with tiny dictd and StarDict
// dictionaries in a temporary folder, installing into a temporary data
// folder whose glossaries are enciphered as real ones are.
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "dictionary_fixtures.h"
#include "forms_fixture.h"
#include "import/import_source.h"
#include "main/popup/window/popup_window.h"
#include "main/popup/window/result_browser.h"
#include "tools/glossary_file.h"

namespace qv::test {
namespace {

// Tests the glossary manager's Add window against real dictd and StarDict files written into a
// temporary folder, with the form reading enciphered glossaries through the same tool cipher that
// writes them. Each test builds frmMain with load(), opens the manager, clicks cmdDownload to
// reach the Add window, then checks the rows it lists, what an install writes to the data folder
// and map, and what the popup finds afterwards. Installs run in the background: tests spy on
// installFinished before acting and wait up to ten seconds for it. Lookups through ShowTranslation
// show whether the loaded glossary set changed without a restart.
std::string s(const QString& text) { return text.toStdString(); }

// Deciphers as the cipher library does (file bytes widened by the code page in, plain text out).
class ToolDecipherer : public Decipherer {
public:
    // The key argument is ignored: the text is narrowed with the active code page, deciphered by
    // the tools library and widened back, so the form reads exactly what enciphered() wrote.
    std::u16string decryptString(const std::u16string& text, const std::u16string&) override {
        const CodePage& page = CodePage::active();
        return page.widen(tools::decipherGlossary(page.narrow(text)));
    }
};

// Counterpart of ToolDecipherer: the plain text goes through ansi() and then the tools cipher,
// giving file bytes that the form's reading path turns back into the same glossary.
std::string enciphered(const std::string& plain) { return tools::encipherGlossary(ansi(plain)); }

// Article counts matter: the list's entries column must show "3" for this dictionary and "2" for
// kEngDeu.
const std::vector<FixtureArticle> kEngFra = {
    {"cat", "cat /kæt/\n  chat"}, {"dog", "dog /dɒɡ/\n  chien"}, {"house", "house\n  maison"}};
const std::vector<FixtureArticle> kEngDeu = {{"tree", "tree\n  Baum"}, {"apple", "apple\n  Apfel"}};

// The fixture's settings with another interface language.
std::string configIn(const std::string& language) {
    // kGoodConfig must contain "Language=English"; if it did not, find() would return npos and
    // replace() would throw std::out_of_range. Only the first occurrence is replaced.
    std::string config = kGoodConfig;
    const std::string english = "Language=English";
    config.replace(config.find(english), english.size(), "Language=" + language);
    return config;
}

// Folders are listed as well as files, and the names are sorted, so two snapshots of the same tree
// compare equal whatever order the iterator visits them in; this is how tests prove an install
// left nothing behind.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Starts with one glossary installed from the English-German dictionary and one not yet installed
// from the English-French dictionary, so every listing has a marked and an unmarked row.
class AddGlossaryTest : public FormsTest {
protected:
    TempDir dictionaries;
    // Path of the French dictionary's index, used to work out the size the list must show.
    std::string fraIndex;

    void SetUp() override {
        FormsTest::SetUp();
        // Set before any load(), because load() passes the cipher factory into FrmMain's services.
        cipher = [] { return std::unique_ptr<Decipherer>(new ToolDecipherer); };
        // Overwrites the plain-text en.glossary written by FormsTest::SetUp so every listed
        // glossary is enciphered; fr.glossary stays on disk but is dropped from the map below.
        data.glossary("en.glossary", enciphered(kEnDe));
        // Already installed: listed in the map.
        data.glossary("freedict-eng-deu.glossary", enciphered("English-German|ENGLISH%tree|Baum|||%"));
        data.map("data\\en.glossary|data\\freedict-eng-deu.glossary|");
        fraIndex = writeDictd(dictionaries.path(), "freedict-eng-fra", kEngFra, "English-French FreeDict", true);
        writeDictd(dictionaries.path(), "freedict-eng-deu", kEngDeu, "English-German FreeDict", false);
        // The only folder searched, so the window lists just the dictionaries written here.
        dictionaryFolders = std::vector<std::string>{dictionaries.bare()};
    }

    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void; a null window still fails the test here, and the dereference that follows
    // then crashes it.
    FrmAddGlossary& openAdd() {
        if (!frm) load();
        forms->showGlossaries();
        QTest::mouseClick(forms->glossaryManager()->findChild<QPushButton*>("cmdDownload"), Qt::LeftButton);
        FrmAddGlossary* add = forms->glossaryManager()->addWindow();
        EXPECT_NE(add, nullptr);
        return *add;
    }
    QPushButton* button(QWidget& form, const char* name) { return form.findChild<QPushButton*>(name); }
    // Matches on the name column; returns -1 when no row has that name, and topLevelItem(-1) then
    // gives nullptr.
    int rowOf(FrmAddGlossary& add, const char* name) {
        for (int i = 0; i < add.list()->topLevelItemCount(); ++i)
            if (add.list()->topLevelItem(i)->text(0) == QLatin1String(name)) return i;
        return -1;
    }
    // Clicks Install on the named row and waits until the install ended.
    void installRow(FrmAddGlossary& add, const char* name) {
        // The spy is created before the click, so a finish signalled while the click is handled is
        // still counted.
        QSignalSpy finished(&add, &FrmAddGlossary::installFinished);
        add.list()->setCurrentItem(add.list()->topLevelItem(rowOf(add, name)));
        button(add, "cmdInstall")->click();
        // Checked at once after the click: the progress bar and an enabled Cancel show the install
        // is running in the background rather than done inside click().
        EXPECT_TRUE(add.progressBar()->isVisible());
        EXPECT_TRUE(button(add, "cmdCancel")->isEnabled());
        ASSERT_TRUE(finished.wait(10000));
    }
    // Returns the popup browser's HTML, so callers search it for a translation.
    std::string lookUp(const char16_t* word) {
        frm->ShowTranslation(word, true);
        return popup().browser()->htmlDocument().toStdString();
    }
};

// Columns: 0 name, 1 entry count, 2 size, 3 status. The size is the index plus the .dict.dz added
// together, formatted by QLocale with one decimal.
TEST_F(AddGlossaryTest, ListsTheDictionariesWithEntriesSizeAndTheInstalledMark) {
    FrmAddGlossary& add = openAdd();
    EXPECT_TRUE(add.isVisible());
    ASSERT_EQ(add.list()->topLevelItemCount(), 2);
    const int fra = rowOf(add, "English-French"), deu = rowOf(add, "English-German");
    ASSERT_GE(fra, 0);
    ASSERT_GE(deu, 0);
    const QTreeWidgetItem* fraRow = add.list()->topLevelItem(fra);
    EXPECT_EQ(s(fraRow->text(1)), "3");
    const std::uint64_t bytes = std::filesystem::file_size(fraIndex) +
                                std::filesystem::file_size(dictionaries.file("freedict-eng-fra.dict.dz"));
    EXPECT_EQ(fraRow->text(2), QLocale().formattedDataSize(static_cast<qint64>(bytes), 1));
    EXPECT_EQ(s(add.list()->topLevelItem(deu)->text(1)), "2");
    EXPECT_FALSE(add.isMarkedInstalled(fra));
    EXPECT_TRUE(add.isMarkedInstalled(deu));
    EXPECT_FALSE(add.nothingFoundLabel()->isVisible());
    EXPECT_EQ(s(add.list()->headerItem()->text(0)), "Name");
}

TEST_F(AddGlossaryTest, HostileDictionariesAreListedWithTheirProblemAndMarkupStaysText) {
    // Beside the two good ones: a 00-database-short at byte 2^60, a dictzip
    // bomb whose first chunk inflates past its declared length, a fifo named
    // like an index, and a StarDict dictionary named with markup.
    dictionaries.write("huge-short.index", "00-database-short\t//////////\tZ\nbook\tA\tK\n");
    dictionaries.write("huge-short.dict.dz", dictzipBytes("book\nBuch\n", 64));
    dictionaries.write("bomb.index", "00-database-short\tA\tZ\nbook\tA\tK\n");
    dictionaries.write("bomb.dict.dz", zeroBombDictzip(2048, 2, 4096));
    // A fifo carrying an index name; the expected text reports it as a pipe, not as a dictionary
    // that could be read.
    ASSERT_EQ(::mkfifo(dictionaries.file("pipe.index").c_str(), 0600), 0);
    const std::string markup = "<img src=\"/dev/zero\"><b>Marked</b>";
    StarDictOptions options;
    writeStarDict(dictionaries.path(), "markup", {{"owl", "Eule"}}, markup, options);

    FrmAddGlossary& add = openAdd();
    // Six rows: the two good dictionaries, the three unreadable ones and the markup-named one.
    ASSERT_EQ(add.list()->topLevelItemCount(), 6);
    const struct {
        const char* file;
        const char* problem;
    } unreadable[] = {
        {"huge-short.index", "huge-short.dict.dz: the range at byte 1152921504606846975 lies beyond the end of the text (64 bytes)"},
        {"bomb.index", "bomb.dict.dz: chunk 1 inflates to more than the 4096 bytes its dictzip header declares"},
        {"pipe.index", "pipe.index is a pipe (fifo), not a dictionary file"},
    };
    // Rows are found by position in dictionaries(), so this relies on the list keeping that order.
    for (const auto& u : unreadable) {
        const auto& found = add.dictionaries();
        const auto it = std::find_if(found.begin(), found.end(), [&](const convert::FoundDictionary& d) {
            return d.path == dictionaries.file(u.file);
        });
        ASSERT_NE(it, found.end()) << u.file;
        const QTreeWidgetItem* row = add.list()->topLevelItem(static_cast<int>(it - found.begin()));
        EXPECT_EQ(s(row->text(3)), std::string("Cannot be read: ") + u.problem);  // by name: the column is narrow
        // Each problem starts with a file name; prefixing the folder shows the tool tip gives the
        // full path.
        EXPECT_NE(s(row->toolTip(0)).find(dictionaries.path() + u.problem), std::string::npos) << s(row->toolTip(0));
        // Unreadable rows are listed but disabled, so they cannot be picked for install.
        EXPECT_FALSE(row->flags() & Qt::ItemIsEnabled) << u.file;
        EXPECT_NE(s(row->toolTip(0)).find(u.problem), std::string::npos) << s(row->toolTip(0));
    }
    // The name is the markup's text; the dictionary's own name, markup and
    // all, is shown as text in the tool tip.
    const int marked = rowOf(add, "Marked");
    ASSERT_GE(marked, 0);
    const QTreeWidgetItem* row = add.list()->topLevelItem(marked);
    EXPECT_TRUE(row->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(s(row->text(1)), "1");
    // The raw tag must not appear; the tool tip carries the name with its markup escaped as
    // entities, so it is shown as text.
    EXPECT_EQ(s(row->toolTip(0)).find("<img"), std::string::npos) << s(row->toolTip(0));
    EXPECT_NE(s(row->toolTip(0)).find("&lt;img src=&quot;/dev/zero&quot;&gt;&lt;b&gt;Marked"), std::string::npos);
    // Every label in the window uses plain text, so no dictionary text is rendered as markup.
    for (QLabel* label : add.findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText) << s(label->objectName());

    // Installing it shows the name in the status line as text.
    installRow(add, "Marked");
    EXPECT_NE(s(add.statusLabel()->text()).find("Marked"), std::string::npos) << s(add.statusLabel()->text());
    // No '&' means the name reached the status line unescaped, and so is shown as plain text.
    EXPECT_EQ(s(add.statusLabel()->text()).find("&"), std::string::npos) << s(add.statusLabel()->text());
}

// Whether a glossary counts as installed follows how the map is read: entries end at '|',
// surrounding spaces are ignored, entries after a blank one do not count, and text after the last
// '|' does not count.
TEST_F(AddGlossaryTest, InstalledMeansAnEntryThatTheProgramReadsFromTheMap) {
    struct Case {
        const char* map;
        bool installed;
    };
    for (const Case& c : {Case{"data\\en.glossary|data\\freedict-eng-deu.glossary|", true},
                          Case{" data\\freedict-eng-deu.glossary |", true},
                          Case{"data\\en.glossary||data\\freedict-eng-deu.glossary|", false},  // after a blank entry
                          Case{"data\\en.glossary|data\\freedict-eng-deu.glossary", false},    // after the last "|"
                          Case{"data\\en.glossary|", false}}) {
        SCOPED_TRACE(c.map);
        data.map(c.map);
        // Loaded again for each case, so the new map is read afresh.
        load();
        FrmAddGlossary& add = openAdd();
        EXPECT_EQ(add.isMarkedInstalled(rowOf(add, "English-German")), c.installed);
        EXPECT_FALSE(add.isMarkedInstalled(rowOf(add, "English-French")));
    }
}

TEST_F(AddGlossaryTest, InstallingConvertsLoadsAndListsTheGlossaryWithoutARestart) {
    FrmAddGlossary& add = openAdd();
    // Before the install no set glossary has "cat", so the later lookup proves the new one was
    // loaded.
    EXPECT_EQ(lookUp(u"cat").find("chat"), std::string::npos);
    installRow(add, "English-French");

    EXPECT_EQ(readFile(data.path() + "dbMap.mp"),
              "data\\en.glossary|data\\freedict-eng-deu.glossary|data\\freedict-eng-fra.glossary|");
    EXPECT_TRUE(std::filesystem::exists(data.path() + "data/freedict-eng-fra.glossary"));
    EXPECT_TRUE(add.isMarkedInstalled(rowOf(add, "English-French")));
    EXPECT_FALSE(add.progressBar()->isVisible());
    // The bar is hidden once the install ends but keeps its last value of 100.
    EXPECT_EQ(add.progressBar()->value(), 100);
    EXPECT_NE(s(add.statusLabel()->text()).find("Installed and ready: English-French"), std::string::npos)
        << s(add.statusLabel()->text());
    // The set was loaded again: the article is found at once, and the manager lists it last.
    EXPECT_NE(lookUp(u"cat").find("chat"), std::string::npos);
    EXPECT_EQ(forms->glossaryManager()->texts().back().toStdString(), "English to French");
    EXPECT_EQ(forms->glossaryManager()->keys().back().toStdString(), "data\\freedict-eng-fra.glossary");
    // A successful install shows no message box.
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(AddGlossaryTest, CancelDuringTheConversionLeavesNothingBehind) {
    // A conversion held at its first progress report until Cancel was clicked,
    // then carried on by the real converter, which notices the cancel.
    readSource = [](const std::string& path, const convert::ProgressCallback& progress,
                    const std::atomic<bool>* cancel) {
        // held lets only the first progress report wait; later reports pass straight on to the
        // window.
        bool held = false;
        const convert::ProgressCallback holding = [&](std::size_t done, std::size_t total) {
            progress(done, total);
            // Waits at most 500 × 10 ms, five seconds, and stops early once the cancel flag is
            // set.
            for (int i = 0; !held && i < 500 && !cancel->load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            held = true;
        };
        return importer::readImportSource(path, CodePage::active(), holding, cancel);
    };
    FrmAddGlossary& add = openAdd();
    const std::vector<std::string> before = filesIn(data.path());
    const std::string mapBefore = readFile(data.path() + "dbMap.mp");
    QSignalSpy finished(&add, &FrmAddGlossary::installFinished);
    QSignalSpy installed(&add, &FrmAddGlossary::installed);
    add.list()->setCurrentItem(add.list()->topLevelItem(rowOf(add, "English-French")));
    button(add, "cmdInstall")->click();
    // Cancel is clicked only while the install is known to be running.
    ASSERT_TRUE(add.installing());
    button(add, "cmdCancel")->click();
    ASSERT_TRUE(finished.wait(10000));

    // installed is never emitted, though installFinished is.
    EXPECT_EQ(installed.count(), 0);
    EXPECT_EQ(filesIn(data.path()), before);  // no glossary, no temporary file
    EXPECT_EQ(readFile(data.path() + "dbMap.mp"), mapBefore);
    EXPECT_EQ(s(add.statusLabel()->text()), "Cancelled. Nothing was installed.");
    EXPECT_FALSE(add.isMarkedInstalled(rowOf(add, "English-French")));
    EXPECT_FALSE(button(add, "cmdCancel")->isEnabled());
    EXPECT_TRUE(button(add, "cmdInstall")->isEnabled());
}

TEST_F(AddGlossaryTest, NothingFoundNamesTheDebianPackagesInThePacksLanguage) {
    struct Case {
        const char* language;
        const char* sentence;
    };
    for (const Case& c : {Case{"English", "No dictd or StarDict dictionaries were found on this computer."},
                          Case{"German", "Auf diesem Computer wurden keine dictd- oder StarDict-Wörterbücher gefunden."},
                          Case{"Turkish", "Bu bilgisayarda dictd veya StarDict sözlüğü bulunamadı."}}) {
        SCOPED_TRACE(c.language);
        // A folder that does not exist and the data folder, which holds glossaries but no dictd or
        // StarDict files, so nothing is found. Set before load(), which copies it into the
        // services.
        dictionaryFolders = std::vector<std::string>{dictionaries.path() + "missing", data.path()};
        load(configIn(c.language));
        FrmAddGlossary& add = openAdd();
        EXPECT_EQ(add.list()->topLevelItemCount(), 0);
        ASSERT_TRUE(add.nothingFoundLabel()->isVisible());
        const std::string text = s(add.nothingFoundLabel()->text());
        EXPECT_NE(text.find(c.sentence), std::string::npos) << text;
        // The apt package names are checked in every language, since the pack translates only the
        // sentence.
        EXPECT_NE(text.find("apt install dict-freedict-eng-deu"), std::string::npos) << text;
        EXPECT_NE(text.find("apt install dict-wn"), std::string::npos) << text;
        EXPECT_FALSE(button(add, "cmdInstall")->isEnabled());
        // From-file stays enabled, so a dictionary can still be added by hand.
        EXPECT_TRUE(button(add, "cmdFromFile")->isEnabled());
    }
}

TEST_F(AddGlossaryTest, TheWindowsTextsComeFromTheLanguagePack) {
    load(configIn("German"));
    FrmAddGlossary& add = openAdd();
    EXPECT_EQ(s(add.windowTitle()), "Glossar hinzufügen");
    // The '&' marks the button's keyboard shortcut letter.
    EXPECT_EQ(s(button(add, "cmdInstall")->text()), "&Installieren");
    EXPECT_EQ(s(button(add, "cmdFromFile")->text()), "Aus &Datei…");
    EXPECT_EQ(s(add.list()->headerItem()->text(1)), "Einträge");
    EXPECT_EQ(s(add.list()->topLevelItem(rowOf(add, "English-German"))->text(3)), "Installiert");
}

TEST_F(AddGlossaryTest, FromFileInstallsWhatTheChooserGivesAndReportsWhatItCannot) {
    TempDir elsewhere;
    const std::string ifo = writeStarDict(elsewhere.path(), "colours", {{"red", "rouge"}, {"blue", "bleu"}},
                                          "English-French colours", StarDictOptions{});
    const std::string plainGlossary = elsewhere.write("animals.glossary", enciphered("English-Italian|ENGLISH%cat|gatto|||%"));
    const std::string broken = elsewhere.write("broken.index", "not\tan\tindex\n");
    struct Case {
        std::string chosen;
        std::string installedFile;  // "" when nothing may be installed
        std::string status;
    };
    // An empty status is found in any text, but that case is cut short before the status check.
    const Case cases[] = {
        {"", "", ""},  // the chooser was cancelled
        {ifo, "data/colours.glossary", "Installed and ready:"},
        {plainGlossary, "data/animals.glossary", "Installed and ready: English-Italian"},
        {broken, "", "Not installed: broken.index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        QString title, filter;
        // Captures c and the strings by reference; set before load(), which copies the chooser
        // into the services.
        chooseFile = [&](QWidget*, const QString& t, const QString& f) {
            title = t;
            filter = f;
            return QString::fromStdString(c.chosen);
        };
        load();
        FrmAddGlossary& add = openAdd();
        const std::vector<std::string> before = filesIn(data.path());
        QSignalSpy finished(&add, &FrmAddGlossary::installFinished);
        button(add, "cmdFromFile")->click();
        // The filter must offer glossaries, StarDict .ifo files and dictd indexes.
        EXPECT_NE(s(filter).find("*.glossary *.ifo *.index"), std::string::npos) << s(filter);
        if (c.chosen.empty()) {
            // A cancelled chooser starts no install, so there is no installFinished to wait for.
            EXPECT_FALSE(add.installing());
            EXPECT_EQ(filesIn(data.path()), before);
            continue;
        }
        ASSERT_TRUE(finished.wait(10000));
        EXPECT_NE(s(add.statusLabel()->text()).find(c.status), std::string::npos) << s(add.statusLabel()->text());
        if (c.installedFile.empty()) {
            EXPECT_EQ(filesIn(data.path()), before);
        } else {
            EXPECT_TRUE(std::filesystem::exists(data.path() + c.installedFile));
        }
    }
    // Earlier cases' installs stay in the data folder and map across the reloads, so after the
    // last load both new glossaries are still looked up.
    EXPECT_NE(lookUp(u"red").find("rouge"), std::string::npos);
    EXPECT_NE(lookUp(u"cat").find("gatto"), std::string::npos);
}

TEST_F(AddGlossaryTest, TheNoGlossaryPageLinkOpensTheAddWindow) {
    // An empty map leaves no glossary, so the popup shows the page with the download link.
    data.map("");
    FrmMain& f = load();
    f.ShowPopupAt(100, 100);
    f.ShowTranslation(u"house", false);
    ResultBrowser* browser = popup().browser();
    const qsizetype at = browser->toPlainText().indexOf("download");
    ASSERT_GE(at, 0) << s(browser->toPlainText());
    QTextCursor cursor(browser->document());
    // Two characters into "download", so the click lands inside the link and not on its edge.
    cursor.setPosition(static_cast<int>(at) + 2);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(cursor).center());
    ASSERT_NE(forms->glossaryManager(), nullptr);
    ASSERT_NE(forms->glossaryManager()->addWindow(), nullptr);
    EXPECT_TRUE(forms->glossaryManager()->addWindow()->isVisible());
    // The window opened from the link searches the same folder, listing both dictionaries.
    EXPECT_EQ(forms->glossaryManager()->addWindow()->list()->topLevelItemCount(), 2);
}

}  // namespace
}  // namespace qv::test
