// convert [--title T] [--language TAG] [--utf16|--codepage] SOURCE OUTPUT:
// turns a dictd (NAME.index) or StarDict (NAME.ifo) dictionary into a
// glossary file. OUTPUT appears only when the whole glossary is complete.
#include <unistd.h>

#include <cstdio>
#include <new>

#include "common/text.h"
#include "convert/convert_dictionary.h"
#include "tools/commands.h"

namespace qv::tools {

namespace {

// A bar on a terminal for large dictionaries; nothing when stderr is not a terminal.
class ProgressBar {
public:
    // The bar is on only when stderr is a terminal; redirected stderr gets no bar.
    ProgressBar() : enabled_(::isatty(STDERR_FILENO) == 1) {}
    // Ending in the destructor closes the bar's line on any way out of runConvert.
    ~ProgressBar() { end(); }
    void show(std::size_t done, std::size_t total) {
        // Dictionaries under 20000 items draw nothing, and a redraw happens only when the whole
        // percent changes, so there are at most 101 draws.
        if (!enabled_ || total < 20000) return;
        const int percent = static_cast<int>(done * 100 / total);
        if (percent == last_) return;
        last_ = percent;
        char bar[41];
        // For example, 30000 of 120000 done is 25%, which gives 25*40/100 = 10 '#' characters
        // followed by 30 dots.
        for (int i = 0; i < 40; ++i) bar[i] = i < percent * 40 / 100 ? '#' : '.';
        bar[40] = '\0';
        // The leading \r returns to the start of the line, so each draw overwrites the one before.
        std::fprintf(stderr, "\rconverting [%s] %3d%%", bar, percent);
        std::fflush(stderr);
        drawn_ = true;
    }
    void end() {
        // drawn_ is reset here, so calling end() and then the destructor prints the newline only
        // once.
        if (drawn_) std::fputs("\n", stderr);
        drawn_ = false;
    }

private:
    bool enabled_;
    bool drawn_ = false;
    // Starting at -1 makes the first call draw, even at 0%.
    int last_ = -1;
};

std::u16string textArgument(const std::string& value, const char* what) {
    auto text = fromUtf8Strict(value);
    // Invalid UTF-8 is a usage error that names the option.
    if (!text) throw UsageError(std::string(what) + " is not valid UTF-8");
    return *text;
}

}  // namespace

int runConvert(const Args& args) {
    convert::ConvertOptions options;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A --title or --language with nothing after it falls through to the "--" branch and is
        // reported as unknown.
        if ((a == "--title" || a == "--language") && i + 1 < args.size()) {
            (a == "--title" ? options.title : options.language) = textArgument(args[++i], a.c_str());
        } else if (a == "--utf16" || a == "--codepage") {
            // A second encoding flag is refused, even a repeat of the same one.
            if (options.encoding != convert::OutputEncoding::Automatic)
                throw UsageError("convert takes one of --utf16 and --codepage");
            options.encoding = a == "--utf16" ? convert::OutputEncoding::Utf16 : convert::OutputEncoding::CodePage;
        } else if (a.rfind("--", 0) == 0) {
            throw UsageError("convert does not know " + a);
        } else {
            paths.push_back(a);
        }
    }
    if (paths.size() != 2) throw UsageError("convert needs SOURCE and OUTPUT");

    ProgressBar bar;
    try {
        const auto result = convert::convertDictionary(paths[0], paths[1], options,
                                                       [&](std::size_t done, std::size_t total) { bar.show(done, total); });
        // The bar's line is closed first, so the skipped lines and the summary start on a line of
        // their own.
        bar.end();
        for (const std::string& line : result.skipped) std::fprintf(stderr, "%s\n", line.c_str());
        if (!result.skipped.empty())
            std::fprintf(stderr, "%s: %zu headwords left out (listed above)\n", paths[1].c_str(), result.skipped.size());
        // The summary line appears only on a terminal; the skipped list is printed either way.
        if (::isatty(STDERR_FILENO) == 1)
            std::fprintf(stderr, "%s: %zu entries from %zu articles, %s, %s\n", paths[1].c_str(), result.entries,
                         result.articles, toUtf8(result.title).c_str(), result.utf16 ? "UTF-16" : "code page");
    } catch (const convert::ConvertError& e) {
        bar.end();
        throw CommandError(e.what());
    } catch (const std::bad_alloc&) {
        bar.end();
        throw CommandError(paths[0] + ": not enough memory to convert it (its text, index and glossary are held in "
                                      "memory together)");
    }
    return kExitOk;
}

}  // namespace qv::tools
