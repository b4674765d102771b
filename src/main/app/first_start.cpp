#include "main/app/first_start.h"

#include <filesystem>

#include "common/error.h"
#include "common/files.h"

namespace qv {

namespace fs = std::filesystem;

namespace {
constexpr char kSampleName[] = "english-german.glossary";
}

std::string defaultConfigText(int voiceIndex) {
    return "[General]\n"
           "AutoStart=0\n"
           "TitleBarMode=0\n"
           "AutoCloseWindow=1\n"
           "Language=English\n"
           "WindowLocation=Auto\n"
           "WindowLocationX=300\n"
           "WindowLocationY=300\n"
           "\n"
           "[CaptureSettings]\n"
           "MouseSelection=0\n"
           "HookKey=Ctrl\n"
           "HookMouse=Right\n"
           "\n"
           "[VoiceSettings]\n"
           "speed=0\n"
           "Engine=" +
           std::to_string(voiceIndex) + "\n";
}

bool prepareDataFolder(const std::string& dataFolder, const std::string& sampleGlossary, int voiceIndex) {
    std::error_code ec;
    if (fs::exists(dataFolder, ec)) return false;
    fs::create_directories(fs::path(dataFolder) / "data", ec);
    if (ec) raise(err::PathFileAccess, u"Cannot create the data folder " + std::u16string(dataFolder.begin(), dataFolder.end()));

    std::string map;
    if (!sampleGlossary.empty() && fileExists(sampleGlossary)) {
        writeFileAtomic(dataFolder + "data/" + kSampleName, readAllBytes(sampleGlossary));
        map = std::string("data\\") + kSampleName + "|";
    }
    writeFileAtomic(dataFolder + "dbMap.mp", map);
    writeFileAtomic(dataFolder + "Config.ini", defaultConfigText(voiceIndex));
    return true;
}

std::string findSampleGlossary(const std::string& programFolder) {
    for (const char* relative : {"/../sample-data/data/", "/../share/quorvane/glossaries/"}) {
        std::string candidate = programFolder + relative + kSampleName;
        if (fileExists(candidate)) return fs::weakly_canonical(candidate).string();
    }
    return {};
}

}  // namespace qv
