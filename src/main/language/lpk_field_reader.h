// Reads a language pack's text field by field, the way packs have always been
// read: a field ends at a comma or at a line end, blanks before a field are
// skipped, a field that starts with a double quote holds the text up to the
// next double quote (the rest up to the comma or line end is dropped), and any
// other field keeps its characters, quotes included.
#pragma once

#include <cstddef>
#include <string>

namespace qv {

class LpkFieldReader {
public:
    explicit LpkFieldReader(std::u16string text);

    // True once every character has been read (the last field's comma or
    // line break included).
    bool atEnd() const { return pos_ >= text_.size(); }

    // The next field. Raises 62 "Input past end of file" when atEnd().
    std::u16string next();

private:
    bool atLineEnd() const;
    void skipBlanks();
    void skipPastDelimiter();  // past the comma or line break that ends a field

    std::u16string text_;
    std::size_t pos_ = 0;
};

}  // namespace qv
