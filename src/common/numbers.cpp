#include "numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "error.h"

namespace qv {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The parts of a decimal number as scanned, digits as ASCII.
struct ScannedNumber {
    bool negative = false;
    std::string intDigits;
    std::string fracDigits;
    bool exponentNegative = false;
    std::string expDigits;
    std::size_t end = 0;  // position after the last character that belongs to the number

    bool hasDigits() const { return !intDigits.empty() || !fracDigits.empty(); }
};

// Scans a number at the start of text. With skipBlanks, blanks anywhere are
// passed over (the leading-number rule); without, the number must be contiguous.
ScannedNumber scan(std::u16string_view text, bool skipBlanks) {
    ScannedNumber n;
    std::size_t i = 0;
    auto skip = [&] {
        if (skipBlanks)
            while (i < text.size() && isBlank(text[i])) ++i;
    };
    skip();
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        n.negative = text[i] == u'-';
        ++i;
    }
    for (skip(); i < text.size() && isDigit(text[i]); ++i, skip()) n.intDigits += static_cast<char>(text[i]);
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (skip(); i < text.size() && isDigit(text[i]); ++i, skip()) n.fracDigits += static_cast<char>(text[i]);
    }
    if (!n.hasDigits()) return n;
    n.end = i;

    // An exponent counts only when digits follow its letter (and sign).
    std::size_t e = i;
    if (e < text.size() && (text[e] == u'E' || text[e] == u'e' || text[e] == u'D' || text[e] == u'd')) {
        ++e;
        if (skipBlanks)
            while (e < text.size() && isBlank(text[e])) ++e;
        bool expNegative = false;
        if (e < text.size() && (text[e] == u'+' || text[e] == u'-')) {
            expNegative = text[e] == u'-';
            ++e;
        }
        std::string digits;
        for (; e < text.size() && (isDigit(text[e]) || (skipBlanks && isBlank(text[e]))); ++e)
            if (isDigit(text[e])) digits += static_cast<char>(text[e]);
        if (!digits.empty()) {
            n.exponentNegative = expNegative;
            n.expDigits = std::move(digits);
            n.end = e;
        }
    }
    return n;
}

// The scanned number's value; raises 6 when it is too large for a double
// (a number too small for one is 0, of its sign).
double valueOf(const ScannedNumber& n) {
    std::string s = (n.negative ? "-" : "") + (n.intDigits.empty() ? std::string("0") : n.intDigits) + "." +
                    (n.fracDigits.empty() ? std::string("0") : n.fracDigits);
    if (!n.expDigits.empty()) s += (n.exponentNegative ? "e-" : "e") + n.expDigits;
    double value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec == std::errc() && std::isfinite(value)) return value;
    if (ec != std::errc::result_out_of_range && ec != std::errc()) raise(err::Overflow);  // cannot happen for scanned digits

    // Out of range: decide between too large and too small by the decimal
    // magnitude (far from 1 either way, so the sign of the order decides).
    long long exponent = 0;
    for (char d : n.expDigits) exponent = std::min(exponent * 10 + (d - '0'), 1'000'000'000LL);
    if (n.exponentNegative) exponent = -exponent;
    auto firstNonZero = n.intDigits.find_first_not_of('0');
    long long order = firstNonZero != std::string::npos
                          ? static_cast<long long>(n.intDigits.size() - firstNonZero) + exponent
                          : -static_cast<long long>(n.fracDigits.find_first_not_of('0')) + exponent;
    if (order > 0) raise(err::Overflow);
    return n.negative ? -0.0 : 0.0;
}

template <typename Int>
Int toInt(double value) {
    double r = roundHalfEven(value);
    if (!(r >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          r <= static_cast<double>(std::numeric_limits<Int>::max())))
        raise(err::Overflow);
    return static_cast<Int>(r);
}

}  // namespace

double leadingNumber(std::u16string_view text) {
    ScannedNumber n = scan(text, true);
    return n.hasDigits() ? valueOf(n) : 0.0;
}

std::optional<double> parseNumber(std::u16string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    text = text.substr(first, last - first);
    ScannedNumber n = scan(text, false);
    if (!n.hasDigits() || n.end != text.size()) return std::nullopt;
    return valueOf(n);
}

double roundHalfEven(double value) {
    double floor = std::floor(value);
    double diff = value - floor;
    if (diff < 0.5) return floor;
    if (diff > 0.5) return floor + 1;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::int16_t toInt16(double value) { return toInt<std::int16_t>(value); }
std::int32_t toInt32(double value) { return toInt<std::int32_t>(value); }

std::int16_t textToInt16(std::u16string_view text) {
    std::optional<double> number = parseNumber(text);
    if (!number) raise(err::TypeMismatch);
    return toInt16(*number);
}

}  // namespace qv
