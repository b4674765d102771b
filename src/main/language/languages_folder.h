// Where the language packs live: the folder "Languages" beside the program,
// or, for an installed program (bin/ beside share/), share/quorvane/Languages.
#pragma once

#include <string>

namespace qv {

// The packs folder for a program in programFolder, with a trailing "/":
// programFolder/Languages/ when it exists, else
// programFolder/../share/quorvane/Languages/ when that exists, else
// programFolder/Languages/ (so messages name the expected place).
std::u16string LanguagesFolder(const std::u16string& programFolder);

// The pack file of an interface language: folder + name + ".lpk"
// ("English" gives English.lpk). folder ends with "/". A name that would
// leave the folder (a separator, "..", a NUL byte) raises 53 "File not found",
// as a missing pack does.
std::u16string LanguagePackFile(const std::u16string& languagesFolder, const std::u16string& languageName);

}  // namespace qv
