// A language pack (.lpk) from anywhere: read from a file, every form record
// looked up.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/error.h"
#include "common/text.h"
#include "main/language/language_pack.h"
#include "targets/scratch_folder.h"

// Loading is allowed to fail; the lookups below still run on whatever the pack holds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = qv::fuzz::scratchFolder() + "pack.lpk";
    qv::fuzz::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    qv::LanguagePack pack;
    try {
        pack.LoadLanguagePack(qv::fromUtf8(path));
    } catch (const qv::Error&) {
    }
    // Each form the pack lists must be found again by its own name; a missing record traps.
    for (const auto& form : pack.forms()) {
        const qv::LanguageFormRecord* record = pack.recordForForm(form.name);
        if (record == nullptr) __builtin_trap();
    }
    // A fixed name is looked up too; its result may be null and is not checked, only that the call
    // returns.
    pack.recordForForm(u"frmMain");
    return 0;
}
