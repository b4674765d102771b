#include "main/glossary/load_glossaries.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <future>
#include <optional>
#include <utility>
#include <system_error>
#include <string_view>

#include "common/error.h"
#include "common/error_report.h"
#include "common/files.h"
#include "common/text.h"
#include "main/glossary/build_glossary_index.h"
#include "main/glossary/glossary_file_reader.h"
#include "main/glossary/glossary_index_path.h"
#include "main/glossary/map_file.h"
#include "main/glossary/opened_glossary.h"
#include "main/glossary/opened_glossary_source.h"

namespace qv {

namespace {

// Glossary indexes are 16-bit signed (0 to 32767); with the element after the
// last "|", which is never opened, a map may hold one element more.
constexpr std::size_t kMaxMapEntries = 32768;

std::u16string trimSpaces(const std::u16string& s) {
    std::size_t b = s.find_first_not_of(u' ');
    if (b == std::u16string::npos) return {};
    std::size_t e = s.find_last_not_of(u' ');
    return s.substr(b, e - b + 1);
}

// Each glossary's index is built on a second thread while the next glossary
// is read and deciphered; its text joins the set in map order, on the
// loading thread, before the pass returns or raises.
class BackgroundIndexer {
public:
    explicit BackgroundIndexer(GlossarySet& set) : set_(set) {}
    ~BackgroundIndexer() {
        if (pending_.valid()) pending_.wait();
    }
    BackgroundIndexer(const BackgroundIndexer&) = delete;
    BackgroundIndexer& operator=(const BackgroundIndexer&) = delete;

    void start(std::size_t index, GlossaryBody body) {
        finish();
        index_ = index;
        // Shared, so that the body is still here if no thread can be started.
        auto shared = std::make_shared<GlossaryBody>(std::move(body));
        auto build = [shared] { return GlossaryText::indexed(std::move(*shared)); };
        try {
            pending_ = std::async(std::launch::async, build);
        } catch (const std::system_error&) {
            // No thread to be had: built here, when finish() asks for it.
            pending_ = std::async(std::launch::deferred, build);
        }
    }

    void finish() {
        if (!pending_.valid()) return;
        GlossaryText text = pending_.get();
        set_.texts[index_] = std::move(text);
    }

private:
    GlossarySet& set_;
    std::size_t index_ = 0;
    std::future<GlossaryText> pending_;
};

// The transient buffers of a pass are freed by now; the pages of the ones the
// allocator keeps for reuse go back to the system, so that the program's
// idle footprint is the loaded set.
void releaseFreedMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

// The whole deciphered text of the glossary file at path. One glossary's
// transient buffers at a time, each freed as soon as the next stage has what
// it needs: the file's bytes never exist whole, the widened text goes to the
// cipher and is freed by it.
GlossaryBody decipherWhole(const std::string& path, Decipherer& cipher, const CodePage& codePage) {
    GlossaryFileReader file(path);
    std::unique_ptr<CipherText> widened =
        file.readWidened(codePage, [&](std::size_t size) { return cipher.newText(size); });
    const std::unique_ptr<CipherText> deciphered = cipher.decipher(std::move(widened), kGlossaryPassword);
    return GlossaryBody::fromDeciphered(deciphered->view(), codePage);
}

// A pass's keystream: the pass's one cipher object's own keystream view, or
// one made by createKeystream when that is given; none when the cipher has
// no such view or it cannot be had (then every glossary is deciphered whole,
// as without one).
class PassKeystream {
public:
    explicit PassKeystream(const KeystreamFactory& create) : create_(create) {}
    std::shared_ptr<Keystream> get(Decipherer& cipher) {
        if (!tried_) {
            tried_ = true;
            try {
                keystream_ = create_ ? create_() : cipher.keystream();
            } catch (const Error& e) {
                logError("opening the glossaries through their index files", e.number(), e.description());
            }
        }
        return keystream_;
    }

private:
    const KeystreamFactory& create_;
    bool tried_ = false;
    std::shared_ptr<Keystream> keystream_;
};

// The glossary at path, opened through its index file (built first when it
// is missing or does not match): nothing when there is no keystream or the
// index cannot be written or opened (an error is logged, the caller goes on
// with the whole text).
struct OpenedThroughIndex {
    GlossaryText text;
    std::u16string title, tag;
};

std::optional<OpenedThroughIndex> openThroughIndex(const std::string& path, std::shared_ptr<Keystream> keystream,
                                                   const GlossaryBody* body, const DeciphererFactory& createCipher,
                                                   const CodePage& codePage) {
    const std::string indexPath = body ? buildGlossaryIndex(path, *body, *keystream, codePage) : glossaryIndexPath(path);
    IndexRejection rejected{};
    std::unique_ptr<OpenedGlossary> opened = OpenedGlossary::open(path, indexPath, keystream, codePage, rejected);
    if (!opened) return std::nullopt;
    // Only what the index cannot answer deciphers the glossary whole again.
    const CodePage* pageOf = &codePage;
    auto loadWhole = [path, createCipher, pageOf] {
        std::unique_ptr<Decipherer> cipher = createCipher();
        return GlossaryText::indexed(decipherWhole(path, *cipher, *pageOf));
    };
    OpenedThroughIndex result{GlossaryText(), opened->title(), opened->languageTag()};
    result.text = GlossaryText::opened(std::make_shared<OpenedGlossarySource>(std::move(opened), loadWhole, indexPath));
    return result;
}

// The title and language tag of the glossary file at path, from its first
// 64 KiB deciphered through the keystream; nothing when the file cannot be
// read or holds no "|" there.
std::optional<std::pair<std::u16string, std::u16string>> peekTitleAndTag(const std::string& path,
                                                                          Keystream& keystream,
                                                                          const CodePage& codePage) {
    constexpr std::size_t kPeek = 64 * 1024;
    std::string bytes;
    try {
        GlossaryFileReader file(path);
        bytes = file.head(kPeek);
    } catch (const Error&) {
        return std::nullopt;
    }
    if (bytes.empty()) return std::nullopt;
    const std::string state = keystream.sealedStates(kDefaultIndexInterval, 1);
    keystream.decipherAt(state, 0, 0, bytes.data(), bytes.size());
    GlossaryBody body = GlossaryBody::fromDeciphered(codePage.widen(bytes), codePage);
    std::u16string title, tag;
    if (!glossaryTitleAndTag(body, title, tag)) return std::nullopt;
    return std::make_pair(std::move(title), std::move(tag));
}

void loadInto(GlossarySet& set, const std::string& dataFolder, const DeciphererFactory& createCipher,
              const CodePage& codePage, BackgroundIndexer& indexer, const KeystreamFactory& createKeystream,
              bool openOnly, std::size_t* notIndexed) {
    PassKeystream keystream(createKeystream);
    const std::u16string mapText = readMapFile(dataFolder + "dbMap.mp", codePage);

    if (mapText.empty() || mapText[0] == u'\n' || mapText[0] == u'\r') {
        // No glossary installed. All per-glossary lists are emptied so that
        // glossaries of an earlier load are no longer searched; the titles
        // hold one empty title, which reads as an empty set.
        set.mapEntries.clear();
        set.titles.assign(1, std::u16string());
        set.languageTags.clear();
        set.texts.clear();
        return;
    }

    std::vector<std::u16string> entries = splitMapText(mapText);
    if (entries.size() - 1 > kMaxMapEntries) raise(err::Overflow);
    set.mapEntries = std::move(entries);

    std::unique_ptr<Decipherer> cipher;
    const std::size_t last = set.mapEntries.size() - 1;  // the element after the last "|" is never opened
    for (std::size_t i = 0; i < last; ++i) {
        const std::u16string entry = trimSpaces(set.mapEntries[i]);
        if (entry.empty()) {
            // A blank entry ends the list; the glossaries before it stay.
            indexer.finish();
            set.titles.resize(i);
            set.languageTags.resize(i);
            set.texts.resize(i);
            return;
        }
        set.titles.resize(i + 1);
        set.languageTags.resize(i + 1);
        set.texts.resize(i + 1);
        set.titles[i].clear();
        set.languageTags[i].clear();
        set.texts[i] = GlossaryText();

        const std::string path = dataFolder + mapEntryToRelativePath(entry);
        // One cipher object for the pass, made at its first glossary.
        if (!cipher) cipher = createCipher();
        if (std::shared_ptr<Keystream> stream = keystream.get(*cipher)) {
            if (auto opened = openThroughIndex(path, stream, nullptr, createCipher, codePage)) {
                set.titles[i] = std::move(opened->title);
                set.languageTags[i] = std::move(opened->tag);
                set.texts[i] = std::move(opened->text);
                continue;
            }
            if (openOnly) {
                // Left for the next pass, which writes its index; a file that
                // cannot be read goes the whole way and raises its error.
                if (auto peeked = peekTitleAndTag(path, *stream, codePage)) {
                    set.titles[i] = std::move(peeked->first);
                    set.languageTags[i] = std::move(peeked->second);
                    if (notIndexed) ++*notIndexed;
                    continue;
                }
            }
        }
        GlossaryBody body = decipherWhole(path, *cipher, codePage);
        const std::size_t skip = body.isUtf16() ? 1 : 0;
        const std::size_t bar = body.find(u'|');
        // A code-page text may start with "|" (an empty title); a UTF-16 text
        // needs at least one character between the byte-order mark and "|".
        if (bar == GlossaryBody::npos || (skip != 0 && bar <= skip)) raise(err::InvalidCall);

        set.titles[i] = body.substr(skip, bar - skip);
        set.languageTags[i] = body.substr(bar + 1, 7);
        if (std::shared_ptr<Keystream> stream = keystream.get(*cipher)) {
            // Indexed, written to the cache folder, and opened from there:
            // the whole text is freed, and the next start opens it at once.
            try {
                body.buildIndex();
                if (auto opened = openThroughIndex(path, stream, &body, createCipher, codePage)) {
                    set.texts[i] = std::move(opened->text);
                    continue;
                }
            } catch (const Error& e) {
                logError("writing the index of " + path, e.number(), e.description());
            }
            set.texts[i] = GlossaryText::indexed(std::move(body));
            continue;
        }
        indexer.start(i, std::move(body));
    }
    indexer.finish();
}

}  // namespace

std::string mapEntryToRelativePath(const std::u16string& trimmedEntry) {
    // An entry that leaves the data folder names no installed glossary.
    if (!staysInsideFolder(toUtf8(trimmedEntry))) raise(err::FileNotFound);
    std::u16string path = trimmedEntry;
    for (auto& c : path)
        if (c == u'\\') c = u'/';
    return toUtf8(path);
}

void LoadGlossaries(GlossarySet& set, const std::string& dataFolder, const DeciphererFactory& createCipher,
                    const CodePage& codePage, const KeystreamFactory& createKeystream, bool openOnly,
                    std::size_t* notIndexed) {
    BackgroundIndexer indexer(set);
    try {
        loadInto(set, dataFolder, createCipher, codePage, indexer, createKeystream, openOnly, notIndexed);
    } catch (...) {
        // The glossaries before the failing one stay, indexed.
        indexer.finish();
        releaseFreedMemory();
        throw;
    }
    releaseFreedMemory();
}

LoadedGlossaries loadGlossarySet(GlossarySet start, const std::string& dataFolder,
                                 const DeciphererFactory& createCipher, const CodePage& codePage,
                                 const KeystreamFactory& createKeystream, bool openOnly) {
    LoadedGlossaries result{std::move(start), std::nullopt};
    try {
        LoadGlossaries(result.set, dataFolder, createCipher, codePage, createKeystream, openOnly, &result.notIndexed);
    } catch (const Error& e) {
        result.error = e;
    }
    return result;
}

}  // namespace qv
