/*
 * ShowTranslation copies the word into the search box unless it came from there, lower-cases it,
 * and runs Lookup. Each hit appends its block to body and replaces the view's whole document with
 * head, body so far, a banner on pass-1 hits when online, and tail. No hit gives the no-result
 * page. A SubscriptOutOfRange error shows the no-glossary page instead, while any other failure
 * keeps the blocks found and adds an error line.
 */
#include "main/glossary/show_translation.h"

#include "common/casefold.h"
#include "common/error.h"
#include "common/error_report.h"
#include "common/text.h"
#include "main/glossary/lookup.h"
#include "main/glossary/result_page.h"

namespace qv {

namespace {

// The view after a failure; a view that fails again is only logged.
void showAfterError(ResultView& view, const std::u16string& page) {
    try {
        view.setDocument(page);
    } catch (...) {
        logException("showing a page", std::current_exception());
    }
}

// Any other failure: the blocks found before it stay, followed by the
// error's line, and the log says which word it was.
void failed(ResultView& view, const std::u16string& word, const std::u16string& body, const Error& error) {
    logError("looking up \"" + toUtf8(word) + "\"", error);
    showAfterError(view, page::head() + body + page::errorLine(error.number(), error.description()) + page::tail());
}

}  // namespace

void ShowTranslation(std::u16string& word, bool fromSearchBox, GlossarySet set, ResultView& view,
                     const PageEnvironment& environment) {
    // Declared outside the try so the handlers can still show the blocks gathered before a
    // failure.
    std::u16string body;
    try {
        if (!fromSearchBox) {
            view.setSearchText(word);
            view.focusSearchBox();
            view.processEvents();
            view.moveSearchCaretToEnd();
        }
        word = toLower(word);
        // An empty isOnline function counts as offline. It is asked once, before the lookup, not
        // per hit.
        const bool online = environment.isOnline && environment.isOnline();

        const bool found = Lookup(set, word, [&](const Hit& hit) {
            // Pass 1 shows the lower-cased word. Other passes show the key the hit was found
            // under.
            const std::u16string& shown = hit.pass == 1 ? word : hit.searchKey;
            body += page::glossaryBlock(set.titles.at(hit.glossaryIndex), shown, hit);
            std::u16string document = page::head() + body;
            if (hit.pass == 1 && online) document += page::banner(environment.languageCode());
            document += page::tail();
            view.setDocument(document);
            view.processEvents();
        });
        // When no hit was found, nothing has been shown yet, so this page replaces the previous
        // lookup's document.
        if (!found) view.setDocument(page::head() + page::noResultBody(word, view.noResultCaption()) + page::tail());
    } catch (const Error& e) {
        if (e.number() == err::SubscriptOutOfRange) {
            // The blocks already in body are dropped here.
            showAfterError(view, page::head() + page::noGlossaryMessage() + page::tail());
            return;
        }
        failed(view, word, body, e);
    } catch (...) {
        // Non-Error exceptions are turned into an Error and take the same path.
        failed(view, word, body, asError(std::current_exception()));
    }
}

}  // namespace qv
