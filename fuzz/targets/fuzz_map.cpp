// The map file dbMap.mp as it may be found: read, split, each entry turned
// into a path (entries that leave the folder refused), and loaded against a
// data folder holding one real glossary and one that is not.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/codepage.h"
#include "common/error.h"
#include "common/files.h"
#include "main/glossary/load_glossaries.h"
#include "main/glossary/map_file.h"
#include "targets/scratch_folder.h"

namespace {

class PlainText final : public qv::Decipherer {
public:
    std::u16string decryptString(const std::u16string& text, const std::u16string&) override { return text; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = qv::fuzz::scratchFolder();
    static const bool prepared = [&] {
        qv::fuzz::writeFile(folder + "data/a.glossary", "English-German|ENGLISH%house|das Haus|noun|%");
        qv::fuzz::writeFile(folder + "data/b.glossary", "no bar in here");
        return true;
    }();
    (void)prepared;
    qv::fuzz::writeFile(folder + "dbMap.mp", std::string_view(reinterpret_cast<const char*>(data), size));

    try {
        const std::u16string text = qv::readMapFile(folder + "dbMap.mp", qv::CodePage::windows1252());
        for (const auto& entry : qv::splitMapText(text)) {
            try {
                const std::string relative = qv::mapEntryToRelativePath(entry);
                if (!qv::staysInsideFolder(relative)) __builtin_trap();  // an entry got out of the folder
            } catch (const qv::Error&) {
            }
        }
        qv::GlossarySet set;
        qv::LoadGlossaries(set, folder, [] { return std::make_unique<PlainText>(); }, qv::CodePage::windows1252());
        if (set.titles.size() != set.languageTags.size() && !set.texts.empty()) __builtin_trap();
    } catch (const qv::Error&) {
    }
    return 0;
}
