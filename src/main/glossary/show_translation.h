// Translating one word for the pop-up: runs the lookup and shows the result
// page in the result view, rebuilding the whole page after every hit.
#pragma once

#include <functional>
#include <string>

#include "main/glossary/glossary_set.h"

namespace qv {

// What ShowTranslation needs of the pop-up window.
class ResultView {
public:
    virtual ~ResultView() = default;
    // Replaces the result view's whole document.
    virtual void setDocument(const std::u16string& html) = 0;
    // Sets the search box's text.
    virtual void setSearchText(const std::u16string& text) = 0;
    // Gives the search box the input focus.
    virtual void focusSearchBox() = 0;
    // Moves the search box's caret after its text (the End key).
    virtual void moveSearchCaretToEnd() = 0;
    // Lets pending user-interface events run; another lookup may run inside.
    virtual void processEvents() = 0;
    // The current caption of the label lblNoResult.
    virtual std::u16string noResultCaption() = 0;
};

struct PageEnvironment {
    std::function<bool()> isOnline;               // asked once per call
    std::function<std::u16string()> languageCode;  // for the banner, e.g. u"de"
};

// word is lower-cased in place. Never raises: with no glossary installed (or
// an entry lacking a field) the view shows the no-glossary page; any other
// failure is logged and shown as a line after the blocks found before it. The set is taken by value: the copy is
// cheap and keeps the glossaries alive if events run a reload meanwhile.
void ShowTranslation(std::u16string& word, bool fromSearchBox, GlossarySet set, ResultView& view,
                     const PageEnvironment& environment);

}  // namespace qv
