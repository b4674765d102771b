#include "convert/convert_dictionary.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <exception>
#include <thread>

#include "common/casefold.h"
#include "common/glossary_headword.h"
#include "common/html_text.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "convert/dictd_reader.h"
#include "convert/glossary_builder.h"
#include "convert/language_names.h"
#include "convert/readable_articles.h"
#include "convert/stardict_reader.h"
#include "convert/glossary_cipher.h"

namespace qv::convert {

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::u16string decodeText(std::string_view bytes, bool utf8) {
    if (!utf8) {
        if (auto strict = fromUtf8Strict(bytes)) return std::move(*strict);
        std::u16string latin1;  // an old dictd file in Latin-1: each byte is its character
        latin1.reserve(bytes.size());
        for (char c : bytes) latin1 += static_cast<char16_t>(static_cast<unsigned char>(c));
        return latin1;
    }
    return fromUtf8(bytes);
}

// UTF-8 into out, reusing its capacity (most articles are decoded into one
// buffer a thread). Invalid sequences become U+FFFD when lenient, else the
// result is false.
bool decodeUtf8Into(std::string_view b, std::u16string& out, bool lenient) {
    out.clear();
    out.reserve(b.size());
    const std::size_t n = b.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t cp = 0;
        if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(b[i + k]);
            if ((d & 0xC0) != 0x80) ok = false;
            else cp = cp << 6 | (d & 0x3F);
        }
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            if (!lenient) return false;
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return true;
}

// An article's text into buffer: UTF-8, or Latin-1 for an old dictd file
// whose text is not valid UTF-8.
const std::u16string& decodeArticle(std::string_view bytes, bool utf8, std::u16string& buffer) {
    if (!decodeUtf8Into(bytes, buffer, utf8)) {
        buffer.clear();
        for (char c : bytes) buffer.push_back(static_cast<unsigned char>(c));
    }
    return buffer;
}

struct FormattedArticle {
    std::u16string headword;
    ArticleParts parts;
};

FormattedArticle formatArticle(const DictionaryData& data, const IndexItem& item, ArticleStyle style,
                               std::u16string& buffer) {
    FormattedArticle f;
    f.headword = decodeText(item.key, data.utf8);
    const std::string_view article = data.article(item);
    if (data.format == DictionaryFormat::Dictd) {
        f.parts = formatPlainArticle(decodeArticle(article, data.utf8, buffer), f.headword, style);
        return f;
    }
    for (const auto& [type, bytes] : starDictParts(article, data.sameTypeSequence)) {
        ArticleParts parts = formatStarDictPart(type, decodeArticle(bytes, true, buffer), f.headword, style);
        for (auto& v : parts.meanings) f.parts.meanings.push_back(std::move(v));
        for (auto& v : parts.grammar) f.parts.grammar.push_back(std::move(v));
        for (auto& v : parts.details) f.parts.details.push_back(std::move(v));
        for (auto& v : parts.synonyms) f.parts.synonyms.push_back(std::move(v));
        for (auto& v : parts.seeAlso) f.parts.seeAlso.push_back(std::move(v));
    }
    return f;
}

std::optional<LanguagePair> languagePair(const std::string& baseName, const std::string& shortName) {
    if (auto pair = languagePairFromFileName(baseName)) return pair;
    return languagePairFromTitle(shortName);
}

bool mentionsEnglish(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (const char* word : {"english", "wordnet", "webster", "jargon", "computing"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

std::u16string defaultLanguage(const DictionaryData& data) {
    if (auto pair = languagePair(data.baseName, data.shortName)) return toUpper(fromUtf8(pair->source));
    if (mentionsEnglish(data.shortName)) return u"ENGLISH";
    // Headwords in plain ASCII letters are taken for English.
    std::size_t ascii = 0;
    for (const IndexItem& item : data.items) {
        bool plain = true;
        for (char c : item.key) plain = plain && static_cast<unsigned char>(c) < 0x80;
        ascii += plain;
    }
    return !data.items.empty() && ascii * 100 >= data.items.size() * 98 ? u"ENGLISH" : u"UNKNOWN";
}

std::string describePlace(const DictionaryData& data, const SourcePlace& place) {
    switch (place.kind) {
        case SourcePlace::IndexLine: return data.indexPath + " line " + std::to_string(place.number);
        case SourcePlace::IndexEntry: return data.indexPath + " entry " + std::to_string(place.number);
        case SourcePlace::SynonymEntry: return data.synonymPath + " entry " + std::to_string(place.number);
    }
    return data.indexPath;
}

std::string describeChar(char16_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    std::string text = buf;
    if (c >= 0x20 && (c < 0xD800 || c > 0xDFFF)) text += " \"" + toUtf8(std::u16string(1, c)) + "\"";
    return text;
}

// The first character of text the code page lacks, as an index, or npos.
std::size_t firstMissingChar(std::u16string_view text, const CodePage& codePage) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!codePage.hasChar(text[i])) return i;
    return std::u16string_view::npos;
}

class ProgressReporter {
public:
    ProgressReporter(const ProgressCallback& callback, const std::atomic<bool>* cancel, std::size_t total)
        : callback_(callback), cancel_(cancel), total_(total ? total : 1), step_(total_ / 200 + 1) {}

    // Raises ConvertCancelled when the flag is set; reports now and then.
    void at(std::size_t done) {
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw ConvertCancelled();
        if (callback_ && done >= nextReport_) {
            callback_(std::min(done, total_), total_);
            nextReport_ = done + step_;
        }
    }
    void finish() {
        if (cancel_ && cancel_->load()) throw ConvertCancelled();
        if (callback_) callback_(total_, total_);
    }

private:
    const ProgressCallback& callback_;
    const std::atomic<bool>* cancel_;
    std::size_t total_;
    std::size_t step_;
    std::size_t nextReport_ = 0;
};

// Formats the articles of the items that own theirs, on two threads (the
// caller's and one more): the work of a conversion is mostly here, and
// articles are independent. Only the caller's thread reports progress and
// notices a cancel.
std::vector<FormattedArticle> formatArticles(const DictionaryData& data, const std::vector<std::size_t>& owners,
                                             ArticleStyle style, ProgressReporter& reporter) {
    const std::size_t n = data.items.size();
    std::vector<FormattedArticle> formatted(n);
    constexpr std::size_t kBlock = 256;
    std::atomic<std::size_t> nextBlock{0}, finished{0};
    std::atomic<bool> stop{false};
    auto work = [&](bool caller) {
        std::u16string buffer;
        for (;;) {
            const std::size_t begin = nextBlock.fetch_add(1) * kBlock;
            if (begin >= n || stop.load(std::memory_order_relaxed)) return;
            const std::size_t end = std::min(n, begin + kBlock);
            for (std::size_t k = begin; k < end; ++k)
                if (owners[k] == k) formatted[k] = formatArticle(data, data.items[k], style, buffer);
            const std::size_t done = finished.fetch_add(end - begin) + (end - begin);
            if (caller) reporter.at(done);
        }
    };
    std::exception_ptr workerError;
    std::thread helper;
    if (n > 4 * kBlock && std::thread::hardware_concurrency() > 1) {
        helper = std::thread([&] {
            try {
                work(false);
            } catch (...) {
                workerError = std::current_exception();
                stop = true;
            }
        });
    }
    try {
        work(true);
    } catch (...) {
        stop = true;
        if (helper.joinable()) helper.join();
        throw;
    }
    if (helper.joinable()) helper.join();
    if (workerError) std::rethrow_exception(workerError);
    return formatted;
}

// A text as dictd compares headwords when a dictionary is not marked
// "allchars": lower case, letters, digits and single spaces only
// ("Akut-Zeichen" is "akutzeichen", "Apple Computer, Inc." "apple computer inc").
std::u16string dictdSearchForm(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : foldCase(text)) {
        if (c == u' ' || c == u'\t') {
            if (!out.empty() && out.back() != u' ') out += u' ';
        } else if (std::iswalnum(static_cast<wint_t>(c))) {
            out += c;
        }
    }
    while (!out.empty() && out.back() == u' ') out.pop_back();
    return out;
}

// For each index item, the item that owns its article: itself, unless other
// items show the same bytes; then the one whose headword opens the article
// (the longest that starts its first line, compared as dictd compares
// headwords), else the first of them. An item whose headword is empty as a
// glossary holds it never owns one, so its article stays with the others.
std::vector<std::size_t> articleOwners(const DictionaryData& data) {
    std::vector<std::size_t> owners(data.items.size());
    std::vector<std::size_t> order(data.items.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    auto range = [&](std::size_t k) { return std::pair(data.items[k].offset, data.items[k].size); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return range(a) < range(b); });
    for (std::size_t start = 0; start < order.size();) {
        std::size_t end = start + 1;
        while (end < order.size() && range(order[end]) == range(order[start])) ++end;
        std::size_t owner = order[start];
        if (end - start > 1) {
            const std::u16string text = decodeText(data.article(data.items[owner]).substr(0, 400), data.utf8);
            std::u16string_view rest = text;
            while (!rest.empty() && (rest.front() == u'\n' || rest.front() == u' ' || rest.front() == u'\r'))
                rest.remove_prefix(1);
            const std::u16string firstLine = dictdSearchForm(rest.substr(0, rest.find(u'\n')));
            std::size_t longest = 0;
            bool ownerFound = false;
            for (std::size_t i = start; i < end; ++i) {
                const std::u16string headword = decodeText(data.items[order[i]].key, data.utf8);
                if (glossaryHeadword(headword).empty()) continue;
                if (!ownerFound) owner = order[i], ownerFound = true;
                const std::u16string key = dictdSearchForm(headword);
                if (key.size() > longest && firstLine.compare(0, key.size(), key) == 0 &&
                    (firstLine.size() == key.size() || firstLine[key.size()] == u' ')) {
                    owner = order[i];
                    longest = key.size();
                }
            }
        }
        for (std::size_t i = start; i < end; ++i) owners[order[i]] = owner;
        start = end;
    }
    return owners;
}

// The articles that other items or synonyms point to.
std::vector<bool> pointedArticles(const DictionaryData& data, const std::vector<std::size_t>& owners) {
    std::vector<bool> pointed(owners.size(), false);
    for (std::size_t k = 0; k < owners.size(); ++k)
        if (owners[k] != k) pointed[owners[k]] = true;
    for (const SynonymItem& syn : data.synonyms)
        if (syn.target < owners.size()) pointed[owners[syn.target]] = true;
    return pointed;
}

// One line for a headword the glossary cannot hold.
std::string skippedLine(const DictionaryData& data, const SourcePlace& place, const std::string& headword,
                        const char* reason) {
    return describePlace(data, place) + ": headword \"" + headword + "\" left out: " + reason;
}

}  // namespace

bool isDictionaryFile(const std::string& path) { return endsWith(path, ".index") || endsWith(path, ".ifo"); }

std::string glossaryFileNameFor(const std::string& dictionaryPath) {
    const std::size_t slash = dictionaryPath.rfind('/');
    std::string name = slash == std::string::npos ? dictionaryPath : dictionaryPath.substr(slash + 1);
    for (const char* ext : {".index", ".ifo"})
        if (endsWith(name, ext)) name.resize(name.size() - std::string(ext).size());
    return name + ".glossary";
}

std::u16string defaultGlossaryTitle(const std::string& baseName, const std::string& shortName) {
    if (auto pair = languagePair(baseName, shortName)) return glossaryTitleText(fromUtf8(pair->source + "-" + pair->target));
    // A dictionary's name may carry markup ("<b>Name</b>", "A &amp; B"): its plain text.
    return glossaryTitleText(htmlToLine(fromUtf8(shortName.empty() ? baseName : shortName), u" "));
}

std::u16string glossaryTitleText(std::u16string_view plainTitle) {
    constexpr std::size_t kMaxTitle = 255;
    std::u16string title;
    for (char16_t c : plainTitle) {
        std::u16string_view written(&c, 1);
        switch (c) {
            case u'&': written = u"&amp;"; break;
            case u'<': written = u"&lt;"; break;
            case u'>': written = u"&gt;"; break;
            case u'|': written = u"&#124;"; break;
            case u'%': written = u"&#37;"; break;
            default:
                if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) written = u" ";
        }
        if (title.size() + written.size() > kMaxTitle) break;
        title += written;
    }
    while (!title.empty() && title.back() == u' ') title.pop_back();
    return title;
}

ConvertedGlossary convertToGlossary(const std::string& sourcePath, const ConvertOptions& options,
                                    const ProgressCallback& progress, const std::atomic<bool>* cancel) {
    DictionaryData data;
    if (endsWith(sourcePath, ".index")) data = readDictd(sourcePath);
    else if (endsWith(sourcePath, ".ifo")) data = readStarDict(sourcePath);
    else
        throw ConvertError(sourcePath + ": not a dictionary (expected NAME.index of dictd or NAME.ifo of StarDict)");
    if (data.items.empty()) throw ConvertError(data.indexPath + ": the dictionary has no headwords");
    requireReadableArticles(data, sourcePath);

    const CodePage& codePage = options.codePage ? *options.codePage : CodePage::active();
    const ArticleStyle style =
        languagePair(data.baseName, data.shortName) ? ArticleStyle::Bilingual : ArticleStyle::Monolingual;
    const bool starDict = data.format == DictionaryFormat::StarDict;

    // Index items that share one article: the item whose headword opens the
    // article owns it, the others point to it.
    const std::vector<std::size_t> owners = articleOwners(data);

    // Progress: formatting the articles, then adding them, then the synonyms.
    ProgressReporter reporter(progress, cancel, 2 * data.items.size() + data.synonyms.size());
    std::vector<FormattedArticle> formatted = formatArticles(data, owners, style, reporter);
    GlossaryBuilder builder(style);
    builder.reserve(data.items.size() + data.synonyms.size());
    std::size_t done = data.items.size();
    const SourcePlace::Kind itemKind = starDict ? SourcePlace::IndexEntry : SourcePlace::IndexLine;
    const std::vector<bool> pointed = pointedArticles(data, owners);
    std::vector<std::string> skipped;
    for (std::size_t k = 0; k < data.items.size(); ++k) {
        reporter.at(done++);
        if (owners[k] != k) continue;
        const SourcePlace place{itemKind, data.items[k].position};
        if (!builder.addArticle(formatted[k].headword, std::move(formatted[k].parts), place, k, pointed[k]))
            skipped.push_back(skippedLine(data, place, data.items[k].key, "it is empty"));
    }
    for (std::size_t k = 0; k < data.items.size(); ++k) {
        if (owners[k] == k) continue;
        const SourcePlace place{itemKind, data.items[k].position};
        if (!builder.addPointer(decodeText(data.items[k].key, data.utf8), owners[k], place))
            skipped.push_back(skippedLine(data, place, data.items[k].key, "it is empty"));
    }
    for (const SynonymItem& syn : data.synonyms) {
        reporter.at(done++);
        const SourcePlace place{SourcePlace::SynonymEntry, syn.position};
        if (!builder.addPointer(decodeText(syn.word, true), owners[syn.target], place))
            skipped.push_back(skippedLine(data, place, syn.word, "it is empty"));
    }

    ConvertedGlossary result;
    result.title = options.title ? glossaryTitleText(*options.title) : defaultGlossaryTitle(data.baseName, data.shortName);
    result.language = options.language ? *options.language : defaultLanguage(data);
    for (char16_t c : result.title + result.language)
        if (c == u'|' || c == u'%' || c < 0x20)
            throw ConvertError("the title and language cannot hold \"|\", \"%\" or control characters");
    if (result.title.empty()) throw ConvertError("the title is empty");
    if (result.language.empty()) throw ConvertError("the language is empty");
    result.articles = data.items.size();
    result.skipped = std::move(skipped);

    GlossaryBuilder::Composed composed = builder.compose(result.title, result.language);
    // Hundreds of thousands of small strings are freed on another thread
    // while this one encodes and enciphers.
    std::thread disposer([dropBuilder = std::move(builder), dropFormatted = std::move(formatted)]() mutable {
        dropBuilder = GlossaryBuilder(ArticleStyle::Bilingual);
        dropFormatted = {};
    });
    struct JoinOnExit {
        std::thread& t;
        ~JoinOnExit() { t.join(); }
    } joinOnExit{disposer};
    result.entries = composed.entryStarts.size();
    data.text.clear();
    data.text.shrink_to_fit();

    const std::size_t missing =
        options.encoding == OutputEncoding::Utf16 ? std::u16string::npos : firstMissingChar(composed.text, codePage);
    result.utf16 = options.encoding == OutputEncoding::Utf16 || missing != std::u16string::npos;
    if (missing != std::u16string::npos && options.encoding == OutputEncoding::CodePage) {
        const auto it = std::upper_bound(composed.entryStarts.begin(), composed.entryStarts.end(), missing);
        std::string where = "the title or language";
        if (it != composed.entryStarts.begin()) {
            const std::size_t k = static_cast<std::size_t>(it - composed.entryStarts.begin()) - 1;
            where = describePlace(data, composed.places[k]) + " (headword \"" + toUtf8(composed.headwords[k]) + "\")";
        }
        throw ConvertError(where + ": character " + describeChar(composed.text[missing]) + " is not in code page " +
                           codePage.name() + " (convert without --codepage to write UTF-16)");
    }
    reporter.finish();
    result.fileBytes = glossaryFileBytes(composed.text, result.utf16, codePage);
    return result;
}

ConvertedGlossary convertDictionary(const std::string& sourcePath, const std::string& outputPath,
                                    const ConvertOptions& options, const ProgressCallback& progress,
                                    const std::atomic<bool>* cancel) {
    ConvertedGlossary result = convertToGlossary(sourcePath, options, progress, cancel);
    if (cancel && cancel->load()) throw ConvertCancelled();
    try {
        writeFileAtomic(outputPath, result.fileBytes);
    } catch (const Error& e) {
        throw ConvertError(outputPath + ": cannot be written (" + toUtf8(e.description()) + ")");
    }
    return result;
}

}  // namespace qv::convert
