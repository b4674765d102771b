/*
 * Turns a picture reference from a result page into bytes, or refuses it. A data: address is
 * checked for length and scheme, and its body is percent-decoded and then base64-decoded when the
 * header ends in ";base64". A file path is resolved with realpath against the resolved folder and
 * is accepted only when the result lies strictly below that folder. The file is then read with a
 * byte limit, and any exception from the read becomes nullopt.
 */
#include "common/page_picture_source.h"

#include <cstdlib>
#include <exception>
#include <memory>

#include "common/files.h"

namespace qv {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes decoded; a "%" not followed by two hex digits stays as it is.
std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // The two digits give one byte, so "%41" is 4*16+1 = 65, "A", and the index then
                // skips both digits.
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;  // the URL-safe alphabet too
    if (c == '/' || c == '_') return 63;
    return -1;
}

// Base64 with or without "=" padding; white space is skipped, anything else
// after the padding or outside the alphabet makes it invalid.
std::optional<std::string> base64Decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    unsigned bits = 0;
    int count = 0;
    bool padded = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            // Padding only marks the end; any alphabet character after it makes the whole body
            // invalid.
            padded = true;
            continue;
        }
        const int value = base64Value(c);
        if (value < 0 || padded) return std::nullopt;
        // Bits gather six at a time and each full byte is taken from the top. For "TQ==", T=19
        // then Q=16 give bits 1232 with 12 bits held, so one byte (1232 >> 4) & 0xFF = 77, "M",
        // comes out and the four bits left over are dropped.
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only text is lowered, so prefix must be given in lower case.
        const char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (a != prefix[i]) return false;
    }
    return true;
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && startsWithNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// The real place of path (every link followed, "." and ".." resolved), or
// empty when nothing is there.
std::string realPlace(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

}  // namespace

std::optional<std::string> dataAddressBytes(std::string_view address, std::size_t maxCharacters) {
    if (address.size() > maxCharacters || !startsWithNoCase(address, "data:")) return std::nullopt;
    const std::size_t comma = address.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view header = address.substr(5, comma - 5);
    std::string body = percentDecoded(address.substr(comma + 1));
    // The body is percent-decoded before base64, so "%2B" in a base64 body counts as "+".
    if (endsWithNoCase(header, ";base64")) return base64Decoded(body);
    return body;
}

std::optional<std::string> pictureFileBytes(std::string_view path, const std::string& folder, std::size_t maxBytes) {
    if (path.empty() || folder.empty() || path.find('\0') != std::string_view::npos ||
        folder.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    const std::string root = realPlace(folder);
    if (root.empty()) return std::nullopt;
    // An absolute path is taken as it is; the containment check below still applies to it.
    const std::string joined = path.front() == '/' ? std::string(path) : root + "/" + std::string(path);
    const std::string real = realPlace(joined);
    // The real place must be longer than the root plus a slash, start with the root and have "/"
    // right after it. This refuses the folder itself and a sibling such as "/data2" beside
    // "/data".
    if (real.size() <= root.size() + 1 || real.compare(0, root.size(), root) != 0 || real[root.size()] != '/') {
        return std::nullopt;
    }
    try {
        return readAllBytes(real, maxBytes);
    } catch (const std::exception&) {
        return std::nullopt;  // a fifo, device, socket, folder or oversized file
    }
}

}  // namespace qv
