#include "main/glossary/show_translation.h"

#include "common/casefold.h"
#include "common/error.h"
#include "main/glossary/lookup.h"
#include "main/glossary/result_page.h"

namespace qv {

void ShowTranslation(std::u16string& word, bool fromSearchBox, GlossarySet set, ResultView& view,
                     const PageEnvironment& environment) {
    try {
        if (!fromSearchBox) {
            view.setSearchText(word);
            view.focusSearchBox();
            view.processEvents();
            view.moveSearchCaretToEnd();
        }
        word = toLower(word);
        const bool online = environment.isOnline && environment.isOnline();

        std::u16string body;
        const bool found = Lookup(set, word, [&](const Hit& hit) {
            const std::u16string& shown = hit.pass == 1 ? word : hit.searchKey;
            body += page::glossaryBlock(set.titles.at(hit.glossaryIndex), shown, hit);
            std::u16string document = page::head() + body;
            if (hit.pass == 1 && online) document += page::banner(environment.languageCode());
            document += page::tail();
            view.setDocument(document);
            view.processEvents();
        });
        if (!found) view.setDocument(page::head() + page::noResultBody(word, view.noResultCaption()) + page::tail());
    } catch (const Error& e) {
        if (e.number() == err::SubscriptOutOfRange)
            view.setDocument(page::head() + page::noGlossaryMessage() + page::tail());
    } catch (const std::exception&) {
        // Anything else leaves the page shown last.
    }
}

}  // namespace qv
