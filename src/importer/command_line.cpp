/*
 * Joins the arguments into one text and then reads the glossary path from it. The text is tried as
 * it stands first, and only after that without its surrounding quotes.
 */
#include "importer/command_line.h"

namespace qv::importer {

namespace {
constexpr char kPlaceholder[] = "%1";

bool isQuoted(const std::string& text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }
}  // namespace

std::string commandLineText(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

std::optional<std::string> glossaryPathFromCommandLine(const std::string& text,
                                                       const std::function<bool(const std::string&)>& exists) {
    if (text.empty() || text == kPlaceholder) return std::nullopt;
    // Existence is tested first, so a file whose real name starts and ends with quotes is kept
    // whole.
    if (exists(text)) return text;
    if (!isQuoted(text)) return text;
    std::string inner = text.substr(1, text.size() - 2);
    // For example, "\"%1\"" gives the inner text %1, which is nothing to do, and "\"/home/a
    // b.glossary\"" gives /home/a b.glossary.
    if (inner.empty() || inner == kPlaceholder) return std::nullopt;
    return inner;
}

}  // namespace qv::importer
