// Arbitrary bytes as the index file of a fixed small glossary (code page or
// UTF-16, as the index's own flag says), its identity written in, and its
// header's checksum and its table blocks' digests made to match, so that the
// checks behind them are reached: the counts and offsets at opening, each
// slot's positions and the entry's headword at lookup. Opening and looking
// up must never crash, never read outside the glossary, and never answer
// with text that is not one of the glossary's entries for the key.
// Set QUORVANE_FUZZ_INDEX_SEEDS to a folder to write the two valid indexes
// there (the seed corpus).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "common/casefold.h"
#include "common/codepage.h"
#include "common/error.h"
#include "main/glossary/build_glossary_index.h"
#include "main/glossary/opened_glossary.h"
#include "rc4_keystream.h"
#include "targets/scratch_folder.h"

namespace {

constexpr std::u16string_view kText =
    u"Eng%lish-German|ENGLISH%house|Haus|n|%House|Geb\u00e4ude|n|x%tree|Baum|||%|leer|||%"
    u"\u00c4pfel|apples|||%stra\u00dfe|street|||%last|unclosed|";

// Reads through the stand-in keystream, failing the run on a read past the glossary.
class BoundedKeystream final : public qv::Keystream {
public:
    BoundedKeystream(std::uint64_t size) : size_(size), rc4_("fuzzing key") {}
    std::string sealedStates(std::uint32_t interval, std::uint64_t length) override {
        return rc4_.sealedStates(interval, length);
    }
    void decipherAt(std::string_view sealed, std::uint64_t stateOffset, std::uint64_t offset, char* bytes,
                    std::size_t count) override {
        if (offset + count > size_) std::abort();
        rc4_.decipherAt(sealed, stateOffset, offset, bytes, count);
    }
    std::string apply(std::string bytes) const { return rc4_.apply(std::move(bytes)); }

private:
    std::uint64_t size_;
    qv::test::Rc4Keystream rc4_;
};

struct Fixture {
    std::u16string text;  // as the loader reads it
    std::string path;
    std::string indexPath;
    std::shared_ptr<BoundedKeystream> keystream;
    qv::GlossaryIdentity identity;
};

Fixture makeFixture(bool utf16) {
    const qv::CodePage& codePage = qv::CodePage::windows1252();
    std::string plain;
    if (utf16) {
        plain = "\xFF\xFE";
        for (char16_t c : kText) {
            plain += static_cast<char>(c & 0xFF);
            plain += static_cast<char>(c >> 8);
        }
    } else {
        plain = codePage.narrow(kText);
    }
    Fixture f;
    f.path = qv::fuzz::scratchFolder() + (utf16 ? "utf16.glossary" : "codepage.glossary");
    f.indexPath = f.path + ".qvindex";
    f.keystream = std::make_shared<BoundedKeystream>(plain.size());
    qv::fuzz::writeFile(f.path, f.keystream->apply(plain));
    qv::GlossaryBody body = qv::GlossaryBody::fromDeciphered(codePage.widen(plain), codePage);
    body.buildIndex();
    f.text = body.toString();
    const int fd = ::open(f.path.c_str(), O_RDONLY);
    f.identity = *qv::identityOf(fd);
    ::close(fd);
    if (const char* seeds = std::getenv("QUORVANE_FUZZ_INDEX_SEEDS"))
        qv::buildGlossaryIndex(f.path, body, *f.keystream, codePage,
                               std::string(seeds) + (utf16 ? "/utf16.qvindex" : "/codepage.qvindex"), 16);
    return f;
}

// True when entry is the text of an entry of text ("%" entry "%", or "%"
// entry at the end for closed == false) whose headword folds to key.
bool isEntryFor(const std::u16string& text, const std::u16string& entry, const std::u16string& key, bool closed) {
    const std::size_t bar = entry.find(u'|');
    if (bar == std::u16string::npos || qv::foldCase(entry.substr(0, bar)) != qv::foldCase(key)) return false;
    if (!closed) return text.size() > entry.size() && text.ends_with(u"%" + entry);
    return text.find(u"%" + entry + u"%") != std::u16string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixtures[2] = {makeFixture(false), makeFixture(true)};
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool utf16 = bytes.size() > 12 && (bytes[12] & 1);
    Fixture& f = fixtures[utf16 ? 1 : 0];
    qv::rewriteIndexIdentity(bytes, f.identity);
    qv::resealIndex(bytes);
    qv::fuzz::writeFile(f.indexPath, bytes);

    qv::IndexRejection rejected;
    auto index = qv::OpenedGlossary::open(f.path, f.indexPath, f.keystream, qv::CodePage::windows1252(), rejected);
    if (!index) return 0;
    static const std::u16string keys[] = {u"house", u"HOUSE", u"tree", u"", u"lish-german", u"\u00e4PFEL",
                                          u"STRASSE", u"stra\u00dfe", u"last", u"none", u"a|b", u"x%"};
    for (const std::u16string& key : keys) {
        qv::IndexAnswer answer;
        try {
            answer = index->find(key);
        } catch (const qv::Error& e) {
            // A sealed state that fails its check is the cipher's error to raise.
            if (e.number() == qv::err::ObjectDefined) continue;
            // An unclosed entry: only the glossary's last one, and only for its headword.
            const std::size_t last = f.text.rfind(u'%');
            if (e.number() != qv::err::InvalidCall || !isEntryFor(f.text, f.text.substr(last + 1), key, false))
                std::abort();
            continue;
        }
        if (answer.kind == qv::IndexAnswer::Kind::Entry && !isEntryFor(f.text, answer.text, key, true)) std::abort();
        // Keys with "%" or "|" go to the whole text (unless the index is stale), no others.
        const bool toText = answer.kind == qv::IndexAnswer::Kind::NeedsFullText;
        if (toText ? qv::OpenedGlossary::answers(key)
                   : answer.kind != qv::IndexAnswer::Kind::Stale && !qv::OpenedGlossary::answers(key))
            std::abort();
    }
    return 0;
}
