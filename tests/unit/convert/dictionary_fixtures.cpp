/*
 * Builds test dictionaries on disk and parses glossary bytes back for the tests to check.
 * writeDictd and writeStarDict lay out each article text once and point every headword with that
 * text at the same bytes. They can compress the article file with dictzipBytes and the StarDict
 * index with gzipBytes, both built on deflateRaw's framing and the little-endian helpers.
 * zeroBombGzip and zeroBombDictzip wrap many copies of one flushed deflate segment in gzip or
 * dictzip headers whose stated sizes come from the caller. readGlossary runs the other way: it
 * deciphers a glossary through the tools library, decodes it and splits it into a title, a
 * language and the fields of each entry.
 */
#include "dictionary_fixtures.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

#include "common/codepage.h"
#include "common/text.h"
#include "tools/glossary_file.h"

namespace qv::test {

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode, and the string's full length is written, so NUL bytes inside it go out too.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Negative window bits give a raw deflate stream with no zlib header or trailer, as the callers
// add gzip framing themselves; the buffer is sized from deflateBound so one call takes all input,
// and is then cut to what was produced.
std::string deflateRaw(const std::string& data, int flush) {
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, data.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, flush);
    out.resize(out.size() - zs.avail_out);
    deflateEnd(&zs);
    return out;
}

// Little-endian, as gzip and dictzip fields need; appendBe32 below serves StarDict's big-endian
// idx and syn numbers.
void appendLe32(std::string& s, unsigned long v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void appendLe16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void appendBe32(std::string& s, unsigned long v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The raw deflate stream of megabytes MiB of zeros: every megabyte is
// flushed fully, so the encoder starts each one afresh and they all compress
// to the same bytes; one of them is repeated.
std::string zeroBombStream(unsigned long long megabytes) {
    // One MiB of zeros, the input of every full segment.
    const std::string zeros(1 << 20, '\0');
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Every segment goes through the same z_stream, so each continues the stream of the one
    // before.
    auto segment = [&](int flush, std::size_t inputSize) {
        std::string out(deflateBound(&zs, zeros.size()) + 64, '\0');
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        zs.avail_in = static_cast<uInt>(inputSize);
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = static_cast<uInt>(out.size());
        deflate(&zs, flush);
        out.resize(out.size() - zs.avail_out);
        return out;
    };
    const std::string first = segment(Z_FULL_FLUSH, zeros.size());
    const std::string repeated = segment(Z_FULL_FLUSH, zeros.size());
    // The stream is built by copying repeated, which holds only if consecutive flushed segments
    // are identical; a third segment is checked against the second.
    if (segment(Z_FULL_FLUSH, zeros.size()) != repeated) throw std::runtime_error("zlib's flushed segments differ");
    // Z_FINISH with no input only closes the stream.
    const std::string last = segment(Z_FINISH, 0);
    deflateEnd(&zs);
    std::string stream = first;
    stream.reserve(first.size() + repeated.size() * megabytes + last.size());
    // first plus megabytes-1 copies of repeated: with 3 that is three MiB of zeros. With 0 the
    // loop does not run and first still gives one MiB.
    for (unsigned long long i = 1; i < megabytes; ++i) stream += repeated;
    return stream + last;
}

}  // namespace

// The CRC field is 0 and ISIZE is whatever the caller passes, so the stated size need not match
// what the stream inflates to.
std::string zeroBombGzip(unsigned long long megabytes, unsigned long isize) {
    std::string out = std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += zeroBombStream(megabytes);
    appendLe32(out, 0);
    appendLe32(out, isize);
    return out;
}

// The chunk table is filled to cover the body: every chunk but the last claims up to 1024 bytes,
// the last up to 65535, each capped by what remains. A 3000-byte body in 3 chunks gives 1024, 1024
// and 952; chunks beyond the body get size 0. ISIZE is chunks times chunkLength, not the inflated
// size.
std::string zeroBombDictzip(unsigned long long megabytes, unsigned chunks, unsigned chunkLength) {
    const std::string body = zeroBombStream(megabytes);
    std::string extra = "RA";
    // Subfield length: version, chunk length and count at two bytes each, plus two per chunk.
    appendLe16(extra, 6 + 2 * chunks);
    appendLe16(extra, 1);
    appendLe16(extra, chunkLength);
    appendLe16(extra, chunks);
    std::size_t counted = 0;
    for (unsigned i = 0; i < chunks; ++i) {
        const std::size_t size = i + 1 < chunks ? std::min<std::size_t>(body.size() - counted, 1024)
                                                : std::min<std::size_t>(body.size() - counted, 65535);
        appendLe16(extra, static_cast<unsigned>(size));
        counted += size;
    }
    std::string out = std::string("\x1f\x8b\x08\x04\x00\x00\x00\x00\x02\x03", 10);  // FEXTRA
    appendLe16(out, static_cast<unsigned>(extra.size()));
    out += extra;
    out += body;
    appendLe32(out, 0);
    appendLe32(out, chunks * chunkLength);
    return out;
}

// A complete gzip file with the real CRC32 and length, used for StarDict's .idx.gz.
std::string gzipBytes(const std::string& data) {
    std::string out = std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += deflateRaw(data, Z_FINISH);
    appendLe32(out, crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    appendLe32(out, data.size());
    return out;
}

std::string dictzipBytes(const std::string& data, unsigned chunkLength) {
    // One deflate stream, flushed fully at every chunk boundary, so each
    // chunk inflates on its own.
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string body;
    std::vector<unsigned> sizes;
    for (std::size_t at = 0; at < data.size(); at += chunkLength) {
        // The last chunk may be shorter than chunkLength; only it is finished, the others are
        // flushed fully.
        const std::size_t n = std::min<std::size_t>(chunkLength, data.size() - at);
        std::string out(deflateBound(&zs, n) + 64, '\0');
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
        zs.avail_in = static_cast<uInt>(n);
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = static_cast<uInt>(out.size());
        deflate(&zs, at + n >= data.size() ? Z_FINISH : Z_FULL_FLUSH);
        out.resize(out.size() - zs.avail_out);
        // Each chunk's compressed size goes into the 16-bit table below. Empty data makes no
        // chunks, so the body and table are empty.
        sizes.push_back(static_cast<unsigned>(out.size()));
        body += out;
    }
    deflateEnd(&zs);
    std::string extra = "RA";
    // 500 bytes at 64 per chunk give 8 chunks, so the subfield data is 6 + 16 = 22 bytes.
    appendLe16(extra, static_cast<unsigned>(6 + 2 * sizes.size()));
    appendLe16(extra, 1);
    appendLe16(extra, chunkLength);
    appendLe16(extra, static_cast<unsigned>(sizes.size()));
    for (unsigned s : sizes) appendLe16(extra, s);
    std::string out = std::string("\x1f\x8b\x08\x0c\x00\x00\x00\x00\x02\x03", 10);  // FEXTRA | FNAME
    appendLe16(out, static_cast<unsigned>(extra.size()));
    out += extra;
    // The name field the FNAME flag announces, ending in its NUL.
    out += std::string("test.dict\0", 10);
    out += body;
    appendLe32(out, crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    appendLe32(out, data.size());
    return out;
}

// Digits are taken from the least significant end and put in front, so the result reads most
// significant first; do-while makes 0 give "A". 70 gives 70 % 64 = 6, "G", then 1, "B": "BG".
std::string dictdNumber(unsigned long long value) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    do {
        out.insert(out.begin(), digits[value % 64]);
        value /= 64;
    } while (value);
    return out;
}

std::string writeDictd(const std::string& folder, const std::string& name, const std::vector<FixtureArticle>& articles,
                       const std::string& shortName, bool dictzip) {
    std::string text, index;
    // Maps each article text to its offset and length, so equal texts get one copy in the article
    // file.
    std::map<std::string, std::pair<std::size_t, std::size_t>> stored;
    auto add = [&](const std::string& headword, const std::string& article) {
        auto it = stored.find(article);
        if (it == stored.end()) {
            it = stored.emplace(article, std::make_pair(text.size(), article.size())).first;
            text += article;
        }
        index += headword + "\t" + dictdNumber(it->second.first) + "\t" + dictdNumber(it->second.second) + "\n";
    };
    if (!shortName.empty()) add("00-database-short", "00-database-short\n     " + shortName + "\n");
    add("00-database-utf8", "\n");
    for (const auto& a : articles) add(a.headword, a.text);
    writeFile(folder + name + ".index", index);
    if (dictzip) writeFile(folder + name + ".dict.dz", dictzipBytes(text, 64));
    else writeFile(folder + name + ".dict", text);
    return folder + name + ".index";
}

std::string writeStarDict(const std::string& folder, const std::string& name,
                          const std::vector<FixtureArticle>& articles, const std::string& bookName,
                          const StarDictOptions& options) {
    std::string dict, idx, syn;
    std::map<std::string, std::size_t> stored;  // equal articles share their bytes, as in writeDictd
    for (const auto& a : articles) {
        auto it = stored.find(a.text);
        if (it == stored.end()) {
            it = stored.emplace(a.text, dict.size()).first;
            dict += a.text;
        }
        // An idx entry is the word, a NUL, then big-endian offset and size; equal texts share the
        // offset stored first.
        idx += a.headword;
        idx += '\0';
        appendBe32(idx, it->second);
        appendBe32(idx, a.text.size());
    }
    // Each synonym's entry number indexes the idx entries in the order they were written.
    for (const auto& [word, entry] : options.synonyms) {
        syn += word;
        syn += '\0';
        appendBe32(syn, entry);
    }
    // wordcount counts every article, shared or not, and idxfilesize is the uncompressed size even
    // when the index is gzipped.
    std::string ifo = "StarDict's dict ifo file\nversion=2.4.2\nwordcount=" + std::to_string(articles.size()) +
                      "\nidxfilesize=" + std::to_string(idx.size()) + "\nbookname=" + bookName + "\n";
    if (!options.sameTypeSequence.empty()) ifo += "sametypesequence=" + options.sameTypeSequence + "\n";
    if (!options.synonyms.empty()) ifo += "synwordcount=" + std::to_string(options.synonyms.size()) + "\n";
    writeFile(folder + name + ".ifo", ifo);
    if (options.compressIndex) writeFile(folder + name + ".idx.gz", gzipBytes(idx));
    else writeFile(folder + name + ".idx", idx);
    if (options.compressDict) writeFile(folder + name + ".dict.dz", dictzipBytes(dict, 64));
    else writeFile(folder + name + ".dict", dict);
    if (!options.synonyms.empty()) writeFile(folder + name + ".syn", syn);
    return folder + name + ".ifo";
}

GlossaryContents readGlossary(const std::string& fileBytes) {
    const std::string plain = tools::decipherGlossary(fileBytes);
    GlossaryContents g;
    // The UTF-16 byte order mark FF FE at the start tells UTF-16 from the code page.
    g.utf16 = plain.size() >= 2 && plain[0] == '\xFF' && plain[1] == '\xFE';
    const std::string text = toUtf8(tools::decodePlainText(plain, CodePage::windows1252()));
    const std::size_t bar = text.find('|');
    const std::size_t firstEntry = text.find('%');
    // The title ends at the first '|', the language at the first '%', and the text must end with
    // '%'; an empty text fails the first test before back() is reached.
    if (bar == std::string::npos || firstEntry == std::string::npos || text.back() != '%')
        throw std::runtime_error("malformed glossary: " + text.substr(0, 200));
    g.title = text.substr(0, bar);
    g.language = text.substr(bar + 1, firstEntry - bar - 1);
    std::size_t at = firstEntry;
    // Each '%' opens an entry that runs to the next one; the loop stops once only the closing '%'
    // is left.
    while (at + 1 < text.size()) {
        const std::size_t next = text.find('%', at + 1);
        const std::string entry = text.substr(at + 1, next - at - 1);
        std::vector<std::string> parts;
        std::size_t s = 0;
        for (;;) {
            const std::size_t p = entry.find('|', s);
            parts.push_back(entry.substr(s, p == std::string::npos ? std::string::npos : p - s));
            if (p == std::string::npos) break;
            s = p + 1;
        }
        // Every entry must split into exactly a headword and three fields.
        if (parts.size() != 4) throw std::runtime_error("entry without four parts: " + entry);
        g.headwords.push_back(parts[0]);
        // A repeated headword is listed twice in headwords, but its fields hold only the later
        // entry.
        g.fields[parts[0]] = {parts[1], parts[2], parts[3]};
        at = next;
    }
    return g;
}

}  // namespace qv::test
