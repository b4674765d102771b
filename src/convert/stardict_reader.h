// The StarDict format: NAME.ifo (a first line "StarDict's dict ifo file",
// then key=value lines: version, bookname, wordcount, sametypesequence,
// idxoffsetbits), NAME.idx or NAME.idx.gz (entries of a NUL-terminated UTF-8
// headword and a big-endian offset and size, 32 bits each, or a 64-bit
// offset when idxoffsetbits=64), NAME.dict or NAME.dict.dz (the articles) and
// optionally NAME.syn (a NUL-terminated synonym and the big-endian 32-bit
// number of its entry in the .idx).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/dictionary_data.h"

namespace qv::convert {

// The key=value lines of an .ifo file; raises ConvertError naming path when
// the first line is not the StarDict mark.
std::map<std::string, std::string> readStarDictInfo(const std::string& ifoPath);

// Reads NAME.ifo and its index, articles and synonyms whole. Raises
// ConvertError naming the file for a missing part, an entry that runs past the
// end of the index, an article beyond the end of the text, or a synonym
// pointing past the last entry.
DictionaryData readStarDict(const std::string& ifoPath);

// The parts of one article: (type, data) pairs. With a sametypesequence the
// types come from it and the last part runs to the article's end; otherwise
// each part starts with its type letter. Lower-case types are NUL-terminated
// text, upper-case ones are a big-endian 32-bit size followed by the data.
// A malformed article yields the parts that could be read.
std::vector<std::pair<char, std::string_view>> starDictParts(std::string_view article,
                                                             std::string_view sameTypeSequence);

}  // namespace qv::convert
