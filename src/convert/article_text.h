// Small text steps shared by the article layouts: indentation, sense
// numbers, de-duplicated lists, blanks and FreeDict's angle-bracket labels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/article_format.h"

namespace qv::convert {

std::size_t indentOf(std::u16string_view line);  // leading blanks, a tab counting 8
bool isDigit(char16_t c);
bool isLower(char16_t c);  // ASCII a-z

// Length of a leading "12. " / "12: " / "n 1: " / "adj 2: " sense number (0
// when none); the part of speech of the last form ("n") into partOfSpeech.
std::size_t enumeratorLength(std::u16string_view t, std::u16string* partOfSpeech = nullptr);

// Appends item unless it is empty or listed already.
void addUnique(std::vector<std::u16string>& list, std::u16string item);

// Runs of blanks as one space, no space before "," ";" ")", none at the end.
std::u16string collapseSpaces(std::u16string_view s);

// "<neut>", "<masc>", "<fem>" become "(n)", "(m)", "(f)"; other angle-bracket
// labels ("<v, trans>") leave the text and go to grammar (as "v trans");
// empty "<>" vanish.
std::u16string withLabelsSorted(std::u16string_view text, std::vector<std::u16string>* grammar);

// The two layouts of plain-text articles (see ArticleStyle).
ArticleParts formatTranslatingArticle(std::u16string_view text, std::u16string_view headword);
ArticleParts formatDefiningArticle(std::u16string_view text, std::u16string_view headword);

}  // namespace qv::convert
