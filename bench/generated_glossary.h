// A large generated glossary in a temporary data folder, enciphered like an
// installed one, with the headwords it holds for lookups.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qv::bench {

struct GeneratedDataFolder {
    std::string dir;                     // ends with "/": holds dbMap.mp and data/
    std::size_t glossaryBytes = 0;       // size of the glossary file
    std::vector<std::u16string> headwords;  // none ends in "s", "ed" or "ing"
};

// Writes a data folder with one glossary of entryCount entries (UTF-16 with
// a byte-order mark when utf16, else the code page). Deterministic.
GeneratedDataFolder generateDataFolder(std::size_t entryCount, bool utf16);

// Removes the folder again.
void removeDataFolder(const GeneratedDataFolder& folder);

}  // namespace qv::bench
