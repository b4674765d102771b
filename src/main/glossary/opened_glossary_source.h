// A glossary in the set that is searched through its index file, with the
// whole deciphered text as the way out for what the index cannot answer: a
// key holding "%" or "|" (only a scan of the text finds those), and an index
// found stale by a lookup (the glossary changed under it).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "main/glossary/glossary_text.h"

namespace qv {

class OpenedGlossary;

class OpenedGlossarySource {
public:
    // loadWhole deciphers the glossary whole (raising what the loader raises).
    OpenedGlossarySource(std::unique_ptr<OpenedGlossary> opened, std::function<GlossaryText()> loadWhole,
                         std::string indexPath);
    ~OpenedGlossarySource();

    // The entry for key, exactly as GlossaryText::entryFor of the whole text
    // gives it. Safe to call from any thread (one lookup at a time).
    std::optional<std::u16string> entryFor(std::u16string_view key);

    std::size_t memoryBytes();

private:
    std::mutex mutex_;
    std::unique_ptr<OpenedGlossary> opened_;
    std::function<GlossaryText()> loadWhole_;
    std::string indexPath_;
    // Once the index is found stale, the whole text answers for this run.
    std::optional<GlossaryText> whole_;
};

}  // namespace qv
