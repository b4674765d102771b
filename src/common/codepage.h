// The single-byte code page that stands for the system's ANSI code page:
// glossary bytes, cipher keys and legacy text files are converted with it.
// Every one of the 256 byte values maps to a character and back, so widening
// and narrowing never lose a byte.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace qv {

class CodePage {
public:
    // Windows-1252, the default. Its five unassigned bytes (81, 8D, 8F, 90,
    // 9D) map to the C1 control characters of the same value.
    static const CodePage& windows1252();

    // The environment variable that names the code page of a run.
    static constexpr const char* kVariable = "QUORVANE_CODEPAGE";

    // A code page by name: "windows-1252" / "cp1252", "iso-8859-1" / "latin1",
    // or any single-byte character set that iconv knows (e.g. "CP1254") in
    // which all 256 bytes round-trip. Throws qv::Error(5), with a description
    // of what is wrong, for an unknown or multi-byte name, a 7-bit page (more
    // than a few bytes without a character) or one that reads two bytes as
    // the same character.
    static std::shared_ptr<const CodePage> byName(std::string_view name);

    // The code page named by QUORVANE_CODEPAGE, else Windows-1252. A name
    // that byName refuses is reported once on stderr (naming the variable)
    // and Windows-1252 is used.
    static const CodePage& active();

    // The code page a value of QUORVANE_CODEPAGE names: Windows-1252 when it
    // is null or empty, or when byName refuses it; problem then says why,
    // naming the variable (and is empty otherwise).
    static std::shared_ptr<const CodePage> fromVariable(const char* value, std::u16string& problem);

    // Why QUORVANE_CODEPAGE was refused, naming the variable; empty when it
    // was accepted or is not set. For the start-up to show the user.
    static const std::u16string& activeProblem();

    const std::string& name() const { return name_; }

    char16_t toChar(unsigned char byte) const { return toChar_[byte]; }
    // The byte for a character; '?' when the code page lacks it.
    unsigned char toByte(char16_t c) const {
        if (c < 0x100) return fromLatin_[c];
        return fromOther(c);
    }
    bool hasChar(char16_t c) const;

    std::u16string widen(std::string_view bytes) const;
    std::string narrow(std::u16string_view text) const;
    void widenInto(std::string_view bytes, char16_t* out) const;
    void narrowInto(std::u16string_view text, char* out) const;

    // The 256 characters of the bytes, in byte order.
    const std::array<char16_t, 256>& charTable() const { return toChar_; }
    // 65536 entries: the byte for every 16-bit character ('?' where the code
    // page lacks it), built on first use; narrowing long texts looks each
    // character up here instead of branching and searching.
    const std::uint8_t* byteTable() const;

private:
    CodePage(std::string name, const std::array<char16_t, 256>& table);
    unsigned char fromOther(char16_t c) const;

    std::string name_;
    std::array<char16_t, 256> toChar_{};
    // The byte for each character below U+0100, '?' where the code page
    // lacks it (direct_[c] false): no search for these characters.
    std::array<std::uint8_t, 256> fromLatin_{};
    std::array<bool, 256> direct_{};
    // Bytes 00-7F are the characters U+0000-U+007F (true of nearly every code
    // page): runs of such characters narrow by truncation.
    bool asciiIdentity_ = false;
    // Characters at or above U+0100, sorted, for binary search.
    std::array<std::pair<char16_t, std::uint8_t>, 256> others_{};
    std::size_t otherCount_ = 0;
    mutable std::once_flag byteTableBuilt_;
    mutable std::unique_ptr<std::uint8_t[]> byteTable_;
};

}  // namespace qv
