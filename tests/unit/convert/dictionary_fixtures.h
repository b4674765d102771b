// Small dictionaries written by the tests: dictd (plain or dictzip) and
// StarDict (plain or compressed, with synonyms), plus reading a glossary back.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qv::test {

struct FixtureArticle {
    std::string headword;  // UTF-8
    std::string text;      // the article as stored
};

// gzip and dictzip (chunkLength bytes of text a chunk) of data.
std::string gzipBytes(const std::string& data);
std::string dictzipBytes(const std::string& data, unsigned chunkLength);

// Decompression bombs: a deflate stream of `megabytes` MiB of zeros, built
// from one deflated megabyte repeated (about 1 KB a megabyte, made at once),
// with a CRC that does not match (the text is never read that far).
// zeroBombGzip is a plain gzip file whose trailer claims isize bytes;
// zeroBombDictzip has a dictzip chunk table declaring chunks × chunkLength
// bytes, all of its compressed bytes counted in the last chunk (too many for
// one chunk's 16-bit size, so that chunk is as long as the table allows).
std::string zeroBombGzip(unsigned long long megabytes, unsigned long isize);
std::string zeroBombDictzip(unsigned long long megabytes, unsigned chunks, unsigned chunkLength);

// The dictd index number in base 64.
std::string dictdNumber(unsigned long long value);

// Writes folder/name.index and name.dict (or name.dict.dz) holding the
// articles in order, plus a 00-database-short entry when shortName is given
// and 00-database-utf8. Articles with equal text are stored once and share
// their bytes. Returns the .index path.
std::string writeDictd(const std::string& folder, const std::string& name, const std::vector<FixtureArticle>& articles,
                       const std::string& shortName, bool dictzip);

struct StarDictOptions {
    std::string sameTypeSequence = "m";
    bool compressIndex = false;
    bool compressDict = false;
    std::vector<std::pair<std::string, unsigned>> synonyms;  // word, entry number
};
// Writes folder/name.ifo, .idx(.gz), .dict(.dz) and .syn; equal articles
// share their bytes. Article texts are
// stored as given (already in the sametypesequence's layout). Returns the .ifo path.
std::string writeStarDict(const std::string& folder, const std::string& name,
                          const std::vector<FixtureArticle>& articles, const std::string& bookName,
                          const StarDictOptions& options);

// A glossary file's plain text (UTF-8) and its entries by headword.
struct GlossaryContents {
    std::string title;
    std::string language;
    bool utf16 = false;
    std::vector<std::string> headwords;  // in file order
    std::map<std::string, std::vector<std::string>> fields;  // headword -> fields 1..3
};
GlossaryContents readGlossary(const std::string& fileBytes);

}  // namespace qv::test
