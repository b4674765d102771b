// Language pairs in dictionary names: FreeDict's file names carry ISO 639-3
// codes ("freedict-eng-deu"), their short names English language names
// ("English - German Ding/FreeDict dictionary", "English-Turkish FreeDict").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::convert {

struct LanguagePair {
    std::string source;  // English names: "English", "German"
    std::string target;
};

// The English name of an ISO 639-3 (or 639-1) code, "" when unknown.
std::string languageName(std::string_view code);

// "xxx-yyy" of known codes at the end of a file's base name.
std::optional<LanguagePair> languagePairFromFileName(std::string_view baseName);

// Two known language names joined by "-" (spaces allowed around it) at the
// start of a dictionary's short name.
std::optional<LanguagePair> languagePairFromTitle(std::string_view shortName);

}  // namespace qv::convert
