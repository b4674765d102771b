#include "main/language/lpk_field_reader.h"

#include <utility>

#include "common/error.h"

namespace qv {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

LpkFieldReader::LpkFieldReader(std::u16string text) : text_(std::move(text)) {}

bool LpkFieldReader::atLineEnd() const { return pos_ >= text_.size() || isLineBreak(text_[pos_]); }

void LpkFieldReader::skipBlanks() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
}

void LpkFieldReader::skipPastDelimiter() {
    while (pos_ < text_.size() && text_[pos_] != u',' && !isLineBreak(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return;
    if (text_[pos_] == u'\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\n') ++pos_;  // CRLF is one break
    ++pos_;
}

std::u16string LpkFieldReader::next() {
    if (atEnd()) raise(err::InputPastEnd);
    skipBlanks();

    std::u16string field;
    if (pos_ < text_.size() && text_[pos_] == u'"') {
        // A quoted value stops at its closing quote, or at the line end when a
        // hand-edited pack forgot it (so one slip cannot swallow the rest of the file).
        ++pos_;
        const std::size_t start = pos_;
        while (!atLineEnd() && text_[pos_] != u'"') ++pos_;
        field = text_.substr(start, pos_ - start);
    } else {
        const std::size_t start = pos_;
        while (!atLineEnd() && text_[pos_] != u',') ++pos_;
        std::size_t end = pos_;
        // Trailing blanks go: a value line with stray blanks after its closing
        // quote must still end with that quote.
        while (end > start && isBlank(text_[end - 1])) --end;
        field = text_.substr(start, end - start);
    }
    skipPastDelimiter();
    return field;
}

}  // namespace qv
