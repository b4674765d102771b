/*
 * Reads a dictd dictionary from its index file and the article file beside it. parseIndex turns
 * each index line into an item holding the headword, the decoded offset and length, and the line
 * number, and sets the metadata headwords apart. readDictd then finds the .dict.dz or .dict file,
 * reads or inflates its text only as far as the furthest article any item names, and checks that
 * every item lies inside that text. summarizeDictd is a lighter pass for listings: it counts
 * headwords and reads only a bounded start of the short-name article. Failures raise ConvertError
 * naming the file and, where known, the index line.
 */
#include "convert/dictd_reader.h"

#include <unordered_set>

#include "convert/compressed_file.h"
#include "convert/convert_error.h"
#include "convert/dictionary_file.h"

namespace qv::convert {

namespace {

// Maps one character of the base64 alphabet to its value 0 to 63; any other character, '='
// included, gives -1, which decodeDictdNumber treats as a bad number.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The name in a 00-database-short article: its first line that is not the
// metadata headword itself.
std::string shortNameFrom(std::string_view article) {
    // Lines are trimmed and tested one by one, so a leading copy of the metadata headword (such as
    // "00-database-short") and blank lines are skipped; an article with no other line gives an
    // empty name.
    std::size_t start = 0;
    while (start < article.size()) {
        std::size_t end = article.find('\n', start);
        if (end == std::string_view::npos) end = article.size();
        const std::string_view line = trim(article.substr(start, end - start));
        if (!line.empty() && dictdMetadataName(line).empty()) return std::string(line);
        start = end + 1;
    }
    return {};
}

// Items hold only ordinary headwords; if the index has several 00-database-short lines, the last
// one wins; utf8 only records that a 00-database-utf8 line is present.
struct ParsedIndex {
    std::vector<IndexItem> items;
    std::optional<IndexItem> shortItem;
    bool utf8 = false;
};

ParsedIndex parseIndex(const std::string& bytes, const std::string& path) {
    ParsedIndex parsed;
    std::size_t start = 0, line = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        // Counted before the empty-line test, so the numbers in messages and in IndexItem match
        // the lines a text editor shows.
        ++line;
        std::string_view text(bytes.data() + start, end - start);
        start = end + 1;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.empty()) continue;
        const std::size_t tab1 = text.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : text.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos)
            throw ConvertError(path + ": line " + std::to_string(line) +
                               " is not \"headword<TAB>offset<TAB>length\" (not a dictd index?)");
        std::size_t tab3 = text.find('\t', tab2 + 1);
        // Without a third tab the length runs to the end of the line; with one, whatever follows
        // it is ignored.
        if (tab3 == std::string_view::npos) tab3 = text.size();
        const auto offset = decodeDictdNumber(text.substr(tab1 + 1, tab2 - tab1 - 1));
        const auto size = decodeDictdNumber(text.substr(tab2 + 1, tab3 - tab2 - 1));
        if (!offset || !size)
            throw ConvertError(path + ": line " + std::to_string(line) + " has a bad offset or length");
        // Example: "apple\tBA\tC" gives offset 1*64+0 = 64 and length 2.
        IndexItem item{std::string(text.substr(0, tab1)), *offset, *size, line};
        // Metadata headwords other than short and utf8 are dropped without a word.
        const std::string meta = dictdMetadataName(item.key);
        if (meta.empty()) {
            parsed.items.push_back(std::move(item));
        } else if (meta == "short") {
            parsed.shortItem = std::move(item);
        } else if (meta == "utf8") {
            parsed.utf8 = true;
        }
    }
    return parsed;
}

std::string stripSuffix(const std::string& path, const std::string& suffix) {
    return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0
               ? path.substr(0, path.size() - suffix.size())
               : path;
}

std::string baseNameOf(const std::string& stem) {
    const std::size_t slash = stem.rfind('/');
    return slash == std::string::npos ? stem : stem.substr(slash + 1);
}

// The first bytes of the 00-database-short article, for a listing: at most
// kShortNameBytes of it, read through a bounded range of the article file.
std::string readShortArticle(const std::string& articlePath, std::uint64_t offset, std::uint64_t size) {
    // Only the first kShortNameBytes are read. For a plain file the range is checked as take >
    // size - offset, so a huge offset cannot overflow the sum.
    const std::uint64_t take = std::min<std::uint64_t>(size, kShortNameBytes);
    if (articlePath.size() > 3 && articlePath.compare(articlePath.size() - 3, 3, ".dz") == 0)
        return readCompressedRange(articlePath, offset, take, kListingReach);
    const DictionaryFile file(articlePath);
    if (offset > file.size() || take > file.size() - offset)
        throw ConvertError(articlePath + ": the 00-database-short article at byte " + std::to_string(offset) +
                           " lies beyond the end of the file (" + std::to_string(file.size()) + " bytes)");
    return file.readAt(offset, static_cast<std::size_t>(take));
}

}  // namespace

std::optional<std::uint64_t> decodeDictdNumber(std::string_view digits) {
    // At most ten digits of six bits each, which is 60 bits, so the value cannot overflow uint64;
    // an empty field or any character outside the alphabet gives nullopt. Example: "BA" is 1*64+0
    // = 64.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int d = base64Digit(c);
        if (d < 0) return std::nullopt;
        value = value * 64 + static_cast<std::uint64_t>(d);
    }
    return value;
}

std::string dictdMetadataName(std::string_view headword) {
    for (std::string_view prefix : {std::string_view("00-database-"), std::string_view("00database")}) {
        // The headword must be longer than the prefix, so a bare "00-database-" is an ordinary
        // headword. "00-database-short" gives "short" and "00databaseutf8" gives "utf8".
        if (headword.size() > prefix.size() && headword.substr(0, prefix.size()) == prefix)
            return std::string(headword.substr(prefix.size()));
    }
    return {};
}

std::string dictdArticleFile(const std::string& indexPath) {
    // Anything at these names counts, so that a folder or a device there is
    // reported as what it is.
    const std::string stem = stripSuffix(indexPath, ".index");
    // When both files exist, the compressed one is taken.
    if (somethingAt(stem + ".dict.dz")) return stem + ".dict.dz";
    if (somethingAt(stem + ".dict")) return stem + ".dict";
    return {};
}

DictionaryData readDictd(const std::string& indexPath) {
    DictionaryData data;
    data.format = DictionaryFormat::Dictd;
    data.indexPath = indexPath;
    data.baseName = baseNameOf(stripSuffix(indexPath, ".index"));
    ParsedIndex parsed = parseIndex(readDictionaryFile(indexPath), indexPath);

    const std::string articlePath = dictdArticleFile(indexPath);
    if (articlePath.empty())
        throw ConvertError(indexPath + ": no article file beside it (" + data.baseName + ".dict.dz or " +
                           data.baseName + ".dict)");
    // The text is read no further than the furthest article the index names.
    const IndexItem* furthest = nullptr;
    // The short article counts as well, because it is read from the same text below. With no items
    // and no short article, needed stays 0.
    for (const IndexItem* item = parsed.items.data(); item != parsed.items.data() + parsed.items.size(); ++item)
        if (!furthest || item->offset + item->size > furthest->offset + furthest->size) furthest = item;
    if (parsed.shortItem && (!furthest || parsed.shortItem->offset + parsed.shortItem->size >
                                              furthest->offset + furthest->size))
        furthest = &*parsed.shortItem;
    const std::uint64_t needed = furthest ? furthest->offset + furthest->size : 0;
    const DictionaryFile articleFile(articlePath);
    if (articlePath.size() > 3 && articlePath.compare(articlePath.size() - 3, 3, ".dz") == 0) {
        // The limit is tested before any inflating, using the index's own numbers. The end that is
        // needed is handed to gunzip through bounds.
        if (needed > kMaxInflatedBytes)
            throw ConvertError(indexPath + ": line " + std::to_string(furthest->position) + " points to byte " +
                               std::to_string(furthest->offset) + " of " + articlePath + ", beyond the " +
                               megabytesText(kMaxInflatedBytes) + " a dictionary's text may hold");
        InflateBounds bounds;
        bounds.needed = needed;
        data.text = gunzip(articleFile.readAll(), articlePath, bounds);
    } else {
        // furthest is non-null here, because needed is greater than zero only when some item set
        // it.
        if (needed > articleFile.size())
            throw ConvertError(indexPath + ": line " + std::to_string(furthest->position) + " points beyond the end of " +
                               articlePath + " (" + std::to_string(articleFile.size()) + " bytes)");
        data.text = articleFile.readAll();
    }

    auto check = [&](const IndexItem& item) {
        // Applied after reading, so it also holds against the length of the inflated text. The
        // subtraction keeps a large offset from wrapping.
        if (item.offset > data.text.size() || item.size > data.text.size() - item.offset)
            throw ConvertError(indexPath + ": line " + std::to_string(item.position) + " points beyond the end of " +
                               articlePath + " (" + std::to_string(data.text.size()) + " bytes)");
    };
    for (const IndexItem& item : parsed.items) check(item);
    if (parsed.shortItem) {
        check(*parsed.shortItem);
        data.shortName = shortNameFrom(data.article(*parsed.shortItem));
    }
    data.utf8 = parsed.utf8;
    data.items = std::move(parsed.items);
    return data;
}

DictdSummary summarizeDictd(const std::string& indexPath) {
    ParsedIndex parsed = parseIndex(readDictionaryFile(indexPath), indexPath);
    DictdSummary summary;
    // Distinct headwords, as the glossary will have them (ASCII letter case
    // folded here; a listing needs no more).
    std::unordered_set<std::string> distinct;
    distinct.reserve(parsed.items.size());
    for (IndexItem& item : parsed.items) {
        // The keys can be changed in place and moved into the set, because parsed is local and
        // discarded afterwards; only ASCII letters are folded.
        for (char& c : item.key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        distinct.insert(std::move(item.key));
    }
    summary.headwords = distinct.size();
    const std::string articlePath = dictdArticleFile(indexPath);
    // A missing article file does not fail the summary; the short name just stays empty.
    if (parsed.shortItem && !articlePath.empty()) {
        summary.shortName =
            shortNameFrom(readShortArticle(articlePath, parsed.shortItem->offset, parsed.shortItem->size));
    }
    return summary;
}

}  // namespace qv::convert
