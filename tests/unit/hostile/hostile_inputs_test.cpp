// Hostile inputs and broken folders, each with its expected outcome: the
// readers answer at once (nothing blocks on a fifo or reads a device), refuse
// with the error the user is meant to see, or go on with usable defaults.
// The pop-up's pictures, component libraries, imports onto full folders and
// the code-page variable have tables of their own beside their code.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "import/install_glossary.h"
#include "main/glossary/load_glossaries.h"
#include "main/language/language_pack.h"
#include "main/language/languages_folder.h"
#include "main/settings/data_folder_setup.h"
#include "main/settings/first_start_settings.h"
#include "temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Returns each text unchanged whatever the key, so loading reads the glossaries as written.
class PlainText final : public Decipherer {
public:
    std::u16string decryptString(const std::u16string& text, const std::u16string&) override { return text; }
};

// A data folder with one good glossary (plain text: the cipher is not the
// subject here) and a language folder with one pack.
struct Scene {
    // Declared first because the paths below are initialised from it, in declaration order.
    test::TempDir dir;
    // Trailing slashes let callers append names directly.
    std::string data = dir.path() + "Quorvane/";
    std::string languages = dir.path() + "Languages/";

    Scene() {
        // The map names each glossary by a backslash path relative to the data folder, followed by
        // a bar.
        dir.write("Quorvane/data/good.glossary", "English-German|ENGLISH%house|das Haus|||%");
        dir.write("Quorvane/dbMap.mp", "data\\good.glossary|");
        // A settings file the reader accepts without complaint, which is the baseline the
        // Config.ini rows break.
        dir.write("Quorvane/Config.ini", firstStartConfigText(0));
        dir.write("Languages/English.lpk", "[frmMain]\nCaption=\"Quorvane\"\n[frmMain.End]\n");
        // Lies outside the data folder, as the target a .. entry must not reach.
        dir.write("secret.glossary", "Stolen|ENGLISH%a|b|c|d%");
    }
    // A fifo would block a reader that opens it the usual way, which is what the time check in
    // each row would catch.
    void fifo(const std::string& path) const { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }
    void replaceWithFifo(const std::string& path) const {
        // Removed first, since mkfifo and create_symlink both fail on an existing path.
        fs::remove(path);
        fifo(path);
    }
    void replaceWithLink(const std::string& path, const std::string& target) const {
        fs::remove(path);
        fs::create_symlink(target, path);
    }
    void loadGlossaries() const {
        GlossarySet set;
        // The set is discarded; rows check only whether loading raises, and with what error.
        LoadGlossaries(set, data, [] { return std::make_unique<PlainText>(); }, CodePage::windows1252());
    }
    std::string settingsProblem() const {
        SettingsState state;
        // Settings problems come back as text rather than being raised, so those rows record them
        // through outcome().
        return toUtf8(readSettingsOrFirstStart(state, data + "Config.ini", 0));
    }
};

// prepare breaks a fresh scene and act runs one reader; only act is timed.
struct HostileCase {
    const char* what;
    std::function<void(Scene&)> prepare;
    std::function<void(Scene&)> act;  // raises qv::Error, or records a text in outcome()
    int number;                       // expected error number; 0 for none
    const char* textHas;              // part of the error's description, or of the outcome text
};

// A static, so the captureless act functions can hand back a text; each row clears it before act.
std::string& outcome() {
    static std::string text;
    return text;
}

void nothing(Scene&) {}

// Map rows expect the file-access error for anything that is not a regular file, and
// file-not-found for entries that leave the data folder, are absolute or hold a NUL. Language
// names with .., a separator or a NUL are refused likewise. Each group ends with its untouched
// file still working.
const HostileCase kCases[] = {
    // The map and its entries.
    {"dbMap.mp is a fifo", [](Scene& s) { s.replaceWithFifo(s.data + "dbMap.mp"); },
     [](Scene& s) { s.loadGlossaries(); }, err::PathFileAccess, "is not a regular file"},
    {"dbMap.mp links to /dev/zero", [](Scene& s) { s.replaceWithLink(s.data + "dbMap.mp", "/dev/zero"); },
     [](Scene& s) { s.loadGlossaries(); }, err::PathFileAccess, "is not a regular file"},
    {"dbMap.mp of 5 MB", [](Scene& s) { s.dir.write("Quorvane/dbMap.mp", std::string(5 << 20, 'x')); },
     [](Scene& s) { s.loadGlossaries(); }, err::PathFileAccess, "larger than 4 MB"},
    {"map entry is a fifo",
     [](Scene& s) {
         // The fifo lies inside the data folder, so the refusal must come from the regular-file
         // check.
         s.fifo(s.data + "data/pipe.glossary");
         s.dir.write("Quorvane/dbMap.mp", "data\\pipe.glossary|");
     },
     [](Scene& s) { s.loadGlossaries(); }, err::PathFileAccess, "is not a regular file"},
    {"map entry reaches a device through ..",
     [](Scene& s) { s.dir.write("Quorvane/dbMap.mp", "data\\..\\..\\..\\..\\..\\..\\..\\dev\\zero|"); },
     [](Scene& s) { s.loadGlossaries(); }, err::FileNotFound, "File not found"},
    {"map entry reaches a file outside through ..",
     [](Scene& s) { s.dir.write("Quorvane/dbMap.mp", "data\\..\\..\\secret.glossary|"); },
     [](Scene& s) { s.loadGlossaries(); }, err::FileNotFound, "File not found"},
    {"map entry is an absolute path", [](Scene& s) { s.dir.write("Quorvane/dbMap.mp", "/dev/zero|"); },
     [](Scene& s) { s.loadGlossaries(); }, err::FileNotFound, "File not found"},
    {"map entry holds a NUL byte",
     [](Scene& s) { s.dir.write("Quorvane/dbMap.mp", std::string("data\\good.glossary\0/../x|", 25)); },
     [](Scene& s) { s.loadGlossaries(); }, err::FileNotFound, "File not found"},
    {"map entry links to /dev/zero inside the folder",
     [](Scene& s) {
         // The link's name lies in the folder, but its target is a device.
         fs::create_symlink("/dev/zero", s.data + "data/zero.glossary");
         s.dir.write("Quorvane/dbMap.mp", "data\\zero.glossary|");
     },
     [](Scene& s) { s.loadGlossaries(); }, err::PathFileAccess, "is not a regular file"},
    {"the good map still loads", nothing, [](Scene& s) { s.loadGlossaries(); }, 0, ""},

    // Config.ini.
    {"Config.ini is garbage", [](Scene& s) { s.dir.write("Quorvane/Config.ini", "\x8f\x01 {{{ garbage"); },
     [](Scene& s) { outcome() = s.settingsProblem(); }, 0, "Config.ini has none of the sections"},
    {"Config.ini is empty", [](Scene& s) { s.dir.write("Quorvane/Config.ini", ""); },
     [](Scene& s) { outcome() = s.settingsProblem(); }, 0, "Config.ini is empty"},
    {"Config.ini holds NUL bytes",
     [](Scene& s) { s.dir.write("Quorvane/Config.ini", std::string("[General]\0\0", 11)); },
     [](Scene& s) { outcome() = s.settingsProblem(); }, 0, "Config.ini holds NUL bytes"},
    {"Config.ini lacks a section", [](Scene& s) { s.dir.write("Quorvane/Config.ini", "Speed=0\nEngine=0\n"); },
     [](Scene& s) { outcome() = s.settingsProblem(); }, 0, "Config.ini has none of the sections"},
    {"Config.ini is a folder",
     [](Scene& s) {
         fs::remove(s.data + "Config.ini");
         // A folder stands where the file should be; the reader says so instead of raising.
         fs::create_directory(s.data + "Config.ini");
     },
     [](Scene& s) { outcome() = s.settingsProblem(); }, 0, "Config.ini does not exist or is a folder"},
    {"Config.ini is a fifo", [](Scene& s) { s.replaceWithFifo(s.data + "Config.ini"); },
     [](Scene& s) { outcome() = s.settingsProblem(); }, 0, "is not a regular file"},
    {"Config.ini of the first start is usable", nothing, [](Scene& s) { outcome() = s.settingsProblem(); }, 0, ""},

    // The data folder.
    {"empty data folder",
     [](Scene& s) {
         fs::remove_all(s.data);
         fs::create_directory(s.data);
     },
     [](Scene& s) {
         setUpDataFolder(s.data, "", 0);
         // Joins both new files so the row can find HookKey=Ctrl in the fresh Config.ini.
         outcome() = readAllBytes(s.data + "Config.ini") + "|" + readAllBytes(s.data + "dbMap.mp") + "|";
     },
     0, "HookKey=Ctrl"},
    {"left-over temporary files",
     [](Scene& s) {
         // These names are shaped like interrupted writes; setting up the folder must delete both.
         s.dir.write("Quorvane/Config.ini.qvtmp-a1B2c3", "half");
         s.dir.write("Quorvane/data/good.glossary.Zz9Yy8", "half");
     },
     [](Scene& s) {
         setUpDataFolder(s.data, "", 0);
         // If either file survives, the outcome is left and the row fails.
         outcome() = fs::exists(s.data + "Config.ini.qvtmp-a1B2c3") || fs::exists(s.data + "data/good.glossary.Zz9Yy8")
                         ? "left"
                         : "removed";
     },
     0, "removed"},

    // Language packs.
    {"language name with ..",
     nothing, [](Scene& s) { LanguagePackFile(fromUtf8(s.languages), u"../Quorvane/Config"); }, err::FileNotFound,
     "File not found"},
    {"language name with a separator", nothing,
     [](Scene& s) { LanguagePackFile(fromUtf8(s.languages), u"sub/English"); }, err::FileNotFound, "File not found"},
    {"language name with a NUL byte", nothing,
     [](Scene& s) { LanguagePackFile(fromUtf8(s.languages), std::u16string(u"English\0x", 9)); }, err::FileNotFound,
     "File not found"},
    {"language pack is a fifo", [](Scene& s) { s.replaceWithFifo(s.languages + "English.lpk"); },
     [](Scene& s) { LanguagePack().LoadLanguagePack(LanguagePackFile(fromUtf8(s.languages), u"English")); },
     err::PathFileAccess, "is not a regular file"},
    {"language pack links to /dev/zero", [](Scene& s) { s.replaceWithLink(s.languages + "English.lpk", "/dev/zero"); },
     [](Scene& s) { LanguagePack().LoadLanguagePack(LanguagePackFile(fromUtf8(s.languages), u"English")); },
     err::PathFileAccess, "is not a regular file"},
    {"the good language pack still loads", nothing,
     [](Scene& s) { LanguagePack().LoadLanguagePack(LanguagePackFile(fromUtf8(s.languages), u"English")); }, 0, ""},

    // The importer's source file.
    {"import a fifo", [](Scene& s) { s.fifo(s.dir.path() + "pipe.glossary"); },
     [](Scene& s) { importer::readGlossaryFile(s.dir.path() + "pipe.glossary", CodePage::windows1252()); },
     err::PathFileAccess, "is not a regular file"},
    {"import /dev/zero", nothing, [](Scene&) { importer::readGlossaryFile("/dev/zero", CodePage::windows1252()); },
     err::PathFileAccess, "is not a regular file"},
};

class HostileInputs : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInputs, EachHasItsOutcomeAtOnce) {
    const HostileCase& c = GetParam();
    // Each row builds its own Scene, so no row sees another row's changes.
    Scene scene;
    c.prepare(scene);
    // Cleared after prepare, since the static still holds the previous row's text.
    outcome().clear();
    int number = 0;
    std::string text;
    // A reader that blocked on a fifo or kept reading a device would exceed the two seconds
    // checked below, if it returned at all.
    const auto start = std::chrono::steady_clock::now();
    try {
        c.act(scene);
        // Read only when act returns; a raised Error supplies its description instead.
        text = outcome();
    } catch (const Error& e) {
        number = e.number();
        text = toUtf8(e.description());
    }
    // Messages name the row, since all rows share this one test body.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.what << ": too slow";
    EXPECT_EQ(number, c.number) << c.what << ": " << text;
    // An empty textHas demands success with no text at all, neither an outcome nor an error
    // description.
    if (*c.textHas == 0) {
        EXPECT_TRUE(text.empty()) << c.what << ": " << text;
    } else {
        EXPECT_NE(text.find(c.textHas), std::string::npos) << c.what << ": " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInputs, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    // gtest names allow only letters, digits and underscores. The unsigned char cast keeps bytes
    // above 127 valid for isalnum.
    for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

}  // namespace
}  // namespace qv
