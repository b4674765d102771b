// Config.ini as a hand edit may leave it: decoded, values read and written
// back with the profile rules, the pop-up's settings read, and the start-up
// read that must always end with usable settings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/error.h"
#include "common/ini_profile.h"
#include "main/settings/first_start_settings.h"
#include "main/settings/read_settings.h"
#include "targets/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = qv::decodeProfileText(bytes, qv::CodePage::windows1252());

    for (const char16_t* key : {u"HookKey", u"Speed", u"Language", u"WindowLocationX"}) {
        const std::u16string value = qv::profileValue(text, u"General", key);
        if (value.size() > qv::kProfileValueMaxLength) __builtin_trap();
    }
    // A value written is the value read back.
    if (auto written = qv::withProfileValue(text, u"VoiceSettings", u"Engine", u"7")) {
        if (qv::profileValue(*written, u"VoiceSettings", u"Engine") != u"7") __builtin_trap();
    }

    qv::SettingsState state;
    try {
        qv::ReadSettings(state, qv::configTextReader(text));
    } catch (const qv::Error&) {
    }

    const std::string path = qv::fuzz::scratchFolder() + "Config.ini";
    qv::fuzz::writeFile(path, bytes);
    qv::SettingsState usable;
    const std::u16string problem = qv::readSettingsOrFirstStart(usable, path, 0);
    // A file that cannot be used leaves the settings of a first start.
    if (!problem.empty() && (usable.hookKey != qv::kHookKeyCtrl || usable.hookMouse != qv::kHookMouseRight))
        __builtin_trap();
    return 0;
}
