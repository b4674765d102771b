// Glossary sets built in memory from plain texts, for lookup tests.
#pragma once

#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/text.h"
#include "main/glossary/glossary_set.h"

namespace qv::test {

// One glossary per plain text (UTF-8 source, held as Windows-1252 unless
// utf16); titles and tags are read the way loading reads them.
inline GlossarySet makeSet(const std::vector<std::string>& plainTexts, bool utf16 = false) {
    GlossarySet set;
    for (const auto& plain : plainTexts) {
        std::u16string text = fromUtf8(plain);
        std::size_t bar = text.find(u'|');
        set.titles.push_back(text.substr(0, bar));
        set.languageTags.push_back(bar == std::u16string::npos ? u"" : text.substr(bar + 1, 7));
        set.texts.push_back(utf16 ? GlossaryText::fromUtf16(u"\uFEFF" + text)
                                  : GlossaryText::fromBytes(CodePage::windows1252().narrow(text),
                                                            CodePage::windows1252()));
    }
    return set;
}

}  // namespace qv::test
