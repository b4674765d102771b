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

// A listing reads at most this much of the 00-database-short article (its
// first line is the name)...
inline constexpr std::uint64_t kShortNameBytes = 4096;
// ...and unpacks no more than this of an article file to reach it: a
// dictzip file's chunks, or the start of a gzip file without a chunk table.
inline constexpr std::uint64_t kListingReach = std::uint64_t{1} << 20;

// What a listing needs without decompressing everything: the number of
// distinct headwords (metadata excluded, letter case ignored) and the short
// name read through a bounded range of the article file. Raises ConvertError
// naming the file for an unreadable index or a short name that lies beyond
// the article file or beyond kListingReach.
struct DictdSummary {
    std::size_t headwords = 0;
    std::string shortName;
};
DictdSummary summarizeDictd(const std::string& indexPath);

}  // namespace qv::convert
