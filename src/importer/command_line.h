// The importer's command line: the path of one glossary file, normally in
// quotes, as a file association passes it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qv::importer {

// All arguments joined by single blanks: the command line as one text, so a
// path with blanks passed unquoted by a shell still arrives whole.
std::string commandLineText(int argc, const char* const* argv);

// The glossary path the command line names, or nullopt when there is nothing
// to do: the text is empty or the unexpanded placeholder "%1" (quoted or not).
// A text that names an existing file as it stands is taken as it is; else
// surrounding double quotes are dropped; anything else is taken as it is (and
// fails later as a missing file when it names none).
std::optional<std::string> glossaryPathFromCommandLine(const std::string& text,
                                                       const std::function<bool(const std::string&)>& exists);

}  // namespace qv::importer
