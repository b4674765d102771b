/*
 * Loads a StarDict dictionary from its .ifo: the key=value lines first, then the index, text and
 * optional synonym files found beside it by stem, unpacked when gzip- or dictzip-compressed, and
 * parsed. Index entries become items whose byte ranges are checked against the text; synonym
 * entries name items by zero-based number. The .ifo's sizes or counts cap unpacking of the index
 * and synonym files, and the furthest article caps the text. starDictParts cuts one article into
 * typed parts.
 */
#include "convert/stardict_reader.h"

#include <cstdint>
#include <optional>

#include "convert/compressed_file.h"
#include "convert/convert_error.h"
#include "convert/dictionary_file.h"

namespace qv::convert {

namespace {

// Big-endian, e.g. bytes 00 00 01 02 give 258.
std::uint64_t be(std::string_view b, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The first of stem + suffix that names anything: a folder or a device
// there is reported as what it is when it is read.
std::string firstExisting(const std::string& stem, std::initializer_list<const char*> suffixes) {
    // Suffixes are tried in the order given, so the caller's list decides which file wins when
    // several exist.
    for (const char* s : suffixes)
        if (somethingAt(stem + s)) return stem + s;
    return {};
}

std::string readUnpacked(const std::string& path, const InflateBounds& bounds = {}) {
    std::string bytes = readDictionaryFile(path);
    // A dictzip file is a gzip file too, so .dz takes the same gunzip as .gz.
    return endsWith(path, ".gz") || endsWith(path, ".dz") ? gunzip(bytes, path, bounds) : bytes;
}

// A whole number of the .ifo, or nullopt when it is missing or not one.
std::optional<std::uint64_t> infoNumber(const std::map<std::string, std::string>& info, const char* key) {
    const auto it = info.find(key);
    // Empty values are refused so stoull cannot throw, and 19 digits always fit in 64 bits.
    if (it == info.end() || it->second.empty() || it->second.size() > 19 ||
        it->second.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(it->second);
}

// What the .ifo declares of a compressed index or synonym file: its size,
// else its entries at their longest (a headword is under 256 bytes).
InflateBounds declaredBounds(const std::map<std::string, std::string>& info, const char* sizeKey,
                             const char* countKey, std::uint64_t entryTail, const std::string& ifoPath) {
    InflateBounds bounds;
    // A declared file size wins over a count.
    if (const auto size = infoNumber(info, sizeKey)) {
        bounds.declared = *size;
        bounds.declaredBy = std::string("the ") + sizeKey + " of " + ifoPath;
    } else if (const auto count = infoNumber(info, countKey); count && *count < kMaxInflatedBytes) {
        bounds.declared = *count * (256 + entryTail);
        bounds.declaredBy = std::string("the ") + countKey + " of " + ifoPath;
    }
    return bounds;
}

}  // namespace

std::map<std::string, std::string> readStarDictInfo(const std::string& ifoPath) {
    const std::string bytes = readDictionaryFile(ifoPath, kMaxInfoFileBytes);
    std::map<std::string, std::string> info;
    std::size_t start = 0;
    bool first = true;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            // A UTF-8 byte order mark is removed from the first line only, which must then equal
            // the magic line exactly.
            if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
            if (line != "StarDict's dict ifo file")
                throw ConvertError(ifoPath + ": not a StarDict .ifo file (its first line must be \"StarDict's dict ifo file\")");
            first = false;
            continue;
        }
        const std::size_t eq = line.find('=');
        // The value is all after the first "="; lines without one are ignored, and a repeated key
        // keeps its last value.
        if (eq != std::string::npos) info[line.substr(0, eq)] = line.substr(eq + 1);
        if (end == bytes.size()) break;
    }
    if (first) throw ConvertError(ifoPath + ": empty file, not a StarDict .ifo file");
    return info;
}

DictionaryData readStarDict(const std::string& ifoPath) {
    const auto info = readStarDictInfo(ifoPath);
    DictionaryData data;
    data.format = DictionaryFormat::StarDict;
    const std::string stem = endsWith(ifoPath, ".ifo") ? ifoPath.substr(0, ifoPath.size() - 4) : ifoPath;
    const std::size_t slash = stem.rfind('/');
    data.baseName = slash == std::string::npos ? stem : stem.substr(slash + 1);
    if (auto it = info.find("bookname"); it != info.end()) data.shortName = it->second;
    if (auto it = info.find("sametypesequence"); it != info.end()) data.sameTypeSequence = it->second;
    // Any idxoffsetbits other than exactly "64", or none, means 32-bit offsets.
    const bool offsets64 = info.count("idxoffsetbits") && info.at("idxoffsetbits") == "64";

    data.indexPath = firstExisting(stem, {".idx", ".idx.gz", ".idx.dz"});
    if (data.indexPath.empty()) throw ConvertError(ifoPath + ": no index beside it (" + data.baseName + ".idx or .idx.gz)");
    const std::string dictPath = firstExisting(stem, {".dict.dz", ".dict"});
    if (dictPath.empty()) throw ConvertError(ifoPath + ": no articles beside it (" + data.baseName + ".dict or .dict.dz)");

    const std::string index = readUnpacked(data.indexPath, declaredBounds(info, "idxfilesize", "wordcount",
                                                                         offsets64 ? 13 : 9, ifoPath));
    // Each index entry is a NUL-terminated headword, a big-endian offset of 4 or 8 bytes and a
    // 4-byte size.
    const std::size_t numberBytes = offsets64 ? 12 : 8;
    std::size_t at = 0;
    std::uint64_t needed = 0;
    while (at < index.size()) {
        const std::size_t nul = index.find('\0', at);
        const std::size_t position = data.items.size() + 1;
        if (nul == std::string::npos || nul + numberBytes > index.size())
            throw ConvertError(data.indexPath + ": entry " + std::to_string(position) +
                               " runs past the end of the file (truncated or not a StarDict index)");
        IndexItem item;
        item.key = index.substr(at, nul - at);
        item.offset = be(index, nul + 1, offsets64 ? 8 : 4);
        item.size = be(index, nul + 1 + (offsets64 ? 8 : 4), 4);
        item.position = position;
        // The offset is tested alone first: a 64-bit offset near 2^64 plus size could wrap round
        // and pass the second test.
        if (item.offset > kMaxInflatedBytes || item.offset + item.size > kMaxInflatedBytes)
            throw ConvertError(data.indexPath + ": entry " + std::to_string(position) + " (\"" + item.key +
                               "\") points to byte " + std::to_string(item.offset) + " of " + dictPath +
                               ", beyond the " + megabytesText(kMaxInflatedBytes) + " a dictionary's text may hold");
        data.items.push_back(std::move(item));
        at = nul + 1 + numberBytes;
    }
    // needed is the furthest end of any article, 0 for an empty index.
    for (const IndexItem& item : data.items) needed = std::max(needed, item.offset + item.size);

    // The text is read no further than the furthest article the index names.
    InflateBounds textBounds;
    textBounds.needed = needed;
    data.text = readUnpacked(dictPath, textBounds);
    for (const IndexItem& item : data.items) {
        // Testing offset first keeps text.size() - offset from going below zero; a 100-byte text
        // with offset 90 allows sizes up to 10.
        if (item.offset > data.text.size() || item.size > data.text.size() - item.offset)
            throw ConvertError(data.indexPath + ": entry " + std::to_string(item.position) + " (\"" + item.key +
                               "\") points beyond the end of " + dictPath);
    }

    if (const std::string synPath = firstExisting(stem, {".syn", ".syn.gz", ".syn.dz"}); !synPath.empty()) {
        data.synonymPath = synPath;
        const std::string syn = readUnpacked(synPath, declaredBounds(info, "synfilesize", "synwordcount", 5, ifoPath));
        at = 0;
        while (at < syn.size()) {
            const std::size_t nul = syn.find('\0', at);
            const std::size_t position = data.synonyms.size() + 1;
            if (nul == std::string::npos || nul + 4 > syn.size())
                throw ConvertError(synPath + ": entry " + std::to_string(position) + " runs past the end of the file");
            // A synonym entry is a NUL-terminated word and a 4-byte big-endian item number counted
            // from 0, hence the test against the item count.
            SynonymItem s{syn.substr(at, nul - at), static_cast<std::uint32_t>(be(syn, nul + 1, 4)), position};
            if (s.target >= data.items.size())
                throw ConvertError(synPath + ": entry " + std::to_string(position) + " (\"" + s.word +
                                   "\") points to entry " + std::to_string(s.target) + " of " +
                                   std::to_string(data.items.size()));
            data.synonyms.push_back(std::move(s));
            at = nul + 5;
        }
    }
    return data;
}

std::vector<std::pair<char, std::string_view>> starDictParts(std::string_view article,
                                                             std::string_view sameTypeSequence) {
    std::vector<std::pair<char, std::string_view>> parts;
    std::size_t at = 0;
    // Takes one part of the given type at at; false when a sized part's size does not fit, which
    // ends splitting with the parts taken so far.
    auto takePart = [&](char type, bool last) {
        // As in StarDict's format, lower-case types are NUL-terminated text and others carry a
        // 4-byte big-endian size before their data.
        const bool text = type >= 'a' && type <= 'z';
        // The last type of a sametypesequence takes the rest of the article, with no NUL or size.
        if (last) {
            parts.emplace_back(type, article.substr(at));
            at = article.size();
        } else if (text) {
            std::size_t nul = article.find('\0', at);
            // A text part with no NUL runs to the end, and at then passes article.size(), which
            // stops either loop.
            if (nul == std::string_view::npos) nul = article.size();
            parts.emplace_back(type, article.substr(at, nul - at));
            at = nul + 1;
        } else {
            if (at + 4 > article.size()) return false;
            const std::uint64_t size = be(article, at, 4);
            if (size > article.size() - at - 4) return false;
            parts.emplace_back(type, article.substr(at + 4, size));
            at += 4 + size;
        }
        return true;
    };
    // Here the article holds no type bytes; e.g. sequence "tm" and article "abc\0def" give ('t',
    // "abc") and ('m', "def").
    if (!sameTypeSequence.empty()) {
        for (std::size_t i = 0; i < sameTypeSequence.size() && at <= article.size(); ++i)
            if (!takePart(sameTypeSequence[i], i + 1 == sameTypeSequence.size())) break;
    } else {
        // Without a sequence each part starts with its type byte, and the last part also has its
        // NUL or size.
        while (at < article.size()) {
            const char type = article[at++];
            if (!takePart(type, false)) break;
        }
    }
    return parts;
}

}  // namespace qv::convert
