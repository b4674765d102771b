/*
 * Drives ShowTranslation against a RecordingView that logs each call made on the pop-up and keeps
 * each page written, then compares those pages with ones assembled by the expected_pages helpers.
 * The page is rewritten after each glossary block found, and each write is followed by
 * processEvents, so tests check the call sequence as well as the final page. environment supplies
 * the online check, which decides whether the banner appears, and the language code the banner
 * carries. Escaping, the no-result and no-glossary pages, error lines under earlier blocks and a
 * lookup started from inside processEvents are covered too.
 */
#include "main/glossary/show_translation.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/text.h"
#include "expected_pages.h"
#include "set_builder.h"

namespace qv {
namespace {

using test::banner;
using test::block;
using test::kHead;
using test::kNoGlossaryPage;
using test::kTail;
using test::makeSet;

// Records every call the translation makes on the pop-up.
class RecordingView : public ResultView {
public:
    // Ordered log of the overrides called, for example document then events for each block.
    std::vector<std::string> calls;
    std::vector<std::string> documents;
    std::string searchText;
    std::function<void()> duringEvents;

    void setDocument(const std::u16string& html) override {
        documents.push_back(toUtf8(html));
        calls.push_back("document");
    }
    void setSearchText(const std::u16string& text) override {
        searchText = toUtf8(text);
        calls.push_back("text:" + searchText);
    }
    void focusSearchBox() override { calls.push_back("focus"); }
    void moveSearchCaretToEnd() override { calls.push_back("end"); }
    void processEvents() override {
        calls.push_back("events");
        if (duringEvents) {
            // Moved out before running, so the nested lookup's own processEvents calls find the
            // hook empty and do not run it again.
            auto nested = std::move(duringEvents);
            nested();
        }
    }
    std::u16string noResultCaption() override { return u"No result found."; }
};

// asked, when given, counts how often the online check is queried.
PageEnvironment environment(bool online, int* asked = nullptr) {
    return {[online, asked] {
                if (asked) ++*asked;
                return online;
            },
            [] { return std::u16string(u"de"); }};
}

const std::string kEnDe = "English-German|ENGLISH%book|Buch, Band|noun|a book%house|Haus||%";
const std::string kEnTr = "English-Turkish|ENGLISH%book|<i>kitap</i>|||%";

// ShowTranslation lower-cases the word it is given in place, so it gets a copy. Returns the last
// page, or empty when none was written.
std::string show(const GlossarySet& set, const std::string& word, bool online, RecordingView& view,
                 bool fromSearchBox = true) {
    std::u16string w = fromUtf8(word);
    ShowTranslation(w, fromSearchBox, set, view, environment(online));
    return view.documents.empty() ? "" : view.documents.back();
}

TEST(ShowTranslation, TwoGlossariesGiveOneUpdatePerBlockAndTheBannerWhenOnline) {
    RecordingView view;
    show(makeSet({kEnDe, kEnTr}), "Book", true, view);
    const std::string first = block("English-German", "book", "Buch, Band", "noun", "a book");
    const std::string second = block("English-Turkish", "book", "<i>kitap</i>");
    ASSERT_EQ(view.documents.size(), 2u);
    EXPECT_EQ(view.documents[0], kHead + first + banner("de") + kTail);
    EXPECT_EQ(view.documents[1], kHead + first + second + banner("de") + kTail);
    // There are no search-box calls, as the word came from the search box.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"document", "events", "document", "events"}));
}

TEST(ShowTranslation, OfflineOrFallbackPagesCarryNoBanner) {
    RecordingView offline;
    EXPECT_EQ(show(makeSet({kEnDe}), "house", false, offline), kHead + block("English-German", "house", "Haus") + kTail);
    RecordingView fallback;
    // books finds book only through a fallback pass, and such a page carries no banner even when
    // online.
    EXPECT_EQ(show(makeSet({kEnDe}), "books", true, fallback),
              kHead + block("English-German", "book", "Buch, Band", "noun", "a book") + kTail);
}

TEST(ShowTranslation, NoResultShowsTheLowerCasedWordAndTheCaption) {
    RecordingView view;
    // An empty word still gets the bold line, left empty, followed by the view's caption.
    EXPECT_EQ(show(makeSet({kEnDe}), "Xyz", true, view), kHead + "<b>xyz<br></b>\r\nNo result found.<br><br>\r\n" + kTail);
    RecordingView empty;
    EXPECT_EQ(show(makeSet({kEnDe}), "", true, empty), kHead + "<b><br></b>\r\nNo result found.<br><br>\r\n" + kTail);
}

TEST(ShowTranslation, WordFromTheScreenIsEscapedButGlossaryHtmlIsNot) {
    RecordingView view;
    // The typed word is escaped. Glossary fields go out as stored, while a hit block's headword is
    // the escaped key r&amp;d.
    EXPECT_EQ(show(makeSet({kEnDe}), "<img src=x onerror=\"a&b\">", false, view),
              kHead + "<b>&lt;img src=x onerror=&quot;a&amp;b&quot;&gt;<br></b>\r\nNo result found.<br><br>\r\n" + kTail);
    RecordingView hit;
    EXPECT_EQ(show(makeSet({"A&B-C|ENGLISH%r&d|<b>F&E</b>|||%"}), "R&D", false, hit),
              kHead + block("A&B-C", "r&amp;d", "<b>F&E</b>") + kTail);
}

TEST(ShowTranslation, NoGlossaryAndMissingFieldsShowTheNoGlossaryPage) {
    GlossarySet none;
    none.titles = {u""};
    RecordingView view;
    // The lookup's subscript error becomes the no-glossary page rather than an error line.
    EXPECT_EQ(show(none, "book", true, view), kNoGlossaryPage);
    RecordingView shortEntry;
    // A missing field raises the same error when read and replaces the page, even though kEnTr's
    // block was written first.
    EXPECT_EQ(show(makeSet({kEnTr, "T|ENGLISH%book|x%"}), "book", true, shortEntry), kNoGlossaryPage);
    EXPECT_EQ(shortEntry.documents.size(), 2u);  // the first block was shown before
}

TEST(ShowTranslation, AFailureKeepsTheEarlierBlocksAndSaysWhatFailed) {
    RecordingView view;
    view.documents.push_back("previous page");
    // The page keeps the kitap block and adds a red line with the error's description and number.
    show(makeSet({kEnTr, "T|ENGLISH%book|x|y|z"}), "book", false, view);  // an entry with no closing "%"
    EXPECT_EQ(view.documents.back(),
              kHead + block("English-Turkish", "book", "<i>kitap</i>") +
                  "<div class=\"10px\"><font color=\"#a00000\">Invalid procedure call or argument Err No:5</font></div>\r\n" +
                  kTail);
}

TEST(ShowTranslation, AFailingViewIsReportedOnTheNextPageWithItsTextEscaped) {
    // Throws a non-Error exception once; it is caught and reported, escaped, on the page written
    // next.
    struct ThrowingOnce : RecordingView {
        bool thrown = false;
        void setDocument(const std::u16string& html) override {
            if (!thrown) {
                thrown = true;
                throw std::runtime_error("<no memory>");
            }
            RecordingView::setDocument(html);
        }
    } view;
    show(makeSet({kEnTr}), "book", false, view);
    ASSERT_EQ(view.documents.size(), 1u);
    EXPECT_NE(view.documents[0].find("English-Turkish"), std::string::npos);  // the block found stays
    EXPECT_NE(view.documents[0].find("&lt;no memory&gt; Err No:51"), std::string::npos) << view.documents[0];
}

TEST(ShowTranslation, FromTheCaptureThePlainWordGoesToTheSearchBoxFirst) {
    RecordingView view;
    std::u16string word = u"Word";
    // From the capture, the word as captured fills the search box. The box gets focus and an event
    // pump before the caret moves and the page is written.
    ShowTranslation(word, false, makeSet({"T|ENGLISH%word|Wort|||%"}), view, environment(false));
    EXPECT_EQ(word, u"word");
    EXPECT_EQ(view.searchText, "Word");
    EXPECT_EQ(view.calls, (std::vector<std::string>{"text:Word", "focus", "events", "end", "document", "events"}));
    EXPECT_EQ(view.documents.back(), kHead + block("T", "word", "Wort") + kTail);
}

TEST(ShowTranslation, AsksForTheConnectionOncePerCall) {
    RecordingView view;
    int asked = 0;
    std::u16string word = u"book";
    // There are two blocks, yet the online check runs only once per call.
    ShowTranslation(word, true, makeSet({kEnDe, kEnTr}), view, environment(true, &asked));
    EXPECT_EQ(asked, 1);
}

TEST(ShowTranslation, ANestedLookupReplacesThePageAndTheOuterOneContinues) {
    RecordingView view;
    GlossarySet set = makeSet({kEnDe, kEnTr});
    // Runs a whole inner lookup during the outer call's first event pump. The inner page is then
    // replaced by the outer call's next write, which still holds both book blocks.
    view.duringEvents = [&] {
        std::u16string inner = u"house";
        ShowTranslation(inner, true, set, view, environment(false));
    };
    show(set, "book", false, view, true);
    ASSERT_EQ(view.documents.size(), 3u);
    EXPECT_EQ(view.documents[1], kHead + block("English-German", "house", "Haus") + kTail);
    EXPECT_EQ(view.documents[2], kHead + block("English-German", "book", "Buch, Band", "noun", "a book") +
                                     block("English-Turkish", "book", "<i>kitap</i>") + kTail);
}

}  // namespace
}  // namespace qv
