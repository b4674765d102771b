// Finding the dictd and StarDict dictionaries installed on the machine, with
// what a list of them shows: name, headword count, size on disk, path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "convert/dictionary_data.h"

namespace qv::convert {

struct FoundDictionary {
    DictionaryFormat format = DictionaryFormat::Dictd;
    std::string path;           // the .index or .ifo file to convert
    std::u16string name;        // the glossary title it would get ("English-German")
    std::string description;    // the dictionary's own short name, UTF-8 ("" when it has none)
    std::size_t entries = 0;    // distinct headwords in its index (StarDict: its wordcount)
    std::uint64_t bytes = 0;    // its files together
    std::string glossaryFileName;  // "freedict-eng-deu.glossary"
    std::string error;          // non-empty when it cannot be read; the other fields may then be partial
};

// The folders searched, in order: /usr/share/dictd, /usr/share/stardict/dic,
// ~/.stardict/dic and $XDG_DATA_HOME/stardict/dic (~/.local/share when unset).
// getenv is the environment lookup (for tests).
std::vector<std::string> dictionaryFolders(const std::function<const char*(const char*)>& getenv);

// The dictionaries in folders (StarDict ones also one folder deeper, as
// they are usually unpacked), sorted by name; a folder that does not exist is
// skipped. A dictionary that cannot be read is listed with its error.
std::vector<FoundDictionary> findDictionaries(const std::vector<std::string>& folders);

// Whether findDictionaries would list anything, judged by the file names
// alone (nothing is read): quick enough for a program's start.
bool anyDictionaryIn(const std::vector<std::string>& folders);

}  // namespace qv::convert
