/*
 * Thin wrappers over the INI profile functions. The forms without a file name resolve
 * configFilePath() on every call, and that call fixes the data folder on first use.
 */
#include "main/settings/config_file.h"

#include "common/ini_profile.h"
#include "main/settings/data_folder.h"

namespace qv {

std::u16string ReadConfigValue(std::u16string_view section, std::u16string_view key, const std::string& file) {
    return readProfileString(file, section, key);
}

bool WriteConfigValue(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                      const std::string& file) {
    return writeProfileString(file, section, key, value);
}

std::u16string ReadConfigValue(std::u16string_view section, std::u16string_view key) {
    return ReadConfigValue(section, key, configFilePath());
}

bool WriteConfigValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
    return WriteConfigValue(section, key, value, configFilePath());
}

}  // namespace qv
