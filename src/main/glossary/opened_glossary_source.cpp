/*
 * Answers lookups for one glossary from its index while the index holds, and from the whole
 * deciphered text otherwise. entryFor takes the mutex and, until whole_ is loaded, lets find()
 * decide: Entry and NoEntry come straight from the index, NeedsFullText loads the text for that
 * key alone, and Stale removes the index file and keeps the loaded text for later calls.
 */
#include "main/glossary/opened_glossary_source.h"

#include <unistd.h>

#include "main/glossary/opened_glossary.h"

namespace qv {

OpenedGlossarySource::OpenedGlossarySource(std::unique_ptr<OpenedGlossary> opened,
                                           std::function<GlossaryText()> loadWhole, std::string indexPath)
    : opened_(std::move(opened)), loadWhole_(std::move(loadWhole)), indexPath_(std::move(indexPath)) {}

OpenedGlossarySource::~OpenedGlossarySource() = default;

std::optional<std::u16string> OpenedGlossarySource::entryFor(std::u16string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (whole_) return whole_->entryFor(key);
    IndexAnswer answer = opened_->find(key);
    switch (answer.kind) {
        case IndexAnswer::Kind::Entry: return std::move(answer.text);
        case IndexAnswer::Kind::NoEntry: return std::nullopt;
        // The loaded text is a temporary here, so each such key deciphers the whole glossary
        // again.
        case IndexAnswer::Kind::NeedsFullText: return loadWhole_().entryFor(key);
        case IndexAnswer::Kind::Stale: break;
    }
    // The next load builds the index afresh; this run answers from the text.
    ::unlink(indexPath_.c_str());
    // If loadWhole_ raises, whole_ stays empty; the next call gets Stale again at once and retries
    // the load.
    whole_ = loadWhole_();
    return whole_->entryFor(key);
}

std::size_t OpenedGlossarySource::memoryBytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return whole_ ? whole_->memoryBytes() : opened_->memoryBytes();
}

}  // namespace qv
