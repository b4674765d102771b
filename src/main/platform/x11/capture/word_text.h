// Text clean-up shared by every way of reading a word from the screen:
// blanks and punctuation around a word are not part of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::capture {

// Blanks (including no-break and ideographic spaces) and control characters.
bool isBlank(char16_t c);
// Punctuation and symbols that never begin or end a word: ASCII and Latin-1
// punctuation, general punctuation (quotes, dashes, ellipsis), CJK and
// full-width punctuation. Apostrophes and hyphens inside a word are kept by
// only ever stripping the ends.
bool isPunctuation(char16_t c);

// The word without blanks and punctuation at either end ("(walnut)," -> "walnut").
std::u16string stripWordEdges(std::u16string_view word);

// Swept text as one line: blanks and punctuation stripped at both ends, each
// run of blanks and line breaks inside made one space.
std::u16string tidySweptText(std::u16string_view text);

// Where a word lies within a run of text, in characters (code points, as
// accessibility offsets count them).
struct WordSpan {
    int start = 0;  // first character of the word
    int end = 0;    // one past its last character
};

// Given a run of text that starts at character offset runStart (as an
// accessibility word query returns it: a word with the blanks and punctuation
// that follow it), the word proper. nullopt when the run holds no word.
std::optional<WordSpan> wordCoreOfRun(std::u16string_view run, int runStart);

// The word of the run when offset lies on one of its characters, else "" (the
// point is on a blank or a punctuation mark between words).
std::u16string wordOfRunAtOffset(std::u16string_view run, int runStart, int offset);

// Hyphens and apostrophes between two letters join them into one word
// ("well-known", "don't"), however a toolkit splits words.
bool isWordJoiner(char16_t c);

// The word around character offset in text that starts at character
// textStart, with hyphens and apostrophes between letters kept inside it;
// "" when the character there is a blank or punctuation outside a word, or
// lies outside the text.
std::u16string wordAroundOffset(std::u16string_view text, int textStart, int offset);
// The same word's place in characters; nullopt when there is no word there.
std::optional<WordSpan> wordSpanAround(std::u16string_view text, int textStart, int offset);

}  // namespace qv::capture
