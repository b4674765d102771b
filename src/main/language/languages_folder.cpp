/*
 * Finds the language-pack folder and builds pack file paths. LanguagesFolder tries the folder
 * beside the program and then the installed share layout, and each must be an existing directory.
 * LanguagePackFile joins a folder and a language name after refusing names that would lead out of
 * it.
 */
#include "main/language/languages_folder.h"

#include <filesystem>
#include <system_error>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"

namespace qv {

namespace {

std::u16string withSlash(std::u16string folder) {
    if (folder.empty() || folder.back() != u'/') folder += u'/';
    return folder;
}

bool isFolder(const std::u16string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(toUtf8(path)), ec);
}

}  // namespace

std::u16string LanguagesFolder(const std::u16string& programFolder) {
    const std::u16string beside = withSlash(programFolder) + u"Languages/";
    if (isFolder(beside)) return beside;
    const std::u16string installed = withSlash(programFolder) + u"../share/quorvane/Languages/";
    if (isFolder(installed)) return installed;
    return beside;
}

std::u16string LanguagePackFile(const std::u16string& languagesFolder, const std::u16string& languageName) {
    // A language name is a file name in the folder, never a way out of it.
    const std::string name = toUtf8(languageName);
    // Slashes of either kind are refused outright, and staysInsideFolder then judges the whole
    // file name; either refusal raises the same error as a missing pack.
    if (name.find_first_of("/\\") != std::string::npos || !staysInsideFolder(name + ".lpk")) raise(err::FileNotFound);
    return languagesFolder + languageName + u".lpk";
}

}  // namespace qv
