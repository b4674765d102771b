// Message boxes of the main program, behind a small interface so that tests
// can record them.
#pragma once

#include <QString>

namespace qv {

class MessageBoxes {
public:
    enum class Icon { Information, Warning, Critical };
    enum class Answer { Yes, No, Cancel };
    // A Yes/No/Cancel question; the button captions come from the language pack.
    struct Question {
        QString title;
        QString text;
        QString yes;
        QString no;
        QString cancel;
    };

    virtual ~MessageBoxes() = default;
    virtual void show(Icon icon, const QString& title, const QString& text) = 0;
    // Asks and waits for the answer. Where no question can be put, the
    // answer is Cancel, which leaves everything as the user had it.
    virtual Answer ask(const Question& question);
};

// Modal QMessageBox with an OK button, or with Yes, No and Cancel. The boxes
// stay on top: the dialogs they belong to do.
class QtMessageBoxes : public MessageBoxes {
public:
    void show(Icon icon, const QString& title, const QString& text) override;
    Answer ask(const Question& question) override;
};

}  // namespace qv
