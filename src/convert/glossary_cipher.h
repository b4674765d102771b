// The bytes of a glossary file straight from its plain text: encoded (the
// code page, or UTF-16LE after FF FE) and enciphered with RC4 under the
// cipher's built-in key text, the way Kestrune enciphers it but without its
// detour through a second 16-bit copy of a large text. The encoder takes the
// text piece by piece and hands out the enciphered bytes in blocks, so a
// large glossary never has to be held whole in either form.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/codepage.h"

namespace qv::kestrune {
class Rc4;
}

namespace qv::convert {

class GlossaryEncoder {
public:
    using ByteSink = std::function<void(std::string_view bytes)>;

    // sink receives the enciphered bytes in order, in blocks of about
    // blockBytes (the last one shorter).
    GlossaryEncoder(bool utf16, const CodePage& codePage, ByteSink sink, std::size_t blockBytes = std::size_t{1} << 20);
    ~GlossaryEncoder();
    GlossaryEncoder(const GlossaryEncoder&) = delete;
    GlossaryEncoder& operator=(const GlossaryEncoder&) = delete;

    // The next piece of plain text; characters the code page lacks become
    // its replacement byte (check with CodePage::hasChar first).
    void add(std::u16string_view text);
    // Enciphers and hands out what is left. Nothing may be added after it.
    void finish();

    // The file size for a plain text of this many UTF-16 units.
    static std::size_t fileSize(std::size_t textUnits, bool utf16) { return utf16 ? 2 + 2 * textUnits : textUnits; }

private:
    void flush();

    bool utf16_;
    const CodePage& codePage_;
    ByteSink sink_;
    std::size_t blockBytes_;
    std::unique_ptr<kestrune::Rc4> rc4_;
    std::string pending_;  // encoded, not yet enciphered
};

// The whole file in one string (small glossaries, tests).
std::string glossaryFileBytes(std::u16string_view plainText, bool utf16, const CodePage& codePage);

}  // namespace qv::convert
