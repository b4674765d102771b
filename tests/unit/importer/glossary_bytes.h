// Glossary files for the importer tests, enciphered as Quorvane reads them.
#pragma once

#include <string>

#include "common/codepage.h"
#include "tools/glossary_file.h"

namespace qv::test {

// The file bytes of a glossary whose plain text is given (code page or UTF-16).
inline std::string glossaryBytes(std::u16string_view plainText,
                                 tools::PlainEncoding encoding = tools::PlainEncoding::CodePage) {
    return tools::encipherGlossary(tools::encodePlainText(plainText, encoding, CodePage::windows1252()));
}

inline std::string sampleGlossaryBytes() { return glossaryBytes(u"English-German|ENGLISH%house|das Haus|noun|%"); }

}  // namespace qv::test
