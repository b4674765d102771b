// A dictionary as its reader hands it to the converter: the index in the
// file's order, each item naming a range of the article text, and the
// StarDict synonyms. Both formats come down to this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::convert {

enum class DictionaryFormat { Dictd, StarDict };

struct IndexItem {
    std::string key;  // the headword as listed (UTF-8, or Latin-1 for an old dictd file)
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::size_t position = 0;  // 1-based line (dictd) or entry number (StarDict), for messages
};

struct SynonymItem {
    std::string word;
    std::uint32_t target = 0;  // index into items
    std::size_t position = 0;  // 1-based entry number in the .syn file
};

struct DictionaryData {
    DictionaryFormat format = DictionaryFormat::Dictd;
    std::string indexPath;      // the .index or .idx(.gz) file, for messages
    std::string synonymPath;    // the .syn file, when there is one
    std::string baseName;       // the file name without its extensions ("freedict-eng-deu")
    std::string shortName;      // 00-database-short / bookname, trimmed
    bool utf8 = true;           // false for a dictd file without the UTF-8 mark
    std::string sameTypeSequence;  // StarDict: the article types when every article has the same
    std::string text;           // all article bytes (.dict, decompressed)
    std::vector<IndexItem> items;
    std::vector<SynonymItem> synonyms;

    std::string_view article(const IndexItem& item) const {
        return std::string_view(text).substr(item.offset, item.size);
    }
};

}  // namespace qv::convert
