// A readable one-line picture of a pack model, for comparing whole models:
// [form="caption" control="caption"/"tooltip" ...] per form record.
#pragma once

#include <string>

#include "common/text.h"
#include "main/language/language_pack.h"

namespace qv::testing {

inline std::string dumpPack(const LanguagePack& pack) {
    std::string out;
    for (const auto& form : pack.forms()) {
        out += "[" + toUtf8(form.name) + "=\"" + toUtf8(form.caption) + "\"";
        for (const auto& control : form.controls) {
            out += " " + toUtf8(control.name) + "=\"" + toUtf8(control.caption) + "\"/\"" + toUtf8(control.toolTip) + "\"";
        }
        out += "]";
    }
    return out;
}

}  // namespace qv::testing
