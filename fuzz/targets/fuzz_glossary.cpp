// A glossary's plain text as a glossary file (the cipher left out, so the
// fuzzer shapes the text itself), loaded, then one word looked up: the
// result page and the title-bar text built from it.
// Input: the word, a line break, the glossary's plain bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/codepage.h"
#include "common/error.h"
#include "common/text.h"
#include "main/glossary/load_glossaries.h"
#include "main/glossary/show_translation.h"
#include "main/glossary/title_bar_text.h"
#include "targets/scratch_folder.h"

namespace {

class PlainText final : public qv::Decipherer {
public:
    std::u16string decryptString(const std::u16string& text, const std::u16string&) override { return text; }
};

class PageSink final : public qv::ResultView {
public:
    void setDocument(const std::u16string& html) override { length += html.size(); }
    void setSearchText(const std::u16string&) override {}
    void focusSearchBox() override {}
    void moveSearchCaretToEnd() override {}
    void processEvents() override {}
    std::u16string noResultCaption() override { return u"No result"; }
    std::size_t length = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string_view word = lineEnd == std::string_view::npos ? std::string_view() : input.substr(0, lineEnd);
    const std::string_view glossary = lineEnd == std::string_view::npos ? input : input.substr(lineEnd + 1);
    if (word.size() > 64) return 0;

    const std::string& folder = qv::fuzz::scratchFolder();
    qv::fuzz::writeFile(folder + "data/g.glossary", glossary);
    qv::fuzz::writeFile(folder + "dbMap.mp", "data\\g.glossary|");
    qv::GlossarySet set;
    try {
        qv::LoadGlossaries(set, folder, [] { return std::make_unique<PlainText>(); }, qv::CodePage::windows1252());
    } catch (const qv::Error&) {
        return 0;  // a refused glossary is an answer, not a fault
    }
    std::u16string shown = qv::fromUtf8(word);
    PageSink view;
    qv::PageEnvironment environment{[] { return false; }, [] { return std::u16string(u"en"); }};
    qv::ShowTranslation(shown, true, set, view, environment);
    try {
        qv::GetTitleBarTranslation(qv::fromUtf8(word), set, u"No result");
    } catch (const qv::Error&) {
    }
    return 0;
}
