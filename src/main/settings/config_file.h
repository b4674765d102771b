// Reading and writing single values of Config.ini with the INI profile rules
// (common/ini_profile.h).
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The stored value of key in section of file, at most 254 characters, blanks
// around it dropped; the empty text when the file, section or key is missing.
std::u16string ReadConfigValue(std::u16string_view section, std::u16string_view key, const std::string& file);

// Creates or replaces key in section of file (creating the section, and the
// file when its folder exists). False when the value could not be written;
// the file then stays as it was.
bool WriteConfigValue(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                      const std::string& file);

// The same on the data folder's Config.ini (configFilePath()).
std::u16string ReadConfigValue(std::u16string_view section, std::u16string_view key);
bool WriteConfigValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);

}  // namespace qv
