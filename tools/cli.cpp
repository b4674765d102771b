/*
 * The shared command-line text and helpers of quorvane-glossary: the full usage, the one-line
 * usage, help for each subcommand, help detection, and the formatting of errors and output.
 * subcommandHelp looks a name up in a fixed table. describe flattens an Error into one line that
 * printError can show. writeOut turns a stdout failure into a CommandError, so the commands report
 * it like any other failure.
 */
#include "tools/cli.h"

#include <cstdio>

#include "common/text.h"

namespace qv::tools {

// kUsageLine carries these same forms joined by " | ", so a change here belongs there too.
const char* const kUsage =
    "usage: quorvane-glossary build [--utf16] SOURCE OUTPUT\n"
    "       quorvane-glossary dump GLOSSARY\n"
    "       quorvane-glossary lookup --data-dir DIR WORD\n"
    "       quorvane-glossary page --data-dir DIR [--online|--offline] [--lang-code CODE] [--no-result TEXT]\n"
    "                              [--updates] WORD\n"
    "       quorvane-glossary title --data-dir DIR [--no-result TEXT] WORD\n"
    "       quorvane-glossary convert [--title T] [--language TAG] [--utf16|--codepage] SOURCE OUTPUT\n"
    "                                 (SOURCE: a dictd NAME.index or a StarDict NAME.ifo)\n"
    "       quorvane-glossary help | --help | --version\n";

const ProgramDescription kGlossaryToolProgram{"quorvane-glossary", kUsage, true};

const char* const kUsageLine =
    "usage: quorvane-glossary build [--utf16] SOURCE OUTPUT | dump GLOSSARY | lookup --data-dir DIR WORD | page --data-dir DIR [--online|--offline] [--lang-code CODE] [--no-result TEXT] [--updates] WORD | title --data-dir DIR [--no-result TEXT] WORD | convert [--title T] [--language TAG] [--utf16|--codepage] SOURCE OUTPUT";

// Linear search over a static table with an exact, case-sensitive comparison, so "Build" gets
// nullptr.
const char* subcommandHelp(std::string_view command) {
    static constexpr struct {
        std::string_view name;
        const char* text;
    } kHelp[] = {
        {"build",
         "usage: quorvane-glossary build [--utf16] SOURCE OUTPUT\n"
         "Turns the glossary source SOURCE into the enciphered glossary file OUTPUT,\n"
         "in the code page (or UTF-16 with --utf16). OUTPUT is written only when complete.\n"},
        {"dump",
         "usage: quorvane-glossary dump GLOSSARY\n"
         "Writes the plain text of the glossary file GLOSSARY to standard output.\n"},
        {"lookup",
         "usage: quorvane-glossary lookup --data-dir DIR WORD\n"
         "Looks WORD up in the glossaries of the data folder DIR, as the program does,\n"
         "and writes the entries found (exit 1 when there are none).\n"},
        {"page",
         "usage: quorvane-glossary page --data-dir DIR [--online|--offline] [--lang-code CODE] [--no-result TEXT]\n"
         "                              [--updates] WORD\n"
         "Writes the result page the pop-up would show for WORD with the glossaries of DIR.\n"},
        {"title",
         "usage: quorvane-glossary title --data-dir DIR [--no-result TEXT] WORD\n"
         "Writes the title-bar text the pop-up would show for WORD with the glossaries of DIR.\n"},
        {"convert",
         "usage: quorvane-glossary convert [--title T] [--language TAG] [--utf16|--codepage] SOURCE OUTPUT\n"
         "Converts a dictd dictionary (NAME.index with NAME.dict or NAME.dict.dz) or a StarDict\n"
         "one (NAME.ifo with its .idx, .dict and .syn files) into the glossary file OUTPUT.\n"
         "  --title T        the glossary's title (default: the languages or the dictionary's name)\n"
         "  --language TAG   the glossary's language (default: the source language)\n"
         "  --utf16          write UTF-16 always\n"
         "  --codepage       write the code page; a character it lacks is an error\n"},
    };
    for (const auto& h : kHelp)
        if (h.name == command) return h.text;
    return nullptr;
}

bool asksForHelp(const Args& args) {
    // The flag may stand at any position, before or after the subcommand's other arguments.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

std::string describe(const Error& error) {
    // For example, "Access\r\ndenied." becomes "Access  denied.", then "Access denied.", and
    // finally "Access denied. (Err No: 5)".
    std::string text = toUtf8(error.description());
    // Some descriptions carry a line break; the message stays on one line.
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    std::string::size_type pos;
    while ((pos = text.find("  ")) != std::string::npos) text.erase(pos, 1);
    return text + " (Err No: " + std::to_string(error.number()) + ")";
}

void printError(std::string_view message) {
    // The precision argument bounds the output, because a string_view need not end in a NUL.
    std::fprintf(stderr, "quorvane-glossary: %.*s\n", static_cast<int>(message.size()), message.data());
}

void writeOut(std::string_view text) {
    // The flush is checked as well, so a failure of buffered output is reported here and not lost
    // at exit.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw CommandError("cannot write to standard output");
}

}  // namespace qv::tools
