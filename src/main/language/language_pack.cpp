#include "main/language/language_pack.h"

#include <utility>

#include "common/codepage.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "main/language/lpk_field_reader.h"

namespace qv {

namespace {

bool startsWith(std::u16string_view s, std::u16string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool endsWith(std::u16string_view s, std::u16string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The text that starts two characters after the first "=" (the character
// right after "=" is taken as the opening quote). Without "=", the text from
// the field's second character, as the position arithmetic has always given.
std::u16string afterEqualsAndQuote(std::u16string_view field) {
    const std::size_t eq = field.find(u'=');
    const std::size_t start = eq == std::u16string_view::npos ? 1 : eq + 2;
    return start < field.size() ? std::u16string(field.substr(start)) : std::u16string();
}

// The quoted value of a control caption or tooltip field: values that the
// field reader split at commas are joined again with ", " until the closing
// quote, which is dropped.
std::u16string quotedValue(std::u16string_view field, LpkFieldReader& reader) {
    std::u16string value = afterEqualsAndQuote(field);
    while (!endsWith(value, u"\"")) {
        value += u", ";
        value += reader.next();  // raises 62 at the end of the file
    }
    value.pop_back();
    return value;
}

std::u16string decodePackText(const std::string& bytes) {
    std::string_view view(bytes);
    if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
    if (auto utf8 = fromUtf8Strict(view)) return std::move(*utf8);
    return CodePage::active().widen(view);
}

}  // namespace

void LanguagePack::LoadLanguagePack(const std::u16string& file) {
    // A fresh model first, so a pack that fails to open leaves no stale records.
    forms_.clear();
    LoadLanguagePackText(decodePackText(readAllBytes(toUtf8(file), limits::kLanguagePack)));
}

void LanguagePack::LoadLanguagePackText(std::u16string text) {
    forms_.clear();
    bool sectionOpen = false;
    LpkFieldReader reader(std::move(text));

    while (true) {
        const std::u16string field = reader.next();  // an empty pack raises 62 here

        if (field.empty() || field.front() == u';') {
            // comment
        } else if (startsWith(field, u"[") && endsWith(field, u".End]")) {
            sectionOpen = false;
        } else if (startsWith(field, u"[") && endsWith(field, u"]")) {
            if (formCount() >= kMaxRecords) raise(err::Overflow);
            LanguageFormRecord form;
            form.name = field.substr(1, field.size() - 2);
            forms_.push_back(std::move(form));
            sectionOpen = true;
        } else if (startsWith(field, u"Caption")) {
            // Applies to the latest section whether or not it is still open.
            if (forms_.empty()) raise(err::SubscriptOutOfRange);
            std::u16string caption = afterEqualsAndQuote(field);
            if (!caption.empty()) caption.pop_back();  // the closing quote
            forms_.back().caption = std::move(caption);
        } else if (sectionOpen && field.find(u".Caption") != std::u16string::npos) {
            auto& controls = forms_.back().controls;
            if (controls.size() >= static_cast<std::size_t>(kMaxRecords)) raise(err::Overflow);
            LanguageControlRecord control;
            control.name = field.substr(0, field.find(u".Caption"));
            control.caption = quotedValue(field, reader);
            controls.push_back(std::move(control));
        } else if (sectionOpen && field.find(u".ToolTip") != std::u16string::npos) {
            auto& controls = forms_.back().controls;
            if (controls.empty()) raise(err::SubscriptOutOfRange);
            // The tooltip goes to the latest control record, which takes the
            // name written on this field.
            controls.back().name = field.substr(0, field.find(u".ToolTip"));
            controls.back().toolTip = quotedValue(field, reader);
        }
        // anything else is ignored

        if (reader.atEnd()) return;
    }
}

const LanguageFormRecord* LanguagePack::recordForForm(std::u16string_view formName) const {
    static const LanguageFormRecord kEmptyRecord;
    if (forms_.empty()) return nullptr;
    for (const auto& form : forms_) {
        if (form.name == formName) return &form;
    }
    return &kEmptyRecord;
}

}  // namespace qv
