/*
 * Connects language packs to Qt forms. QtFormTarget adapts a QObject form to LanguageFormTarget:
 * it finds each control by object name among the form's descendants and sets whichever property
 * that control's Qt type supports. SetLanguageInForm wraps the form in this adapter for one
 * ApplyLanguagePack call, so the adapter only needs to hold a reference. qtLanguagePackHooks
 * supplies the message box and the event processing that EnumLanguagePacks calls through its
 * hooks.
 */
#include "main/language/qt/set_language_in_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTextDocument>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include "main/language/apply_language_pack.h"

namespace qv {

namespace {

QString toQString(const std::u16string& text) { return QString::fromStdU16String(text); }

// The record position arrives unchanged as the Qt index, so record 1 sets index 1, which is Qt's
// second tab. An index outside the tab count, or a control that is neither a tab widget nor a tab
// bar, is ignored.
void setTabText(QObject* control, int index, const QString& text) {
    if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        if (index >= 0 && index < tabs->count()) tabs->setTabText(index, text);
    } else if (auto* bar = qobject_cast<QTabBar*>(control)) {
        if (index >= 0 && index < bar->count()) bar->setTabText(index, text);
    }
}

// A tool tip that Qt would take for markup is shown escaped, as the text it is.
QString plainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    // The escaped text shows literally, so "<b>x</b>" appears as those characters and not in bold.
    // pre-wrap keeps its spaces and line breaks as written.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

class QtFormTarget final : public LanguageFormTarget {
public:
    explicit QtFormTarget(QObject& form) : form_(form) {}

    std::u16string formName() const override { return form_.objectName().toStdU16String(); }

    void setFormCaption(const std::u16string& caption) override {
        if (auto* widget = qobject_cast<QWidget*>(&form_)) widget->setWindowTitle(toQString(caption));
    }

    void setControlCaption(const std::u16string& name, const std::u16string& caption) override {
        QObject* control = find(name);
        const QString text = toQString(caption);
        // The casts are tried in this order, so a control matching several types gets only the
        // first matching setter. A null control from find matches none of them.
        if (auto* action = qobject_cast<QAction*>(control)) {
            action->setText(text);
        } else if (auto* menu = qobject_cast<QMenu*>(control)) {
            menu->setTitle(text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            // An image button (icon, no text) has no caption to replace.
            if (!(button->text().isEmpty() && !button->icon().isNull())) button->setText(text);
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            // A picture label has no caption; setText would drop its picture.
            // Pack texts are plain: markup in a pack (a file anyone may write)
            // would otherwise load the pictures it names.
            if (label->pixmap().isNull() && label->movie() == nullptr) {
                // The format is fixed before the text is set, so the new text is never parsed as
                // markup.
                label->setTextFormat(Qt::PlainText);
                label->setText(text);
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            group->setTitle(text);
        }
    }

    void setControlToolTip(const std::u16string& name, const std::u16string& toolTip) override {
        QObject* control = find(name);
        // The text is escaped before the lookup, so an action and a widget receive the same tip.
        // An empty tip clears the existing one.
        const QString text = plainToolTip(toQString(toolTip));
        if (auto* action = qobject_cast<QAction*>(control)) {
            action->setToolTip(text);
        } else if (auto* widget = qobject_cast<QWidget*>(control)) {
            widget->setToolTip(text);
        }
    }

    void setControlTabCaption(const std::u16string& name, std::int16_t tab, const std::u16string& caption) override {
        // The int16_t record position widens to int for the index check in setTabText.
        setTabText(find(name), tab, toQString(caption));
    }

private:
    QObject* find(const std::u16string& name) const {
        if (name.empty()) return nullptr;  // findChild would take any child for an empty name
        return form_.findChild<QObject*>(toQString(name));
    }

    QObject& form_;
};

}  // namespace

void SetLanguageInForm(const LanguagePack& pack, QObject& form) noexcept {
    QtFormTarget target(form);
    // The target lives on the stack only for this call. ApplyLanguagePack is noexcept and catches
    // each step's exceptions.
    ApplyLanguagePack(pack, target);
}

LanguagePackHooks qtLanguagePackHooks() {
    LanguagePackHooks hooks;
    hooks.showCriticalMessage = [](const std::u16string& text) {
        QMessageBox::critical(nullptr, QStringLiteral("Quorvane"), QString::fromStdU16String(text));
    };
    // Handles the events already queued and returns; it does not wait for new ones.
    hooks.processPendingEvents = [] { QCoreApplication::processEvents(); };
    return hooks;
}

}  // namespace qv
