// Code pages: bytes widen and narrow back unchanged in every accepted page;
// text narrows to bytes that widen to text which narrows the same way; any
// name iconv is asked for is either refused or round-trips all 256 bytes.
// Input: a selector byte, then bytes (or, for selector 255, a page name).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/codepage.h"
#include "common/error.h"

namespace {

const std::vector<std::shared_ptr<const qv::CodePage>>& pages() {
    static const auto list = [] {
        std::vector<std::shared_ptr<const qv::CodePage>> v;
        for (const char* name : {"windows-1252", "latin1", "CP1251", "CP1254", "KOI8-R", "IBM037", "ISO-8859-8"})
            v.push_back(qv::CodePage::byName(name));
        return v;
    }();
    return list;
}

void requireEveryByteRoundTrips(const qv::CodePage& page) {
    for (int b = 0; b < 256; ++b)
        if (page.toByte(page.toChar(static_cast<unsigned char>(b))) != b) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 255) {
        if (rest.size() > 40) return 0;
        try {
            requireEveryByteRoundTrips(*qv::CodePage::byName(rest));
        } catch (const qv::Error&) {
        }
        return 0;
    }
    const qv::CodePage& page = *pages()[data[0] % pages().size()];
    if (page.narrow(page.widen(rest)) != rest) __builtin_trap();

    std::u16string text(rest.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(rest[2 * i]) |
                                        static_cast<unsigned char>(rest[2 * i + 1]) << 8);
    const std::string narrowed = page.narrow(text);
    if (narrowed.size() != text.size()) __builtin_trap();
    if (page.narrow(page.widen(narrowed)) != narrowed) __builtin_trap();
    return 0;
}
