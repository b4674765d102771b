// page --data-dir DIR [--online|--offline] [--lang-code CODE] [--no-result TEXT]
//      [--updates] WORD
// Prints the document the pop-up's result view holds after the word was
// looked up from the search box, exactly (UTF-8, CRLF kept, no newline
// added); with --updates, every document the view was given, in order, each
// followed by a line holding only "----".
#include "common/text.h"
#include "main/glossary/language_code.h"
#include "main/glossary/result_page.h"
#include "main/glossary/show_translation.h"
#include "tools/commands.h"
#include "tools/data_folder_set.h"

namespace qv::tools {

namespace {

// Stands in for the pop-up's result view: it keeps every document and the search text it is given,
// and the focus and event calls do nothing.
class RecordingView : public ResultView {
public:
    explicit RecordingView(std::u16string noResult) : noResult_(std::move(noResult)) {}
    // Starts with the empty page, so documents.back() exists even when ShowTranslation sets no
    // document.
    std::vector<std::u16string> documents{page::emptyPage()};
    std::u16string searchText;

    void setDocument(const std::u16string& html) override { documents.push_back(html); }
    void setSearchText(const std::u16string& text) override { searchText = text; }
    void focusSearchBox() override {}
    void moveSearchCaretToEnd() override {}
    void processEvents() override {}
    // The caption comes from --no-result, or else from kDefaultNoResultText.
    std::u16string noResultCaption() override { return noResult_; }

private:
    std::u16string noResult_;
};

std::u16string utf8Argument(const std::string& value, const char* what) {
    auto text = fromUtf8Strict(value);
    if (!text) throw UsageError(std::string(what) + " is not valid UTF-8");
    return *text;
}

}  // namespace

int runPage(const Args& args) {
    std::string dataDir;
    bool online = false, updates = false;
    // The system's language code is the default until --lang-code replaces it.
    std::u16string languageCode = GetSystemLanguageCode();
    std::u16string noResult = kDefaultNoResultText;
    std::optional<std::u16string> word;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
            // Advances i past the value, so the loop does not read the value again as an argument.
            return args[++i];
        };
        if (a == "--data-dir") dataDir = value("--data-dir");
        else if (a == "--online") online = true;
        else if (a == "--offline") online = false;
        else if (a == "--updates") updates = true;
        else if (a == "--lang-code") languageCode = utf8Argument(value("--lang-code"), "CODE");
        else if (a == "--no-result") noResult = utf8Argument(value("--no-result"), "TEXT");
        else if (!word && (a.empty() || a[0] != '-' || a == "-")) word = utf8Argument(a, "WORD");
        else throw UsageError("page does not take \"" + a + "\"");
    }
    if (dataDir.empty() || !word) throw UsageError("page needs --data-dir DIR WORD");

    // A load error here is only a warning, so the page is built from whatever glossaries loaded.
    GlossarySet set = loadLikeTheProgram(dataDir);
    RecordingView view(noResult);
    // Each callback reports the value fixed by the options, whenever ShowTranslation asks for it.
    PageEnvironment environment{[online] { return online; }, [&languageCode] { return languageCode; }};
    std::u16string w = *word;
    ShowTranslation(w, true, set, view, environment);

    std::string out;
    if (updates) {
        // Index 0 is the initial empty page, not a document the view was given, so it is skipped.
        for (std::size_t i = 1; i < view.documents.size(); ++i) out += toUtf8(view.documents[i]) + "\n----\n";
    } else {
        // Without --updates, only the last document is printed; this is the initial empty page
        // when none was set.
        out = toUtf8(view.documents.back());
    }
    writeOut(out);
    return kExitOk;
}

}  // namespace qv::tools
