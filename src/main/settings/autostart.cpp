/*
 * Maps the program's registry-style run-at-start calls onto XDG desktop entries in the user's
 * autostart folder. A key path and value name become a file path through entryPath. The command
 * text becomes a quoted and escaped Exec line through desktopEntryExec. autoStartEntryText
 * assembles the entry, and writeEntry stores it atomically. SetRegistryValue and
 * DeleteRegistryValue catch and log every failure, while EnableAutoStart and DisableAutoStart let
 * errors reach the caller; the folder is read from the environment on each call, not cached.
 */
#include "main/settings/autostart.h"

#include "common/error_report.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "common/files.h"
#include "common/text.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// Needs a non-empty folder, which isAbsolute ensures before every call here. Trailing slashes
// collapse to one, so "/home/a//" gives "/home/a/", and "/" stays "/".
std::string withSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.back() != '/') folder += '/';
    return folder;
}

// Characters that make an Exec argument need quoting.
bool needsQuoting(const std::string& word) {
    if (word.empty()) return true;
    return word.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
}

// Wraps the word in double quotes and puts a backslash before each double quote, backquote, dollar
// sign and backslash, so a$b becomes "a\$b"; a word without special characters passes unchanged.
std::string quotedArgument(const std::string& word) {
    if (!needsQuoting(word)) return word;
    std::string quoted = "\"";
    for (char c : word) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// The string-value escapes of a desktop entry, and "%" which would start a
// field code in Exec.
std::string escapedValue(const std::string& value, bool exec) {
    // Applied after quoting, because a desktop entry's string escapes are undone before its Exec
    // quoting is read: the backslash that quoting puts in "a\$b" is doubled here. Only Exec
    // doubles %; a Name keeps it single.
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '%': out += exec ? "%%" : "%"; break;
            default: out += c;
        }
    }
    return out;
}

// Splits on spaces only and drops the empty words that runs of spaces would give; a tab stays
// inside its word, where needsQuoting later causes that word to be quoted.
std::vector<std::string> blankSeparatedWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Rejects names that could not be a single entry file inside the folder: empty, "." or "..", a
// slash, or a NUL.
bool validFileName(std::u16string_view name) {
    return !name.empty() && name != u"." && name != u".." && name.find(u'/') == std::u16string_view::npos &&
           name.find(u'\0') == std::u16string_view::npos;
}

// The desktop entry of a value, or "" when the key and name map to none.
std::string entryPath(std::u16string_view keyPath, std::u16string_view valueName) {
    // Any key other than the run key, compared exactly, maps to no file, so SetRegistryValue
    // returns false for it.
    if (keyPath != kRunKey || !validFileName(valueName)) return {};
    const std::string folder = autoStartFolder();
    if (folder.empty()) return {};
    return folder + toUtf8(valueName) + ".desktop";
}

}  // namespace

std::string autoStartFolderFrom(const char* xdgConfigHome, const char* home) {
    // A relative or unset XDG_CONFIG_HOME falls through to HOME: home "/home/a" gives
    // "/home/a/.config/autostart/".
    if (isAbsolute(xdgConfigHome)) return withSeparator(xdgConfigHome) + "autostart/";
    if (isAbsolute(home)) return withSeparator(home) + ".config/autostart/";
    return {};
}

std::string autoStartFolder() { return autoStartFolderFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

std::string desktopEntryExec(std::u16string_view command) {
    const std::vector<std::string> words = blankSeparatedWords(toUtf8(command));
    if (words.empty()) return {};
    // The loop grows the candidate one word at a time and stops at the first candidate that
    // fileExists accepts; when none is accepted, programWords stays 1 and the first word alone is
    // the program.
    std::size_t programWords = 1;
    std::string candidate;
    for (std::size_t n = 1; n <= words.size(); ++n) {
        if (n > 1) candidate += ' ';
        candidate += words[n - 1];
        if (fileExists(candidate)) {
            programWords = n;
            break;
        }
    }
    // For "/opt/My App/qv /background" with the file /opt/My App/qv present, the second candidate
    // matches, so the program is "/opt/My App/qv". Exec then holds that program in double quotes,
    // followed by /background.
    std::string program = words[0];
    for (std::size_t i = 1; i < programWords; ++i) {
        program += ' ';
        program += words[i];
    }
    std::string exec = quotedArgument(program);
    for (std::size_t i = programWords; i < words.size(); ++i) {
        exec += ' ';
        exec += quotedArgument(words[i]);
    }
    return escapedValue(exec, true);
}

std::string autoStartEntryText(std::u16string_view valueName, std::u16string_view command) {
    // Name is escaped without the % rule, and Exec comes from desktopEntryExec; a command made
    // only of blanks leaves Exec empty.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + escapedValue(toUtf8(valueName), false) + "\n"
           "Comment=Pop-up dictionary, started in the background at log-in\n"
           "Exec=" + desktopEntryExec(command) + "\n"
           "Icon=quorvane\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

namespace {

// Writes the desktop entry at path, making its folder; raises Error 75
// naming the file and the reason.
void writeEntry(const std::string& path, std::u16string_view valueName, std::u16string_view data) {
    // Folder-making errors come back in ec rather than as exceptions. Both failure paths raise
    // PathFileAccess with a sentence naming the folder or the file.
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec)
        throw Error(err::PathFileAccess, fromUtf8("The folder " + fs::path(path).parent_path().string() +
                                                  " cannot be made: " + ec.message()));
    try {
        // An error from writeFileAtomic is raised again with the entry's path in front of its
        // description.
        writeFileAtomic(path, autoStartEntryText(valueName, data));
    } catch (const Error& e) {
        throw Error(err::PathFileAccess, fromUtf8("The start-up entry " + path + " cannot be written: ") + e.description());
    }
}

// Deletes the desktop entry at path when it exists; raises Error 75 when it
// stays.
void deleteEntry(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at a link itself, so a link is removed rather than its target. A
    // missing path sets ec and reads as not_found, which returns below.
    const fs::file_type type = fs::symlink_status(path, ec).type();
    // Nothing there (or no folder to hold it) is nothing to remove; a folder
    // of that name is not an entry and stays.
    if (type != fs::file_type::symlink && type != fs::file_type::regular) return;
    fs::remove(path, ec);
    if (ec) throw Error(err::PathFileAccess, fromUtf8("The start-up entry " + path + " cannot be removed: " + ec.message()));
}

// The entry of the program's own value; raises when there is no folder for it.
std::string ownEntryPath() {
    // kRunKey and the fixed value name always pass entryPath's checks, so an empty path here means
    // only that neither variable is an absolute path.
    const std::string path = entryPath(kRunKey, kAutoStartValueName);
    if (path.empty())
        throw Error(err::PathNotFound,
                    u"There is no autostart folder: neither XDG_CONFIG_HOME nor HOME is an absolute path.");
    return path;
}

}  // namespace

// The root is ignored, since both roots go to the user's folder. Any exception, including the
// write errors raised again by writeEntry, is logged and turned into false.
bool SetRegistryValue(RegistryRoot, std::u16string_view keyPath, std::u16string_view valueName,
                      std::u16string_view data) {
    try {
        const std::string path = entryPath(keyPath, valueName);
        if (path.empty()) return false;
        writeEntry(path, valueName, data);
        return true;
    } catch (...) {
        logException("writing the autostart entry", std::current_exception());
        return false;
    }
}

// Like SetRegistryValue, this ignores the root; a key or name that maps to no entry path does
// nothing.
void DeleteRegistryValue(RegistryRoot, std::u16string_view keyPath, std::u16string_view valueName) {
    try {
        const std::string path = entryPath(keyPath, valueName);
        if (!path.empty()) deleteEntry(path);
    } catch (...) {
        logException("removing the autostart entry", std::current_exception());
    }
}

std::string runningProgramPath() {
    std::error_code ec;
    // Reads the link target of /proc/self/exe; any read error gives the empty text.
    const fs::path path = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::u16string autoStartCommand(const std::string& programPath) { return fromUtf8(programPath) + u" /background"; }

// Unlike the registry calls, errors here are not caught, so the caller sees them.
void EnableAutoStart() { writeEntry(ownEntryPath(), kAutoStartValueName, autoStartCommand(runningProgramPath())); }

void DisableAutoStart() { deleteEntry(ownEntryPath()); }

}  // namespace qv
