/*
 * Finds a folder of Tesseract data and builds the "+"-joined language string that Tesseract's
 * initialisation takes. tessdataFolders lists the candidate folders in order of preference, and
 * installedLanguages takes the first one holding English. It then keeps each wanted code whose
 * data file lies in that same folder. hasData is the single file test both of them rely on.
 */
#include "main/platform/x11/capture/tessdata_languages.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qv::capture {

namespace {

// The error_code overload does not throw: a missing, unreadable or non-regular path just gives
// false.
bool hasData(const std::string& folder, const std::string& code) {
    std::error_code error;  // an unreadable folder holds nothing
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / (code + ".traineddata"), error);
}

}  // namespace

// Trailing slashes are trimmed but a lone "/" is kept, so "/opt/td//" gives "/opt/td" and
// "/opt/td/tessdata"; a null or empty prefix leaves only the two fixed folders.
std::vector<std::string> tessdataFolders(const char* tessdataPrefix) {
    std::vector<std::string> folders;
    if (tessdataPrefix && *tessdataPrefix) {
        std::string prefix = tessdataPrefix;
        while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
        folders.push_back(prefix);
        folders.push_back(prefix + "/tessdata");
    }
    folders.push_back("/usr/share/tesseract-ocr/5/tessdata");
    folders.push_back("/usr/share/tesseract-ocr/4.00/tessdata");
    return folders;
}

TessdataLanguages installedLanguages(const std::vector<std::string>& wanted,
                                     const std::vector<std::string>& folders) {
    TessdataLanguages found;
    // The folder is chosen by English alone; a wanted language installed only in a later folder is
    // not looked for there.
    auto folder = std::find_if(folders.begin(), folders.end(), [](const std::string& f) { return hasData(f, "eng"); });
    // Both fields stay empty, which callers take as "no OCR data found".
    if (folder == folders.end()) return found;
    found.folder = *folder;
    // Seeding with "eng" drops a wanted "eng" and duplicates, so English appears once and last:
    // wanted {"deu","eng","deu","fra"} with deu and fra installed gives "deu+fra+eng".
    std::vector<std::string> taken{"eng"};
    for (const std::string& code : wanted) {
        // A code is a file name here: nothing that could leave the folder.
        if (code.empty() || code.find_first_of("/+.") != std::string::npos) continue;
        // Rejecting "+" above also keeps one code from splitting into two in this list.
        if (std::find(taken.begin(), taken.end(), code) != taken.end() || !hasData(found.folder, code)) continue;
        taken.push_back(code);
        found.languages += code + "+";
    }
    found.languages += "eng";
    return found;
}

}  // namespace qv::capture
