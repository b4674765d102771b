#include "main/language/apply_language_pack.h"

#include "common/error_report.h"

namespace qv {

namespace {

template <typename Step>
void skipOnError(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
        // A step that fails is skipped; the next one runs.
        logException("applying the language pack", std::current_exception());
    }
}

}  // namespace

void ApplyLanguagePack(const LanguagePack& pack, LanguageFormTarget& form) noexcept {
    const LanguageFormRecord* record = nullptr;
    skipOnError([&] { record = pack.recordForForm(form.formName()); });
    if (record == nullptr) return;

    skipOnError([&] { form.setFormCaption(record->caption); });
    std::int16_t j = 0;
    for (const auto& control : record->controls) {
        ++j;  // at most LanguagePack::kMaxRecords records, so no overflow
        skipOnError([&] { form.setControlCaption(control.name, control.caption); });
        skipOnError([&] { form.setControlToolTip(control.name, control.toolTip); });
        // The record's position in its section is the tab index, as always.
        skipOnError([&] { form.setControlTabCaption(control.name, j, control.caption); });
    }
}

}  // namespace qv
