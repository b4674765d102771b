#include "convert/convert_dictionary.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <exception>
#include <memory>
#include <optional>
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
        if (f.parts.heading.empty()) f.parts.heading = std::move(parts.heading);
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

// Formats the articles of the items in [begin, end) that own theirs: the
// work of a conversion is mostly here, and articles are independent. A
// second thread starts on the block at once (while the caller adds the block
// before it to the glossary); the caller joins in with help() and collects
// the block with take(). Only the caller's thread reports progress (from
// progressBase on) and notices a cancel.
class FormatBlock {
public:
    // done: articles of an earlier block, freed on the second thread, where
    // most of them were made (freeing them here while that thread makes new
    // ones would make both wait for the allocator).
    FormatBlock(const DictionaryData& data, const std::vector<std::size_t>& owners, std::size_t begin,
                std::size_t end, ArticleStyle style, std::vector<FormattedArticle>&& done)
        : data_(data), owners_(owners), begin_(begin), style_(style), formatted_(end - begin), done_(std::move(done)) {
        if (std::thread::hardware_concurrency() > 1) {
            helper_ = std::thread([this] {
                try {
                    done_ = {};
                    work(nullptr, 0);
                } catch (...) {
                    workerError_ = std::current_exception();
                    stop_ = true;
                }
            });
        }
    }
    ~FormatBlock() {
        stop_ = true;
        if (helper_.joinable()) helper_.join();
    }
    FormatBlock(const FormatBlock&) = delete;
    FormatBlock& operator=(const FormatBlock&) = delete;

    // Formats what is left alongside the helper, then waits for it.
    std::vector<FormattedArticle> take(ProgressReporter& reporter, std::size_t progressBase) {
        try {
            work(&reporter, progressBase);
        } catch (...) {
            stop_ = true;
            throw;
        }
        if (helper_.joinable()) helper_.join();
        if (workerError_) std::rethrow_exception(workerError_);
        return std::move(formatted_);
    }

private:
    static constexpr std::size_t kSlice = 256;

    void work(ProgressReporter* reporter, std::size_t progressBase) {
        const std::size_t n = formatted_.size();
        std::u16string buffer;
        for (;;) {
            const std::size_t first = nextSlice_.fetch_add(1) * kSlice;
            if (first >= n || stop_.load(std::memory_order_relaxed)) return;
            const std::size_t last = std::min(n, first + kSlice);
            for (std::size_t i = first; i < last; ++i) {
                const std::size_t k = begin_ + i;
                if (owners_[k] == k) formatted_[i] = formatArticle(data_, data_.items[k], style_, buffer);
            }
            const std::size_t done = finished_.fetch_add(last - first) + (last - first);
            if (reporter) reporter->at(progressBase + done);
        }
    }

    const DictionaryData& data_;
    const std::vector<std::size_t>& owners_;
    std::size_t begin_;
    ArticleStyle style_;
    std::vector<FormattedArticle> formatted_;
    std::vector<FormattedArticle> done_;
    std::atomic<std::size_t> nextSlice_{0}, finished_{0};
    std::atomic<bool> stop_{false};
    std::exception_ptr workerError_;
    std::thread helper_;  // last: started when everything it uses is ready
};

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
    const std::string& file = place.kind == SourcePlace::SynonymEntry ? data.synonymPath : data.indexPath;
    const char* unit = place.kind == SourcePlace::IndexLine ? " line " : " entry ";
    return file + unit + std::to_string(place.number) + ": headword \"" + headword + "\" left out: " + reason;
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

namespace {

// Gives the pages of text's unused capacity back to the system: a text grown
// by doubling while it was inflated keeps up to half its size again
// allocated, zero-filled and so resident, for as long as the articles are
// formatted. Nothing reads those bytes (beyond the end and its NUL).
void releaseSpareCapacity(std::string& text) {
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    const auto pageSize = static_cast<std::uintptr_t>(page);
    const std::uintptr_t from = (start + text.size() + 1 + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t to = (start + text.capacity() + 1) / pageSize * pageSize;
    if (to > from + (std::uintptr_t{1} << 20)) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

// Articles formatted and added a block at a time: only one block of
// formatted articles exists at once, beside the compact entries.
constexpr std::size_t kFormatBlock = 16384;

// A dictionary read and turned into glossary entries, ready to be written.
struct BuiltGlossary {
    ConvertedGlossary result;  // everything but fileBytes
    GlossaryBuilder builder{ArticleStyle::Bilingual};
    std::string indexPath, synonymPath;  // for messages
    std::optional<ProgressReporter> reporter;
};

BuiltGlossary buildGlossary(const std::string& sourcePath, const ConvertOptions& options,
                            const ProgressCallback& progress, const std::atomic<bool>* cancel) {
    DictionaryData data;
    if (endsWith(sourcePath, ".index")) data = readDictd(sourcePath);
    else if (endsWith(sourcePath, ".ifo")) data = readStarDict(sourcePath);
    else
        throw ConvertError(sourcePath + ": not a dictionary (expected NAME.index of dictd or NAME.ifo of StarDict)");
    if (data.items.empty()) throw ConvertError(data.indexPath + ": the dictionary has no headwords");
    requireReadableArticles(data, sourcePath);
    releaseSpareCapacity(data.text);

    BuiltGlossary built;
    ConvertedGlossary& result = built.result;
    result.title = options.title ? glossaryTitleText(*options.title) : defaultGlossaryTitle(data.baseName, data.shortName);
    result.language = options.language ? *options.language : defaultLanguage(data);
    for (char16_t c : result.title + result.language)
        if (c == u'|' || c == u'%' || c < 0x20)
            throw ConvertError("the title and language cannot hold \"|\", \"%\" or control characters");
    if (result.title.empty()) throw ConvertError("the title is empty");
    if (result.language.empty()) throw ConvertError("the language is empty");
    result.articles = data.items.size();
    built.indexPath = data.indexPath;
    built.synonymPath = data.synonymPath;

    const ArticleStyle style =
        languagePair(data.baseName, data.shortName) ? ArticleStyle::Bilingual : ArticleStyle::Monolingual;
    const bool starDict = data.format == DictionaryFormat::StarDict;

    // Index items that share one article: the item whose headword opens the
    // article owns it, the others point to it.
    std::vector<std::size_t> owners = articleOwners(data);
    const std::vector<bool> pointed = pointedArticles(data, owners);
    std::vector<std::string> skipped;

    // Progress: formatting the articles and adding them, then the synonyms.
    ProgressReporter& reporter = built.reporter.emplace(progress, cancel, 2 * data.items.size() + data.synonyms.size());
    GlossaryBuilder& builder = built.builder;
    builder = GlossaryBuilder(style);
    builder.reserve(data.items.size() + data.synonyms.size());
    const SourcePlace::Kind itemKind = starDict ? SourcePlace::IndexEntry : SourcePlace::IndexLine;
    // While the caller adds one block, the next is being formatted.
    const std::size_t n = data.items.size();
    auto blockEnd = [&](std::size_t begin) { return std::min(n, begin + kFormatBlock); };
    auto next = std::make_unique<FormatBlock>(data, owners, 0, blockEnd(0), style, std::vector<FormattedArticle>());
    std::vector<FormattedArticle> added;
    for (std::size_t begin = 0; begin < n; begin += kFormatBlock) {
        const std::size_t end = blockEnd(begin);
        std::vector<FormattedArticle> formatted = next->take(reporter, 2 * begin);
        next.reset();
        if (end < n) next = std::make_unique<FormatBlock>(data, owners, end, blockEnd(end), style, std::move(added));
        for (std::size_t k = begin; k < end; ++k) {
            reporter.at(begin + end + (k - begin));
            if (owners[k] != k) continue;
            const FormattedArticle& f = formatted[k - begin];
            const SourcePlace place{itemKind, data.items[k].position};
            if (!builder.addArticle(f.headword, f.parts, place, k, pointed[k]))
                skipped.push_back(skippedLine(data, place, data.items[k].key, "it is empty"));
        }
        added = std::move(formatted);
    }
    next.reset();
    added = {};
    // The article text is no longer needed; the index keys are, for the pointers.
    std::string().swap(data.text);
    for (std::size_t k = 0; k < data.items.size(); ++k) {
        if (owners[k] == k) continue;
        const SourcePlace place{itemKind, data.items[k].position};
        if (!builder.addPointer(decodeText(data.items[k].key, data.utf8), owners[k], place))
            skipped.push_back(skippedLine(data, place, data.items[k].key, "it is empty"));
    }
    std::size_t done = 2 * data.items.size();
    for (const SynonymItem& syn : data.synonyms) {
        reporter.at(done++);
        const SourcePlace place{SourcePlace::SynonymEntry, syn.position};
        if (!builder.addPointer(decodeText(syn.word, true), owners[syn.target], place))
            skipped.push_back(skippedLine(data, place, syn.word, "it is empty"));
    }
    result.skipped = std::move(skipped);
    return built;
}

std::string describePlace(const BuiltGlossary& built, const SourcePlace& place) {
    switch (place.kind) {
        case SourcePlace::IndexLine: return built.indexPath + " line " + std::to_string(place.number);
        case SourcePlace::IndexEntry: return built.indexPath + " entry " + std::to_string(place.number);
        case SourcePlace::SynonymEntry: return built.synonymPath + " entry " + std::to_string(place.number);
    }
    return built.indexPath;
}

// Decides the encoding: UTF-16 when asked, or when the code page lacks a
// character and the options allow it; else an error naming the entry. One
// pass over the composed entries, stopping once UTF-16 is certain unless the
// size of the file is wanted (then returned, else 0).
std::size_t checkEncoding(BuiltGlossary& built, const ConvertOptions& options, const CodePage& codePage,
                          bool wantSize) {
    ConvertedGlossary& result = built.result;
    result.utf16 = options.encoding == OutputEncoding::Utf16;
    if (result.utf16 && !wantSize) return 0;
    std::size_t units = 0;
    built.builder.compose(result.title, result.language, [&](const GlossaryBuilder::Piece& piece) {
        units += piece.text.size();
        if (result.utf16) return wantSize;
        const std::size_t missing = firstMissingChar(piece.text, codePage);
        if (missing == std::u16string::npos) return true;
        if (options.encoding == OutputEncoding::Automatic) {
            result.utf16 = true;
            return wantSize;
        }
        const std::string where = piece.isEntry ? describePlace(built, piece.place) + " (headword \"" +
                                                      toUtf8(std::u16string(piece.headword)) + "\")"
                                                : std::string("the title or language");
        throw ConvertError(where + ": character " + describeChar(piece.text[missing]) + " is not in code page " +
                           codePage.name() + " (convert without --codepage to write UTF-16)");
    });
    return wantSize ? GlossaryEncoder::fileSize(units, result.utf16) : 0;
}

// Where the glossary's bytes go: a string or a file.
class GlossaryOutput {
public:
    virtual ~GlossaryOutput() = default;
    virtual void write(std::string_view bytes) = 0;
    // Drops what was written, to begin again in another encoding.
    virtual void restart() = 0;
};

// Composes the text entry by entry and hands the enciphered bytes to output a
// block at a time. With stopAtMissing, a character the code page lacks
// stops the writing: the result is then false.
bool writeGlossary(BuiltGlossary& built, const CodePage& codePage, const std::atomic<bool>* cancel,
                   GlossaryOutput& output, bool stopAtMissing) {
    GlossaryEncoder encoder(built.result.utf16, codePage, [&](std::string_view bytes) {
        if (cancel && cancel->load(std::memory_order_relaxed)) throw ConvertCancelled();
        output.write(bytes);
    });
    bool complete = true;
    const std::size_t entries =
        built.builder.compose(built.result.title, built.result.language, [&](const GlossaryBuilder::Piece& piece) {
            if (stopAtMissing && firstMissingChar(piece.text, codePage) != std::u16string::npos) {
                complete = false;
                return false;
            }
            encoder.add(piece.text);
            return true;
        });
    if (!complete) return false;
    encoder.finish();
    built.result.entries = entries;
    return true;
}

// The whole conversion, with the output opened by openOutput(file size, or
// 0 unless wantSize) once the glossary is known to be writable.
template <typename OpenOutput>
ConvertedGlossary convertInto(const std::string& sourcePath, const ConvertOptions& options,
                              const ProgressCallback& progress, const std::atomic<bool>* cancel, bool wantSize,
                              OpenOutput&& openOutput) {
    const CodePage& codePage = options.codePage ? *options.codePage : CodePage::active();
    BuiltGlossary built = buildGlossary(sourcePath, options, progress, cancel);
    // With --codepage, or when the size is wanted before writing, a first
    // pass over the composed text decides the encoding (and finds the
    // character the code page lacks, naming its entry). Otherwise the code
    // page is tried while writing, and the output begun again in UTF-16 at the
    // first character it lacks: one pass for most dictionaries, which either
    // fit the code page or show a character beyond it early.
    const bool checkFirst = wantSize || options.encoding == OutputEncoding::CodePage;
    const std::size_t fileSize = checkFirst ? checkEncoding(built, options, codePage, wantSize) : 0;
    if (!checkFirst) built.result.utf16 = options.encoding == OutputEncoding::Utf16;
    GlossaryOutput& output = openOutput(fileSize);
    if (!writeGlossary(built, codePage, cancel, output, !checkFirst && !built.result.utf16)) {
        output.restart();
        built.result.utf16 = true;
        writeGlossary(built, codePage, cancel, output, false);
    }
    built.reporter->finish();
    return std::move(built.result);
}

class StringOutput : public GlossaryOutput {
public:
    std::string bytes;
    void write(std::string_view block) override { bytes += block; }
    void restart() override { bytes.clear(); }
};

// A StreamedFile, its errors as the converter's.
class FileOutput : public GlossaryOutput {
public:
    explicit FileOutput(const std::string& path) : path_(path), file_(guarded([&] { return StreamedFile(path); })) {}
    void write(std::string_view block) override {
        guarded([&] { file_.write(block); });
    }
    void restart() override {
        guarded([&] { file_.rewind(); });
    }
    void commit() {
        guarded([&] { file_.commit(); });
    }

private:
    template <typename F>
    auto guarded(F&& f) -> decltype(f()) {
        try {
            return f();
        } catch (const Error& e) {
            throw ConvertError(path_ + ": cannot be written (" + toUtf8(e.description()) + ")");
        }
    }

    std::string path_;
    StreamedFile file_;
};

}  // namespace

ConvertedGlossary convertToGlossary(const std::string& sourcePath, const ConvertOptions& options,
                                    const ProgressCallback& progress, const std::atomic<bool>* cancel) {
    StringOutput output;
    ConvertedGlossary result =
        convertInto(sourcePath, options, progress, cancel, true, [&](std::size_t fileSize) -> GlossaryOutput& {
            output.bytes.reserve(fileSize);
            return output;
        });
    result.fileBytes = std::move(output.bytes);
    return result;
}

ConvertedGlossary convertDictionary(const std::string& sourcePath, const std::string& outputPath,
                                    const ConvertOptions& options, const ProgressCallback& progress,
                                    const std::atomic<bool>* cancel) {
    // The file is written as it is composed, into a file without a name
    // until it is complete: a kill or an error leaves nothing behind. What
    // killed writers of earlier versions (or of file systems without unnamed
    // files) left in the folder goes first.
    const std::size_t slash = outputPath.rfind('/');
    removeStaleTemporaryFiles(slash == std::string::npos ? "." : slash == 0 ? "/" : outputPath.substr(0, slash));
    std::optional<FileOutput> file;
    ConvertedGlossary result =
        convertInto(sourcePath, options, progress, cancel, false, [&](std::size_t) -> GlossaryOutput& {
            return file.emplace(outputPath);
        });
    if (cancel && cancel->load()) throw ConvertCancelled();
    file->commit();
    return result;
}

}  // namespace qv::convert
