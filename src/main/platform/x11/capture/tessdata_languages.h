// Which of the wanted OCR languages can be read: Tesseract needs a
// "<code>.traineddata" file for each, and fails to start when one is missing,
// so a language whose data is not installed is left out.
#pragma once

#include <string>
#include <vector>

namespace qv::capture {

// Where Tesseract's data may be: the folder named by TESSDATA_PREFIX when it
// is set (also with "/tessdata" added, as older releases wanted), then the
// folders of the Debian packages of Tesseract 5 and 4.
std::vector<std::string> tessdataFolders(const char* tessdataPrefix);

struct TessdataLanguages {
    std::string folder;     // empty when no folder holds the English data
    std::string languages;  // "deu+fra+eng": the wanted codes installed there
};

// The first folder that holds eng.traineddata, and the wanted codes whose
// data it holds, each once, in their order but English last. Tesseract reads
// each word with the first language and asks the others only when it is
// unsure: with English first, "Häuser" is read "Hauser" with confidence and
// German is never asked; German first still reads English words right.
TessdataLanguages installedLanguages(const std::vector<std::string>& wanted,
                                     const std::vector<std::string>& folders);

}  // namespace qv::capture
