// A language pack held in memory: per form, its caption and the captions and
// tooltips of its controls, keyed by the form's and the controls' names. One
// instance lives for the whole run; it is reloaded whenever the interface
// language changes and applied to each form (see apply_language_pack.h and,
// for Qt forms, qt/set_language_in_form.h).
#pragma once

#include <functional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct LanguageControlRecord {
    std::u16string name;
    std::u16string caption;
    std::u16string toolTip;  // empty when the pack gave none
};

struct LanguageFormRecord {
    std::u16string name;
    std::u16string caption;
    std::vector<LanguageControlRecord> controls;  // in pack order; record j is controls[j - 1]
};

// What EnumLanguagePacks needs of the user interface. Both may be left empty.
struct LanguagePackHooks {
    std::function<void(const std::u16string& text)> showCriticalMessage;
    std::function<void()> processPendingEvents;
};

class LanguagePack {
public:
    // At most this many sections per pack and control records per section;
    // one more raises 6 "Overflow".
    static constexpr int kMaxRecords = 32767;

    LanguagePack() = default;
    explicit LanguagePack(LanguagePackHooks hooks) : hooks_(std::move(hooks)) {}

    void setHooks(LanguagePackHooks hooks) { hooks_ = std::move(hooks); }

    // Reads the pack file into the model, replacing the previous pack. The
    // file is UTF-8, or the active code page when it is not valid UTF-8.
    // Raises 53 for a missing file, 62 "Input past end of file" for an empty
    // file or one that ends inside a quoted value, 9 "Subscript out of range"
    // for a form caption before the first section or a tooltip before the
    // section's first caption, 6 "Overflow" for too many records. Records
    // read before an error stay in the model.
    void LoadLanguagePack(const std::u16string& file);

    // The same as LoadLanguagePack for pack text already in memory.
    void LoadLanguagePackText(std::u16string text);

    // The names of the normal files in folder matching pattern (wildcards "*"
    // and "?", letter case ignored), joined by "|", in name order. A folder
    // without a trailing "/" gets one, in the caller's variable too. A missing
    // folder shows "<folder> doesn't exist." through the hooks and gives "".
    std::u16string EnumLanguagePacks(std::u16string& folder, const std::u16string& pattern);

    // The pack's older operation names.
    void CarregaPacotedeLinguagem(const std::u16string& file) { LoadLanguagePack(file); }
    std::u16string EnumeraPacotesdeLinguagem(std::u16string& folder, const std::u16string& pattern) {
        return EnumLanguagePacks(folder, pattern);
    }

    // The form records 1 to the form count, in pack order.
    const std::vector<LanguageFormRecord>& forms() const { return forms_; }
    int formCount() const { return static_cast<int>(forms_.size()); }

    // The record that applies to a form of this name: the first section with
    // exactly that name, else an empty record (with no caption and no
    // controls) once the pack has any section; nullptr when it has none.
    const LanguageFormRecord* recordForForm(std::u16string_view formName) const;

private:
    std::vector<LanguageFormRecord> forms_;
    LanguagePackHooks hooks_;
};

// The class's name as the rest of the program knows it.
using clsLanguagePack = LanguagePack;

}  // namespace qv
