#include "tools/cli.h"

#include <cstdio>

#include "common/text.h"

namespace qv::tools {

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

std::string describe(const Error& error) {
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
    std::fprintf(stderr, "quorvane-glossary: %.*s\n", static_cast<int>(message.size()), message.data());
}

void writeOut(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw CommandError("cannot write to standard output");
}

}  // namespace qv::tools
