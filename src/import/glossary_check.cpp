#include "import/glossary_check.h"

#include <string_view>

#include "common/error.h"
#include "tools/glossary_file.h"

namespace qv::importer {

namespace {

constexpr std::size_t kMaxTitle = 255;
constexpr std::size_t kMaxLanguage = 64;

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool isPlainField(std::u16string_view field, std::size_t maxLength) {
    if (field.empty() || field.size() > maxLength) return false;
    for (char16_t c : field)
        if (isControl(c)) return false;
    return true;
}

[[noreturn]] void refuse(const std::u16string& fileName) {
    raise(kInvalidFileFormat, u"Invalid file format: \"" + fileName +
                                  u"\" is not a Quorvane glossary (it does not decipher to a title, \"|\" and a "
                                  u"language). Nothing was installed.");
}

}  // namespace

GlossaryHeading requireGlossary(const std::string& fileBytes, const std::u16string& fileName,
                                const CodePage& codePage) {
    if (fileBytes.empty()) refuse(fileName);
    // Only the heading is needed, and RC4 deciphers any prefix on its own.
    // The heading's limits keep it, with the "%" after it, well within these
    // bytes even as UTF-16 (two bytes a character after a 2-byte mark).
    constexpr std::size_t kHeadingBytes = 1024;
    static_assert(kHeadingBytes >= 2 + 2 * (kMaxTitle + 1 + kMaxLanguage + 1));
    const std::string plain = tools::decipherGlossary(fileBytes.substr(0, kHeadingBytes));
    const std::u16string text = tools::decodePlainText(plain, codePage);

    const std::size_t bar = text.find(u'|');
    if (bar == std::u16string::npos) refuse(fileName);
    std::size_t languageEnd = text.find_first_of(u"%|", bar + 1);
    const bool endsAtText = languageEnd == std::u16string::npos;
    // Cut short by the prefix: the language ran to the end of what was read.
    if (endsAtText && plain.size() < fileBytes.size()) refuse(fileName);
    if (endsAtText) languageEnd = text.size();
    else if (text[languageEnd] != u'%') refuse(fileName);

    GlossaryHeading heading{text.substr(0, bar), text.substr(bar + 1, languageEnd - bar - 1)};
    if (!isPlainField(heading.title, kMaxTitle) || !isPlainField(heading.language, kMaxLanguage)) refuse(fileName);
    return heading;
}

}  // namespace qv::importer
