/*
 * Tests for the glossary manager dialog, driven through the forms fixture. SetUp writes a
 * German-Spanish glossary and a three-entry map file. open() loads the main form if needed and
 * asks the forms object to show the dialog. Each test then clicks the dialog's buttons by object
 * name and checks three things: the listed rows, the map file the Apply button rewrites, and the
 * titles the main form reloads. A stub loader can hold a reload pass until deliver() runs, so
 * tests can check what happens while a reload is still running.
 */
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "forms_fixture.h"

namespace qv::test {
namespace {

// Converts to std::string so gtest compares and prints plain byte strings instead of QString.
std::string s(const QString& text) { return text.toStdString(); }

// Content written as de.glossary. Its title "German-Spanish" is what the dialog lists as "German
// to Spanish".
const std::string kDeEs = "German-Spanish|GERMAN%Buch|libro|||%";

class GlossaryManagerTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // Only de.glossary is written here. The en and fr entries in the map are expected to be
        // there already, since the first test lists their titles.
        data.glossary("de.glossary", kDeEs);
        // Entries are separated and ended by '|', and their order is the order the dialog lists.
        // Apply writes back the same format, always with a trailing '|' after each entry.
        data.map("data\\en.glossary|data\\fr.glossary|data\\de.glossary|");
    }

    // Loads only when no main form exists yet. Tests that rewrite the map call load() themselves
    // first, so the form read from that map is the one reused here.
    FrmGlossary& open() {
        if (!frm) load();
        forms->showGlossaries();
        return *forms->glossaryManager();
    }
    // Makes the row current the way a click would, since Up, Down and Remove act on the current
    // item.
    void select(FrmGlossary& g, int row) { g.list()->setCurrentItem(g.list()->topLevelItem(row)); }
    // Looks up the button by object name, so a renamed button makes the lookup return null.
    QPushButton* button(FrmGlossary& g, const char* name) { return g.findChild<QPushButton*>(name); }
    // The file Apply rewrites, read back to compare byte for byte.
    std::string map() const { return readFile(data.path() + "dbMap.mp"); }
};

TEST_F(GlossaryManagerTest, ListsTitlesWithToAndKeysAsTheMapEntries) {
    FrmGlossary& g = open();
    // Each dash in a stored title is shown as " to ", while keys keep the raw map entries.
    EXPECT_EQ(g.texts(), QStringList({"English to German", "English to French", "German to Spanish"}));
    EXPECT_EQ(g.keys(), QStringList({"data\\en.glossary", "data\\fr.glossary", "data\\de.glossary"}));
    EXPECT_EQ(g.list()->headerItem()->text(0).toStdString(), "Glossary Title");
    // Apply starts enabled on a fresh open, so it can be pressed with no edit made.
    EXPECT_TRUE(button(g, "cmdApply")->isEnabled());
    EXPECT_EQ(g.windowTitle().toStdString(), "Glossaries...");
}

TEST_F(GlossaryManagerTest, DownThenApplyWritesTheExactMapAndReloads) {
    FrmGlossary& g = open();
    select(g, 0);
    button(g, "cmdDown")->click();
    EXPECT_EQ(g.texts(), QStringList({"English to French", "English to German", "German to Spanish"}));
    // The moved row stays current, so repeated Down clicks carry the same glossary further.
    EXPECT_EQ(g.list()->currentItem(), g.list()->topLevelItem(1));
    button(g, "cmdApply")->click();
    EXPECT_EQ(map(), "data\\fr.glossary|data\\en.glossary|data\\de.glossary|");
    // A successful Apply disables itself until the next edit.
    EXPECT_FALSE(button(g, "cmdApply")->isEnabled());
    ASSERT_GE(frm->glossaries().titles.size(), 3u);
    // The main form has reloaded in the new order, so its first title is now French.
    EXPECT_EQ(frm->glossaries().titles[0], u"English-French");
    EXPECT_EQ(g.texts().size(), 3);  // the rows stay
}

TEST_F(GlossaryManagerTest, UpMovesTheRowAndReenablesApply) {
    FrmGlossary& g = open();
    // Applying first makes Apply disabled, so the later isEnabled check proves the moves
    // re-enabled it.
    button(g, "cmdApply")->click();
    ASSERT_FALSE(button(g, "cmdApply")->isEnabled());
    select(g, 2);
    button(g, "cmdUp")->click();
    // Two clicks move row 2 to the top: de, en, fr.
    button(g, "cmdUp")->click();
    EXPECT_EQ(g.keys(), QStringList({"data\\de.glossary", "data\\en.glossary", "data\\fr.glossary"}));
    EXPECT_TRUE(button(g, "cmdApply")->isEnabled());
    button(g, "cmdApply")->click();
    EXPECT_EQ(map(), "data\\de.glossary|data\\en.glossary|data\\fr.glossary|");
}

TEST_F(GlossaryManagerTest, UpOnTheFirstRowAndDownOnTheLastChangeNothing) {
    FrmGlossary& g = open();
    button(g, "cmdApply")->click();
    const QStringList before = g.keys();
    select(g, 0);
    // Up at row 0 and Down at the last row are no-ops, and they must not re-enable Apply either.
    button(g, "cmdUp")->click();
    select(g, 2);
    button(g, "cmdDown")->click();
    EXPECT_EQ(g.keys(), before);
    EXPECT_FALSE(button(g, "cmdApply")->isEnabled());
}

TEST_F(GlossaryManagerTest, MovingWithoutASelectionDoesNothing) {
    FrmGlossary& g = open();
    button(g, "cmdApply")->click();
    const QStringList before = g.keys();
    // With no current item, Up and Down leave both the rows and the Apply state unchanged.
    button(g, "cmdDown")->click();
    button(g, "cmdUp")->click();
    EXPECT_EQ(g.keys(), before);
    EXPECT_FALSE(button(g, "cmdApply")->isEnabled());
    button(g, "cmdRemove")->click();  // Remove without a selection only enables Apply
    EXPECT_EQ(g.keys(), before);
    EXPECT_TRUE(button(g, "cmdApply")->isEnabled());
}

TEST_F(GlossaryManagerTest, RemoveSelectsTheNextRowAndApplyDropsTheEntry) {
    FrmGlossary& g = open();
    select(g, 1);
    button(g, "cmdRemove")->click();
    EXPECT_EQ(g.keys(), QStringList({"data\\en.glossary", "data\\de.glossary"}));
    // After removing row 1, the row that followed it (now at index 1) becomes current.
    EXPECT_EQ(g.list()->currentItem(), g.list()->topLevelItem(1));
    button(g, "cmdApply")->click();
    EXPECT_EQ(map(), "data\\en.glossary|data\\de.glossary|");
    EXPECT_TRUE(std::filesystem::exists(data.path() + "data/fr.glossary"));  // only the map forgets it
}

TEST_F(GlossaryManagerTest, RemovingEveryRowWritesAnEmptyMapAndNoGlossaryLoads) {
    FrmGlossary& g = open();
    for (int i = 0; i < 3; ++i) {
        // Always removing row 0 empties the list in three passes, because each removal shifts the
        // rows up.
        select(g, 0);
        button(g, "cmdRemove")->click();
    }
    EXPECT_EQ(g.list()->topLevelItemCount(), 0);
    button(g, "cmdApply")->click();
    // An empty list still writes the map, as an empty file rather than deleting it.
    EXPECT_TRUE(std::filesystem::exists(data.path() + "dbMap.mp"));
    EXPECT_EQ(map(), "");
    EXPECT_TRUE(frm->glossaries().mapEntries.empty());
}

TEST_F(GlossaryManagerTest, EmptyTitlesAreNotListedAndDropOutOfTheMapAtApply) {
    // A map entry whose glossary fails to load has no title. Such rows are hidden, and Apply
    // writes only the listed keys, so the entry is dropped from the file.
    data.map("data\\en.glossary|data\\missing.glossary|");  // the second fails to load: no title
    load();
    FrmGlossary& g = open();
    EXPECT_EQ(g.keys(), QStringList({"data\\en.glossary"}));
    button(g, "cmdApply")->click();
    EXPECT_EQ(map(), "data\\en.glossary|");
}

TEST_F(GlossaryManagerTest, ARepeatedMapEntryStopsTheListing) {
    // Listing stops at the first repeat: en, en, fr shows only en, and fr is never reached.
    data.map("data\\en.glossary|data\\en.glossary|data\\fr.glossary|");
    load();
    FrmGlossary& g = open();
    EXPECT_EQ(g.keys(), QStringList({"data\\en.glossary"}));
}

TEST_F(GlossaryManagerTest, EveryDashOfATitleReadsTo) {
    // A title with two dashes shows both as " to ".
    data.glossary("x.glossary", "English-German-Dutch|ENGLISH%book|Buch|||%");
    data.map("data\\x.glossary|");
    load();
    EXPECT_EQ(open().texts(), QStringList({"English to German to Dutch"}));
}

TEST_F(GlossaryManagerTest, AMapThatCannotBeWrittenIsReportedAndTheRowsStay) {
    FrmGlossary& g = open();
    select(g, 0);
    button(g, "cmdDown")->click();
    std::filesystem::remove(data.path() + "dbMap.mp");  // deleted while the dialog was open
    button(g, "cmdApply")->click();
    // Exactly one message is expected, and it carries the file-not-found text.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].find("File not found Err No:53"), std::string::npos) << messages->shown[0];
    // A failed Apply does not recreate the deleted map.
    EXPECT_FALSE(std::filesystem::exists(data.path() + "dbMap.mp"));
    EXPECT_EQ(g.keys(), QStringList({"data\\fr.glossary", "data\\en.glossary", "data\\de.glossary"}));
    // Apply stays enabled, so the user can retry.
    EXPECT_TRUE(button(g, "cmdApply")->isEnabled());
    EXPECT_EQ(frm->glossaries().titles[0], u"English-German");  // not reloaded
}

TEST_F(GlossaryManagerTest, OpenedWhileTheGlossariesLoadItListsThemOnceTheyAreIn) {
    // The fixture holds the load, so the dialog opens before any titles are known.
    holdLoading = true;
    FrmGlossary& g = open();
    // No rows and no editing buttons until the titles arrive, so nothing can be reordered or
    // applied from an empty list.
    EXPECT_EQ(g.list()->topLevelItemCount(), 0);
    const char* editing[] = {"cmdUp", "cmdDown", "cmdRemove", "cmdApply"};
    for (const char* name : editing) EXPECT_FALSE(button(g, name)->isEnabled()) << name;
    loader->deliver();
    EXPECT_EQ(g.texts(), QStringList({"English to German", "English to French", "German to Spanish"}));
    for (const char* name : editing) EXPECT_TRUE(button(g, name)->isEnabled()) << name;
}

TEST_F(GlossaryManagerTest, ClosedWhileTheGlossariesLoadItIsNotCalledBack) {
    holdLoading = true;
    open().close();
    // Flushes the deleteLater queued by close(), so the manager pointer reads null before the held
    // load is delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(forms->glossaryManager(), nullptr);
    loader->deliver();
    // The delivered load still fills the main form's titles even though no dialog is left to list
    // them.
    EXPECT_EQ(frm->glossaries().titles.size(), 3u);
}

TEST_F(GlossaryManagerTest, ApplyWhileAReloadRunsLoadsTheLastOrderAndAFailureIsShownWhenItsPassEnds) {
    FrmGlossary& g = open();
    // Holds each reload pass so the second Apply arrives while the first is still pending.
    loader->hold = true;
    select(g, 0);
    button(g, "cmdDown")->click();
    button(g, "cmdApply")->click();  // fr, en, de
    // Removing de.glossary now makes only the second pass fail, because the first pass's result is
    // already fixed by what deliver() hands back.
    std::filesystem::remove(data.path() + "data/de.glossary");
    select(g, 2);
    button(g, "cmdUp")->click();
    button(g, "cmdApply")->click();  // fr, de, en: waits for the running pass
    // The map is written at once, even though the reload it triggers has to wait.
    EXPECT_EQ(map(), "data\\fr.glossary|data\\de.glossary|data\\en.glossary|");
    EXPECT_EQ(frm->glossaries().titles[0], u"English-German");
    loader->deliver();
    // The first deliver completes the fr, en, de pass and shows no error.
    EXPECT_EQ(frm->glossaries().titles, (std::vector<std::u16string>{u"English-French", u"English-German", u"German-Spanish"}));
    EXPECT_TRUE(messages->shown.empty());
    loader->deliver();
    ASSERT_EQ(messages->shown.size(), 1u);
    // The second pass, in fr, de, en order, meets the missing file and reports it only when that
    // pass ends.
    EXPECT_EQ(messages->shown[0], "Quorvane|File not found Err No:53");
    ASSERT_GE(frm->glossaries().titles.size(), 1u);
    EXPECT_EQ(frm->glossaries().titles[0], u"English-French");
    EXPECT_EQ(g.keys(), QStringList({"data\\fr.glossary", "data\\de.glossary", "data\\en.glossary"}));  // the rows stay
}

TEST_F(GlossaryManagerTest, AddGlossaryOpensOneAddWindowAndNoWebPage) {
    FrmGlossary& g = open();
    EXPECT_EQ(g.addWindow(), nullptr);
    // cmdDownload opens the Add Glossary window, and it opens as a modeless window.
    button(g, "cmdDownload")->click();
    FrmAddGlossary* add = g.addWindow();
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isVisible());
    EXPECT_FALSE(add->isModal());
    button(g, "cmdDownload")->click();
    EXPECT_EQ(g.addWindow(), add);  // brought to the front, not opened twice
    // No URL was handed to the desktop, so the button opens no web page.
    EXPECT_TRUE(opened.empty());
    add->close();
    // processEvents lets the close run, and the DeferredDelete flush removes the window so that
    // the pointer clears.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g.addWindow(), nullptr);  // closed windows are loaded afresh
}

TEST_F(GlossaryManagerTest, ClosingUnloadsSoTheNextOpeningListsTheCurrentSet) {
    FrmGlossary& g = open();
    select(g, 0);
    button(g, "cmdRemove")->click();
    // Answering No discards the removal, so the next open lists all three glossaries again.
    messages->answer = MessageBoxes::Answer::No;  // close without applying
    g.close();
    EXPECT_EQ(messages->questions.size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms->glossaryManager(), nullptr);
    // A new dialog is built from the unchanged map, showing three keys rather than the two left
    // after the removal.
    EXPECT_EQ(open().keys().size(), 3);
}


TEST_F(GlossaryManagerTest, OpenedFromThePopupMenuItComesToTheFrontAboveThePopup) {
    load();
    popup().show();
    frm->Browser_MenuAction(3);  // the pop-up's "Glossaries..." entry
    FrmGlossary* g = forms->glossaryManager();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isVisible());
    // The pop-up stays on top; so does the manager, or it would open behind it.
    EXPECT_TRUE(popup().windowFlags() & Qt::WindowStaysOnTopHint);
    // Both windows carry the stay-on-top flag, so the manager is not hidden under the pop-up.
    EXPECT_TRUE(g->windowFlags() & Qt::WindowStaysOnTopHint);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), g);
    // Opened again while open: the same dialog, brought to the front again.
    popup().activateWindow();
    QCoreApplication::processEvents();
    frm->Browser_MenuAction(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(forms->glossaryManager(), g);
    EXPECT_EQ(QApplication::activeWindow(), g);
}

TEST_F(GlossaryManagerTest, ClosingWithAnUnappliedChangeAsksAndDoesWhatTheAnswerSays) {
    FrmGlossary& first = open();
    // With no edit, close() asks nothing.
    first.close();  // nothing changed: no question
    EXPECT_TRUE(messages->questions.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Cancel: the dialog stays with its rows.
    FrmGlossary& g = open();
    select(g, 0);
    button(g, "cmdDown")->click();
    messages->answer = MessageBoxes::Answer::Cancel;
    // close() returns false when the answer is Cancel, and the map stays as it was.
    EXPECT_FALSE(g.close());
    ASSERT_EQ(messages->questions.size(), 1u);
    const MessageBoxes::Question& q = messages->questions[0];
    EXPECT_EQ(s(q.title), "Glossaries...");
    EXPECT_EQ(s(q.text), "The order of the glossaries was changed. Apply the changes?");
    EXPECT_EQ(s(q.yes), "&Yes");
    EXPECT_EQ(s(q.no), "&No");
    EXPECT_EQ(s(q.cancel), "Cancel");
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(forms->glossaryManager(), &g);
    EXPECT_EQ(map(), "data\\en.glossary|data\\fr.glossary|data\\de.glossary|");

    // Yes: applied, then closed.
    messages->answer = MessageBoxes::Answer::Yes;
    // Yes applies first, then closes. The reload shows French first, and the forms object drops
    // the dialog.
    EXPECT_TRUE(g.close());
    EXPECT_EQ(map(), "data\\fr.glossary|data\\en.glossary|data\\de.glossary|");
    EXPECT_EQ(frm->glossaries().titles[0], u"English-French");
    EXPECT_EQ(forms->glossaryManager(), nullptr);
}

TEST_F(GlossaryManagerTest, EscapeAsksTooAndAnAppliedChangeNeedsNoQuestion) {
    FrmGlossary& g = open();
    select(g, 2);
    button(g, "cmdUp")->click();
    // Escape takes the same close path as the window close, so the unapplied move raises the
    // question.
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(messages->questions.size(), 1u);
    EXPECT_TRUE(g.isVisible());  // answered Cancel
    button(g, "cmdApply")->click();
    EXPECT_FALSE(g.hasUnappliedChange());
    // After Apply, close() succeeds without asking a second question.
    EXPECT_TRUE(g.close());
    EXPECT_EQ(messages->questions.size(), 1u);
}

TEST_F(GlossaryManagerTest, YesWithAMapThatCannotBeWrittenKeepsTheDialogOpen) {
    FrmGlossary& g = open();
    select(g, 0);
    button(g, "cmdRemove")->click();
    std::filesystem::remove(data.path() + "dbMap.mp");
    messages->answer = MessageBoxes::Answer::Yes;
    // Yes whose write fails keeps the dialog open with its two rows and shows one error.
    EXPECT_FALSE(g.close());
    EXPECT_TRUE(g.isVisible());
    ASSERT_EQ(messages->shown.size(), 1u);  // the failed save, said where the user acted
    EXPECT_EQ(g.keys().size(), 2);
}

TEST_F(GlossaryManagerTest, HeaderToAndQuestionComeFromTheLanguagePack) {
    // Switches the configuration to German so the header, the " to " word and the question come
    // from the German pack.
    config("[General]\nLanguage=German\nWindowLocation=Auto\n[CaptureSettings]\nHookKey=Ctrl\nHookMouse=Right\n"
           "[VoiceSettings]\nSpeed=0\nEngine=0\n");
    // Loads with an empty configuration string argument, so the config written just above is the
    // one used.
    load("");
    FrmGlossary& g = open();
    EXPECT_EQ(s(g.list()->headerItem()->text(0)), "Glossartitel");
    EXPECT_EQ(g.texts(), QStringList({"English nach German", "English nach French", "German nach Spanish"}));
    select(g, 0);
    button(g, "cmdRemove")->click();
    messages->answer = MessageBoxes::Answer::No;
    EXPECT_TRUE(g.close());
    ASSERT_EQ(messages->questions.size(), 1u);
    EXPECT_EQ(s(messages->questions[0].text), "Die Reihenfolge der Glossare wurde geändert. Änderungen übernehmen?");
    EXPECT_EQ(s(messages->questions[0].yes), "&Ja");
    // No closes the dialog without writing, so the map keeps all three entries.
    EXPECT_EQ(map(), "data\\en.glossary|data\\fr.glossary|data\\de.glossary|");  // No: not applied
}

}  // namespace
}  // namespace qv::test
