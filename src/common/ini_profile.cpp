/*
 * Reads and rewrites INI profile text held as 16-bit characters. The text is split into lines that
 * keep their own endings, and parseLine sorts each line into a section header, a key line or other
 * text. Lookups and edits both scan from the first matching header to the next header.
 * withProfileValue copies every untouched line verbatim around the one line it changes or inserts,
 * so line endings and layout survive. The file functions add byte decoding, size limits and atomic
 * replacement, and turn every error into an empty value or false.
 */
#include "ini_profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "casefold.h"
#include "error.h"
#include "error_report.h"
#include "files.h"
#include "text.h"

namespace qv {

namespace {

// Only honoured at the start of the first line, where decodeProfileText leaves a UTF-8 byte-order
// mark in the text.
constexpr char16_t kByteOrderMark = 0xFEFF;

// Line feeds are not listed because splitLines has already cut the text at them.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f'; }

std::u16string_view trim(std::u16string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// One line of the file: its text and its line end ("\r\n", "\n", or "" for a
// last line without one), kept apart so that a rewrite can keep both.
struct Line {
    std::u16string_view content;
    std::u16string_view ending;
};

// The views point into text, so the lines are valid only while text lives. Example: u"a\r\nb"
// gives {"a", "\r\n"} and {"b", ""}. An empty text gives no lines, and a final "\n" adds no empty
// last line.
std::vector<Line> splitLines(std::u16string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find(u'\n', start);
        if (nl == std::u16string_view::npos) {
            lines.push_back({text.substr(start), {}});
            break;
        }
        // A "\r" just before "\n" goes to the ending, so "\r\n" files keep it. The nl > start test
        // keeps an empty line from reading before its own start.
        std::size_t contentEnd = nl > start && text[nl - 1] == u'\r' ? nl - 1 : nl;
        lines.push_back({text.substr(start, contentEnd - start), text.substr(contentEnd, nl + 1 - contentEnd)});
        start = nl + 1;
    }
    return lines;
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::u16string_view name;   // section or key name, trimmed
    std::u16string_view value;  // key lines: the text after "=", trimmed
};

// A header is a trimmed line starting with "[" whose name runs to the last "]", so "[a]b]" names
// "a]b". A "[" line without "]" can still parse as a key. Keys split at the first "=", so values
// may contain "=".
ParsedLine parseLine(std::u16string_view content, bool firstLine) {
    if (firstLine && !content.empty() && content.front() == kByteOrderMark) content.remove_prefix(1);
    std::u16string_view t = trim(content);
    if (!t.empty() && t.front() == u'[') {
        std::size_t close = t.rfind(u']');
        if (close != std::u16string_view::npos) return {LineKind::Section, trim(t.substr(1, close - 1)), {}};
    }
    std::size_t eq = t.find(u'=');
    if (eq == std::u16string_view::npos) return {};
    return {LineKind::Key, trim(t.substr(0, eq)), trim(t.substr(eq + 1))};
}

// Position of the first header of section, or npos.
std::size_t findSection(const std::vector<Line>& lines, std::u16string_view section) {
    // Only the first header with the name, ignoring case, is found, so reads and writes both
    // ignore any later duplicate section.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ParsedLine p = parseLine(lines[i].content, i == 0);
        if (p.kind == LineKind::Section && equalsIgnoreCase(p.name, section)) return i;
    }
    return std::u16string_view::npos;
}

// Position of the line after the section that starts at header.
std::size_t sectionEnd(const std::vector<Line>& lines, std::size_t header) {
    // Key lines and other lines belong to the section until the next header or the end of the
    // text.
    std::size_t i = header + 1;
    while (i < lines.size() && parseLine(lines[i].content, false).kind != LineKind::Section) ++i;
    return i;
}

std::u16string_view stripEnclosingQuotes(std::u16string_view v) {
    // Quotes go only when the same mark opens and closes a value of at least two characters:
    // "\"x\"" gives x, while "\"x'" and a lone "\"" stay as they are.
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\'')) return v.substr(1, v.size() - 2);
    return v;
}

std::u16string_view cutToReadLimit(std::u16string_view v) {
    if (v.size() <= kProfileValueMaxLength) return v;
    // Example: when the 254th unit is a high surrogate, the value is cut to 253 units, so the pair
    // is dropped whole.
    std::size_t n = kProfileValueMaxLength;
    // Never keep half of a surrogate pair.
    if (v[n - 1] >= 0xD800 && v[n - 1] <= 0xDBFF) --n;
    return v.substr(0, n);
}

bool containsAny(std::u16string_view s, std::u16string_view chars) {
    return s.find_first_of(chars) != std::u16string_view::npos;
}

// The explicit length 3 keeps the NUL; a plain u"" literal would stop before it.
constexpr std::u16string_view kLineBreaksAndNul{u"\r\n\0", 3};

// A line break or NUL would split the written line, "=" in a key would move the split on reading,
// and a key starting with "[" could read back as a header.
bool storable(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
    if (section.empty() || key.empty()) return false;
    if (containsAny(section, kLineBreaksAndNul) || section.find(u']') != std::u16string_view::npos) return false;
    if (containsAny(key, kLineBreaksAndNul) || key.find(u'=') != std::u16string_view::npos || key.front() == u'[')
        return false;
    return !containsAny(value, kLineBreaksAndNul);
}

bool isBlankLine(const Line& line, bool firstLine) {
    std::u16string_view c = line.content;
    if (firstLine && !c.empty() && c.front() == kByteOrderMark) c.remove_prefix(1);
    return trim(c).empty();
}

}  // namespace

// Any invalid UTF-8 sends the whole text through the code page; the two decodings are never mixed.
std::u16string decodeProfileText(std::string_view bytes, const CodePage& codePage) {
    if (auto text = fromUtf8Strict(bytes)) return std::move(*text);
    return codePage.widen(bytes);
}

// Names are trimmed as parseLine trims the file's names. The scan stops at the next header, so a
// key under a later duplicate header is not seen.
std::u16string profileValue(std::u16string_view text, std::u16string_view section, std::u16string_view key) {
    section = trim(section);
    key = trim(key);
    if (section.empty() || key.empty()) return {};
    std::vector<Line> lines = splitLines(text);
    std::size_t header = findSection(lines, section);
    if (header == std::u16string_view::npos) return {};
    for (std::size_t i = header + 1; i < lines.size(); ++i) {
        ParsedLine p = parseLine(lines[i].content, false);
        if (p.kind == LineKind::Section) break;
        if (p.kind == LineKind::Key && equalsIgnoreCase(p.name, key))
            return std::u16string(cutToReadLimit(stripEnclosingQuotes(p.value)));
    }
    return {};
}

std::optional<std::u16string> withProfileValue(std::u16string_view text, std::u16string_view section,
                                               std::u16string_view key, std::u16string_view value) {
    section = trim(section);
    key = trim(key);
    if (!storable(section, key, value)) return std::nullopt;

    std::vector<Line> lines = splitLines(text);
    // New lines copy the first ending found, so a "\r\n" file stays "\r\n"; a text with no ending
    // at all gets "\n".
    std::u16string_view newline = u"\n";
    for (const Line& l : lines)
        if (!l.ending.empty()) {
            newline = l.ending;
            break;
        }

    std::u16string out;
    out.reserve(text.size() + section.size() + key.size() + value.size() + 8);
    // Copies lines from..to-1 exactly as read, content and ending.
    auto appendLines = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) (out += lines[i].content) += lines[i].ending;
    };

    std::size_t header = findSection(lines, section);
    if (header == std::u16string_view::npos) {
        // A new section at the end, set off by a blank line.
        out = text;
        // Example: "[a]\nk=1" gains "\n" to close its last line and "\n" as a separator, then
        // "[s]\nkey=value\n". An empty text gets no separator.
        if (!lines.empty()) {
            if (lines.back().ending.empty()) out += newline;
            if (!isBlankLine(lines.back(), lines.size() == 1)) out += newline;
        }
        (((((out += u'[') += section) += u']') += newline) += key) += u'=';
        (out += value) += newline;
        return out;
    }

    std::size_t end = sectionEnd(lines, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        ParsedLine p = parseLine(lines[i].content, false);
        if (p.kind == LineKind::Key && equalsIgnoreCase(p.name, key)) {
            // Keep the name as the file spells it; only the value changes.
            appendLines(0, i);
            (((out += p.name) += u'=') += value) += lines[i].ending;
            // Any later duplicate of the key is copied unchanged.
            appendLines(i + 1, lines.size());
            return out;
        }
    }

    // A new key after the section's last non-blank line.
    std::size_t insertAt = header + 1;
    // insertAt starts just after the header, so a section of only blank lines gets its key right
    // below the header, and trailing blank lines stay before the next section.
    for (std::size_t i = header + 1; i < end; ++i)
        if (!isBlankLine(lines[i], false)) insertAt = i + 1;
    appendLines(0, insertAt);
    // Only the text's last line can lack an ending; it is closed first so the new key starts its
    // own line.
    if (lines[insertAt - 1].ending.empty()) out += newline;
    (((out += key) += u'=') += value) += newline;
    appendLines(insertAt, lines.size());
    return out;
}

std::u16string readProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                                 const CodePage& codePage) {
    // Every failure reads as an empty value.
    try {
        return profileValue(decodeProfileText(readAllBytes(path, limits::kSettingsFile), codePage), section, key);
    } catch (const Error& e) {
        // A missing file reads as empty values, as a missing key does.
        if (e.number() != err::FileNotFound) logError("reading " + path, e);
        return {};
    } catch (...) {
        // Exceptions other than qv::Error are logged and also read as empty.
        logException("reading " + path, std::current_exception());
        return {};
    }
}

bool writeProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view value, const CodePage& codePage) {
    try {
        std::string oldBytes;
        struct stat st{};
        if (::stat(path.c_str(), &st) == 0) {
            // A file without any write permission is read-only, for root as well.
            if (S_ISREG(st.st_mode) && ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)) return false;
            oldBytes = readAllBytes(path, limits::kSettingsFile);  // raises for a folder or an unreadable file
        } else if (errno != ENOENT) {
            // A stat failure other than ENOENT, such as EACCES on a folder in the path, gives
            // false; a missing file is built from the empty text.
            return false;
        }
        // An empty oldBytes decodes to an empty text, which gives just the new section and key.
        std::optional<std::u16string> text = withProfileValue(decodeProfileText(oldBytes, codePage), section, key, value);
        if (!text) return false;
        // The output is UTF-8 even when the old file was read in the code page, so the first write
        // re-encodes the whole file.
        std::string newBytes = toUtf8(*text);
        if (newBytes != oldBytes) writeFileAtomic(path, newBytes);  // an unchanged file is left alone
        return true;
    } catch (...) {
        // Failures in reading, encoding and writeFileAtomic all end here as false, with the old
        // file left as it was.
        logException("writing " + path, std::current_exception());
        return false;
    }
}

}  // namespace qv
