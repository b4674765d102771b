// The glossary map dbMap.mp as the importer changes it: one entry
// "data\" + file name + "|" added unless the text holds it already.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::importer {

// "data\" + fileName + "|".
std::u16string mapEntryFor(std::u16string_view fileName);

// Raises qv::Error 52 "Bad file name or number" for a name the map cannot
// hold: empty, or with "|" (the entry separator), "\" (read back as a folder
// separator), a line break, or blanks at either end (trimmed when read).
void requireMappableName(std::u16string_view fileName);

// The map text with entry added, or nullopt when the text already contains
// entry (exact, case-sensitive, anywhere). The entry goes where the program's
// reading of the list stops: before the first blank element or the text after
// the last "|", which are never read as glossaries. So everything already in
// the text stays, and a trailing line break stays at the end.
std::optional<std::u16string> mapTextWithEntry(const std::u16string& mapText, const std::u16string& entry);

}  // namespace qv::importer
