// Starting Quorvane at log-in. The program speaks of a registry value under
// the run-at-start key; on Linux that key is the user's XDG autostart folder
// and each value is a desktop entry there: value name "Quorvane" is the file
// Quorvane.desktop, the value's data its command (Exec).
#pragma once

#include <string>
#include <string_view>

namespace qv {

enum class RegistryRoot { LocalMachine, CurrentUser };

// The run-at-start key, the only key mapped to the autostart folder; both
// roots map to the user's folder (the machine-wide /etc/xdg/autostart is not
// the user's to change).
inline constexpr char16_t kRunKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char16_t kAutoStartValueName[] = u"Quorvane";

// The autostart folder with a trailing "/": $XDG_CONFIG_HOME/autostart/ when
// that is an absolute path, else home + "/.config/autostart/"; "" when
// neither is known.
std::string autoStartFolderFrom(const char* xdgConfigHome, const char* home);
// The same from this process's environment.
std::string autoStartFolder();

// The Exec value for a command text "program arguments...". The program is
// the shortest run of the text's blank-separated words that names an
// existing file (so an unquoted path with blanks still finds its program),
// else the first word; the program and each argument are quoted and escaped
// by the desktop-entry rules where needed.
std::string desktopEntryExec(std::u16string_view command);

// The whole desktop entry for a value name and its command.
std::string autoStartEntryText(std::u16string_view valueName, std::u16string_view command);

// Writes the value as the desktop entry <autostart folder>/<valueName>.desktop,
// replacing one that exists, creating the folder when missing. False when the
// key is not the run key, the name cannot be a file name, or the file cannot
// be written (the old entry then stays as it was).
bool SetRegistryValue(RegistryRoot root, std::u16string_view keyPath, std::u16string_view valueName,
                      std::u16string_view data);
// Deletes that desktop entry; a failure is logged and otherwise ignored.
void DeleteRegistryValue(RegistryRoot root, std::u16string_view keyPath, std::u16string_view valueName);

// The running program's path (/proc/self/exe); "" when unknown.
std::string runningProgramPath();
// programPath + " /background", unquoted.
std::u16string autoStartCommand(const std::string& programPath);

// Registers the running program to start at log-in with "/background", or
// removes the registration. A failure raises Error (75 naming the file and
// the reason, 76 when there is no autostart folder), for the Options dialog
// to show: a ticked box without an entry would otherwise look like success.
void EnableAutoStart();
void DisableAutoStart();

}  // namespace qv
