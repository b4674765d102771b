// The ASCII conventions of the Webster 1913 text in GCIDE: letters written as
// bracketed codes ("l[i^]ft"), headwords with syllable and accent marks
// ("\Ab`a*lo"ne\"), and source marks ("[1913 Webster]", "[PJC]").
#pragma once

#include <string>
#include <string_view>

namespace qv::convert {

// Every known letter code as the letter it stands for: "[a^]" "ă", "[=o]"
// "ō", "[ae]" "æ", "['e]" "é", "[oo^]" "o͝o", "[th]" "t͟h". Brackets that are
// no known code ("[Obs.]", "[2]") stay as they are.
std::u16string withWebsterLetters(std::u16string_view text);

// A marked headword ("Ab`a*lo\"ne") as it is printed: "*" a syllable break
// "·", '"' the main accent "´", "`" a secondary accent "ˋ". In a
// pronunciation the syllable break is "-": "(ȧ-băn´dŭn)".
std::u16string websterSyllables(std::u16string_view marked, bool pronunciation);

// Header text after the headword ("\Hin"doo\, Hindu \Hin"du\ (h[i^]n"d[=oo]), n.")
// readable: each "\word\" as its syllables (left out when it is just the
// headword, and replacing the same word spelled plainly before it), and the
// marks of a pronunciation in parentheses right after one as printed.
std::u16string readableWebsterHeader(std::u16string_view header, std::u16string_view headword);

// Where a header that runs on into its text ends: after the "\word\" forms,
// the pronunciation, parts of speech ("n.", "v. t.", "pl. Tubfuls."), and
// bracketed forms and etymology; a domain label ("(Zool.)") starts the
// definition. npos when the text has no "\word\" form or nothing follows.
std::size_t websterHeaderEnd(std::u16string_view header);

// "1913 Webster", "PJC", "Webster 1913 Suppl. + WordNet 1.5", "WordNet sense 2",
// "Century Dict. 1906", "RDH": the inside of a source mark, which means
// nothing to a reader.
bool isSourceMark(std::u16string_view inner);

}  // namespace qv::convert
