// Message boxes of the main program, behind a small interface so that tests
// can record them.
#pragma once

#include <QString>

namespace qv {

class MessageBoxes {
public:
    enum class Icon { Information, Warning, Critical };
    virtual ~MessageBoxes() = default;
    virtual void show(Icon icon, const QString& title, const QString& text) = 0;
};

// Modal QMessageBox with an OK button.
class QtMessageBoxes : public MessageBoxes {
public:
    void show(Icon icon, const QString& title, const QString& text) override;
};

}  // namespace qv
