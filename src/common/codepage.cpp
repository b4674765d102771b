#include "codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "error.h"

namespace qv {

namespace {

constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::array<char16_t, 256> latin1Table() {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = static_cast<char16_t>(b);
    return t;
}

std::array<char16_t, 256> windows1252Table() {
    auto t = latin1Table();
    for (int b = 0; b < 32; ++b) t[0x80 + b] = kWindows1252High[b];
    return t;
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Builds a table through iconv; a byte iconv cannot convert keeps its own
// value as a character, the way Windows maps unassigned bytes.
bool iconvTable(const std::string& name, std::array<char16_t, 256>& table) {
    iconv_t cd = iconv_open("UTF-16LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    bool singleByte = true;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char out[8];
        char* inp = &in;
        char* outp = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        std::size_t produced = sizeof out - outLeft;
        if (r == static_cast<std::size_t>(-1) || inLeft != 0) {
            // An incomplete sequence means a multi-byte character set.
            if (errno == EINVAL) singleByte = false;
            table[b] = static_cast<char16_t>(b);
        } else if (produced == 2) {
            table[b] = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                             (static_cast<unsigned char>(out[1]) << 8));
        } else {
            singleByte = false;
        }
    }
    iconv_close(cd);
    return singleByte;
}

}  // namespace

CodePage::CodePage(std::string name, const std::array<char16_t, 256>& table)
    : name_(std::move(name)), toChar_(table) {
    // Later bytes never override an earlier byte mapping to the same character.
    for (int b = 255; b >= 0; --b) {
        char16_t c = toChar_[b];
        if (c < 0x100) {
            fromLatin_[c] = static_cast<std::uint8_t>(b);
            direct_[c] = true;
        }
    }
    for (int b = 0; b < 256; ++b) {
        char16_t c = toChar_[b];
        if (c >= 0x100) others_[otherCount_++] = {c, static_cast<std::uint8_t>(b)};
    }
    std::sort(others_.begin(), others_.begin() + static_cast<std::ptrdiff_t>(otherCount_));
}

unsigned char CodePage::fromOther(char16_t c) const {
    auto end = others_.begin() + static_cast<std::ptrdiff_t>(otherCount_);
    auto it = std::lower_bound(others_.begin(), end, std::pair<char16_t, std::uint8_t>{c, 0});
    if (it != end && it->first == c) return it->second;
    return '?';
}

bool CodePage::hasChar(char16_t c) const {
    if (c < 0x100 && direct_[c]) return true;
    auto end = others_.begin() + static_cast<std::ptrdiff_t>(otherCount_);
    auto it = std::lower_bound(others_.begin(), end, std::pair<char16_t, std::uint8_t>{c, 0});
    return it != end && it->first == c;
}

const CodePage& CodePage::windows1252() {
    static const CodePage page("windows-1252", windows1252Table());
    return page;
}

std::shared_ptr<const CodePage> CodePage::byName(std::string_view name) {
    std::string n = lower(name);
    if (n == "windows-1252" || n == "cp1252") {
        return std::shared_ptr<const CodePage>(&windows1252(), [](const CodePage*) {});
    }
    if (n == "iso-8859-1" || n == "latin1") {
        return std::shared_ptr<const CodePage>(new CodePage("iso-8859-1", latin1Table()));
    }
    std::array<char16_t, 256> table{};
    if (n.empty() || !iconvTable(std::string(name), table)) {
        raise(err::InvalidCall, u"Unknown or not single-byte code page: " + std::u16string(name.begin(), name.end()));
    }
    return std::shared_ptr<const CodePage>(new CodePage(std::string(name), table));
}

const CodePage& CodePage::active() {
    static std::shared_ptr<const CodePage> page = [] {
        const char* env = std::getenv("QUORVANE_CODEPAGE");
        if (env && *env) {
            try {
                return byName(env);
            } catch (const Error&) {
            }
        }
        return byName("windows-1252");
    }();
    return *page;
}

std::u16string CodePage::widen(std::string_view bytes) const {
    std::u16string out(bytes.size(), u'\0');
    widenInto(bytes, out.data());
    return out;
}

std::string CodePage::narrow(std::u16string_view text) const {
    std::string out(text.size(), '\0');
    narrowInto(text, out.data());
    return out;
}

void CodePage::widenInto(std::string_view bytes, char16_t* out) const {
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = toChar_[static_cast<unsigned char>(bytes[i])];
}

void CodePage::narrowInto(std::u16string_view text, char* out) const {
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(toByte(text[i]));
}

}  // namespace qv
