// Writing a glossary's index file from its deciphered text, once the loader
// has deciphered the glossary whole.
#pragma once

#include <cstdint>
#include <string>

#include "common/codepage.h"
#include "component/keystream.h"
#include "main/glossary/glossary_index_file.h"
#include "main/glossary/glossary_text.h"

namespace qv {

// Writes the index of the glossary file at glossaryPath, whose deciphered
// text is body (indexed: GlossaryBody::buildIndex done), to indexPath: the
// file's identity, title and tag as the loader takes them, a table of the
// same headwords as the body's index with each entry's start and closing
// "%", and keystream.sealedStates(interval, file size). codePage is the one
// the text was deciphered with. The file appears whole or not at all.
// Raises qv::Error: 5 when body is not indexed, does not match the file's
// length or has no title ("|"); the file system's errors as a failed write
// raises them.
void buildGlossaryIndex(const std::string& glossaryPath, const GlossaryBody& body, Keystream& keystream,
                        const CodePage& codePage, const std::string& indexPath,
                        std::uint32_t interval = kDefaultIndexInterval);

// The same to glossaryIndexPath(glossaryPath), making the cache folder; returns
// the index's path.
std::string buildGlossaryIndex(const std::string& glossaryPath, const GlossaryBody& body, Keystream& keystream,
                               const CodePage& codePage);

// The title and language tag of a deciphered text, as the loader takes them:
// the text before the first "|" (after a UTF-16 text's byte-order mark) and
// up to seven characters after it. False when the loader refuses the text.
bool glossaryTitleAndTag(const GlossaryBody& body, std::u16string& title, std::u16string& tag);

}  // namespace qv
