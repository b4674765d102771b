/*
 * Returns the first of two candidate paths beside the program folder where the sample glossary
 * exists, or an empty string.
 */
#include "main/app/first_start.h"

#include <filesystem>

#include "common/files.h"

namespace qv {

namespace fs = std::filesystem;

namespace {
constexpr char kSampleName[] = "english-german.glossary";
}

std::string findSampleGlossary(const std::string& programFolder) {
    for (const char* relative : {"/../sample-data/data/", "/../share/quorvane/glossaries/"}) {
        std::string candidate = programFolder + relative + kSampleName;
        // Returned with the ".." steps resolved by weakly_canonical.
        if (fileExists(candidate)) return fs::weakly_canonical(candidate).string();
    }
    return {};
}

}  // namespace qv
