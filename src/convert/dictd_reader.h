// The dictd format: NAME.index lists "headword TAB offset TAB length" a line,
// with offset and length written as base-64 numbers (digits A-Z a-z 0-9 + /,
// most significant first), into NAME.dict or its dictzip NAME.dict.dz.
// Headwords starting with "00-database-" (or "00database") carry metadata.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "convert/dictionary_data.h"

namespace qv::convert {

// A base-64 number of the index, or nullopt for an empty or invalid one.
std::optional<std::uint64_t> decodeDictdNumber(std::string_view digits);

// The key of a metadata entry without its prefix ("short" for
// "00-database-short" and "00databaseshort"), or empty for an ordinary headword.
std::string dictdMetadataName(std::string_view headword);

// Reads NAME.index and its NAME.dict or NAME.dict.dz whole. Raises
// ConvertError naming the file and the line for anything malformed: a line
// without two tabs, a bad number, an article beyond the end of the text.
DictionaryData readDictd(const std::string& indexPath);

// The article file beside an index ("" when neither NAME.dict.dz nor NAME.dict exists).
std::string dictdArticleFile(const std::string& indexPath);

// What a listing needs without decompressing everything: the number of
// distinct headwords (metadata excluded, letter case ignored) and the short
// name read through the chunk table.
struct DictdSummary {
    std::size_t headwords = 0;
    std::string shortName;
};
DictdSummary summarizeDictd(const std::string& indexPath);

}  // namespace qv::convert
