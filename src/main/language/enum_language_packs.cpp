// LanguagePack::EnumLanguagePacks: listing the pack files of a folder.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/casefold.h"
#include "common/codepage.h"
#include "common/text.h"
#include "main/language/language_pack.h"
#include "main/language/wildcard_match.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

// A name that decodes strictly as UTF-8 is kept as UTF-8; otherwise its bytes are widened through
// the active code page, so a non-UTF-8 name is still listed.
std::u16string decodeFileName(const std::string& bytes) {
    if (auto utf8 = fromUtf8Strict(bytes)) return std::move(*utf8);
    return CodePage::active().widen(bytes);
}

bool folderExists(const std::u16string& folder) {
    std::error_code ec;
    // The error_code overload reports false for a bad or unreadable path instead of throwing.
    return fs::is_directory(fs::path(toUtf8(folder)), ec);
}

// Names of the normal files in folder that match pattern: regular files (or
// links to them), not hidden dot files, in name order without regard to case.
std::vector<std::u16string> matchingFileNames(const std::u16string& folder, const std::u16string& pattern) {
    std::vector<std::u16string> names;
    std::error_code ec;
    // An error while opening or advancing the iterator ends the loop quietly, keeping the names
    // gathered so far.
    for (fs::directory_iterator it(fs::path(toUtf8(folder)), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        // A type check that fails reports false, so that entry is skipped like any non-regular
        // file.
        if (!it->is_regular_file(typeEc)) continue;
        std::u16string name = decodeFileName(it->path().filename().string());
        if (name.empty() || name.front() == u'.') continue;
        if (matchesWildcard(name, pattern)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
        const std::u16string fa = foldCase(a), fb = foldCase(b);
        // Names that are equal after folding fall back to the raw comparison, so the order is
        // strict: "a.lpk" and "A.lpk" both stay, with "A.lpk" first.
        return fa != fb ? fa < fb : a < b;
    });
    return names;
}

}  // namespace

std::u16string LanguagePack::EnumLanguagePacks(std::u16string& folder, const std::u16string& pattern) {
    if (!folderExists(folder)) {
        // The message names the folder as the caller passed it, before any slash is added.
        if (hooks_.showCriticalMessage) hooks_.showCriticalMessage(folder + u" doesn't exist.");
        return {};
    }
    // The slash is added only after the existence check and reaches the caller through the
    // reference.
    if (folder.empty() || folder.back() != u'/') folder += u'/';

    std::u16string list;
    bool first = true;
    for (const auto& name : matchingFileNames(folder, pattern)) {
        if (!first) {
            // Pending events are processed once between names, never before the first name.
            if (hooks_.processPendingEvents) hooks_.processPendingEvents();
            list += u'|';
        }
        list += name;
        first = false;
    }
    return list;
}

}  // namespace qv
