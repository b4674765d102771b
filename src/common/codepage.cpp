#include "codepage.h"

#include <iconv.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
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

std::u16string fromAscii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::u16string fromAsciiNumber(int n) { return fromAscii(std::to_string(n)); }

std::u16string hexByte(int b) {
    constexpr char kHex[] = "0123456789ABCDEF";
    return {static_cast<char16_t>(kHex[b >> 4]), static_cast<char16_t>(kHex[b & 15])};
}

// The problem text for a log line: its ASCII characters, "?" for the rest.
std::string narrowForLog(std::u16string_view text) {
    std::string s;
    for (char16_t c : text) s += c < 0x80 ? static_cast<char>(c) : '?';
    return s;
}

std::u16string& activeProblemText() {
    static std::u16string text;
    return text;
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Most bytes a code page may leave unassigned: Windows code pages leave a
// handful; a 7-bit page (ASCII, the ISO 646 variants) leaves all 128 upper ones.
constexpr int kMaxUnassignedBytes = 64;  // ISO-8859-8 leaves 36

// Builds a table through iconv; a byte iconv cannot convert keeps its own
// value as a character, the way Windows maps unassigned bytes. unassigned
// counts those bytes.
bool iconvTable(const std::string& name, std::array<char16_t, 256>& table, int& unassigned) {
    iconv_t cd = iconv_open("UTF-16LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    bool singleByte = true;
    unassigned = 0;
    std::array<bool, 256> assigned{};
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
            ++unassigned;
        } else if (produced == 2) {
            table[b] = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                             (static_cast<unsigned char>(out[1]) << 8));
            assigned[b] = true;
        } else {
            singleByte = false;
        }
    }
    // An unassigned byte whose own value is another byte's character (ISO-8859-8
    // has U+00D7 at AA and nothing at D7) takes a private-use character, so
    // that it still comes back as itself.
    for (int b = 0; b < 256; ++b) {
        if (assigned[b]) continue;
        for (int other = 0; other < 256; ++other)
            if (assigned[other] && table[other] == table[b]) table[b] = static_cast<char16_t>(0xF700 + b);
    }
    iconv_close(cd);
    return singleByte;
}

}  // namespace

CodePage::CodePage(std::string name, const std::array<char16_t, 256>& table)
    : name_(std::move(name)), toChar_(table) {
    // Later bytes never override an earlier byte mapping to the same character.
    fromLatin_.fill(static_cast<std::uint8_t>('?'));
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
    asciiIdentity_ = true;
    for (int b = 0; b < 0x80; ++b) asciiIdentity_ = asciiIdentity_ && toChar_[b] == b;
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
    const std::u16string shownName(name.begin(), name.end());
    std::array<char16_t, 256> table{};
    int unassigned = 0;
    if (n.empty() || !iconvTable(std::string(name), table, unassigned)) {
        raise(err::InvalidCall, u"Unknown or not single-byte code page: " + shownName);
    }
    if (unassigned > kMaxUnassignedBytes) {
        raise(err::InvalidCall, u"Code page " + shownName + u" gives no character for " +
                                    fromAsciiNumber(unassigned) + u" of the 256 bytes (a 7-bit code page?)");
    }
    // Every byte must come back from its character: two bytes that read as
    // the same character could not be told apart when narrowing.
    std::vector<int> seen(0x10000, -1);
    for (int b = 0; b < 256; ++b) {
        int& first = seen[table[b]];
        if (first >= 0) {
            raise(err::InvalidCall, u"Code page " + shownName + u" reads the bytes " + hexByte(first) + u" and " +
                                        hexByte(b) + u" as the same character, so they do not round-trip");
        }
        first = b;
    }
    return std::shared_ptr<const CodePage>(new CodePage(std::string(name), table));
}

const std::u16string& CodePage::activeProblem() {
    active();
    return activeProblemText();
}

std::shared_ptr<const CodePage> CodePage::fromVariable(const char* value, std::u16string& problem) {
    problem.clear();
    if (value && *value) {
        try {
            return byName(value);
        } catch (const Error& e) {
            problem = fromAscii(kVariable) + u"=" + std::u16string(value, value + std::strlen(value)) +
                      u" is refused: " + e.description() +
                      u". Glossaries and text files are read in windows-1252 instead.";
        }
    }
    return byName("windows-1252");
}

const CodePage& CodePage::active() {
    static std::shared_ptr<const CodePage> page = [] {
        auto chosen = fromVariable(std::getenv(kVariable), activeProblemText());
        // Said once on stderr, and kept for the start-up to show.
        if (!activeProblemText().empty())
            std::fprintf(stderr, "quorvane: %s\n", narrowForLog(activeProblemText()).c_str());
        return chosen;
    }();
    return *page;
}

namespace {

// Conversions of long texts go through a small buffer that stays in the L1
// cache and is appended to the result: sizing the result first would write
// every character twice (zero fill, then the conversion).
constexpr std::size_t kChunk = 4096;

// Characters in a block converted at once: wide enough for the compiler to
// vectorise the test and the copy.
constexpr std::size_t kBlock = 16;

}  // namespace

std::u16string CodePage::widen(std::string_view bytes) const {
    std::u16string out;
    out.reserve(bytes.size());
    char16_t buffer[kChunk];
    for (std::size_t i = 0; i < bytes.size(); i += kChunk) {
        const std::string_view part = bytes.substr(i, kChunk);
        widenInto(part, buffer);
        out.append(buffer, part.size());
    }
    return out;
}

std::string CodePage::narrow(std::u16string_view text) const {
    std::string out;
    out.reserve(text.size());
    char buffer[kChunk];
    for (std::size_t i = 0; i < text.size(); i += kChunk) {
        const std::u16string_view part = text.substr(i, kChunk);
        narrowInto(part, buffer);
        out.append(buffer, part.size());
    }
    return out;
}

void CodePage::widenInto(std::string_view bytes, char16_t* out) const {
    // One lookup a byte: deciphering widens enciphered bytes, spread over all
    // 256 values, where a test for runs of ASCII would only cost time.
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = toChar_[in[i]];
}

namespace {

// True when the kBlock characters at in are all below U+0080; then writes
// them to out as bytes.
inline bool narrowAsciiBlock(const char16_t* in, char* out) {
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
    const __m128i high = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(static_cast<short>(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())) != 0xFFFF) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
    return true;
#else
    char16_t high = 0;
    for (std::size_t k = 0; k < kBlock; ++k) high |= in[k];
    if (high >= 0x80) return false;
    for (std::size_t k = 0; k < kBlock; ++k) out[k] = static_cast<char>(in[k]);
    return true;
#endif
}

}  // namespace

const std::uint8_t* CodePage::byteTable() const {
    std::call_once(byteTableBuilt_, [this] {
        auto table = std::make_unique<std::uint8_t[]>(65536);
        for (std::uint32_t c = 0; c < 65536; ++c) table[c] = toByte(static_cast<char16_t>(c));
        byteTable_ = std::move(table);
    });
    return byteTable_.get();
}

void CodePage::narrowInto(std::u16string_view text, char* out) const {
    const char16_t* in = text.data();
    const std::size_t n = text.size();
    // Short texts (keys, titles) are not worth building the table for.
    constexpr std::size_t kTableFrom = 4096;
    std::size_t i = 0;
    if (n < kTableFrom) {
        for (; i < n; ++i) out[i] = static_cast<char>(toByte(in[i]));
        return;
    }
    const std::uint8_t* table = byteTable();
    if (asciiIdentity_) {
        // Plain text is mostly ASCII: a block of it narrows by truncation.
        for (; i + kBlock <= n; i += kBlock) {
            if (narrowAsciiBlock(in + i, out + i)) continue;
            for (std::size_t k = i; k < i + kBlock; ++k) out[k] = static_cast<char>(table[in[k]]);
        }
    }
    for (; i < n; ++i) out[i] = static_cast<char>(table[in[i]]);
}

}  // namespace qv
