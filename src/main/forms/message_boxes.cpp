/*
 * Shows modal message boxes and Yes/No/Cancel questions through QMessageBox, kept on top and in
 * plain text. A MessageBoxes that does not override ask answers Cancel without showing anything.
 */
#include "main/forms/message_boxes.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace qv {

MessageBoxes::Answer MessageBoxes::ask(const Question&) { return Answer::Cancel; }

void QtMessageBoxes::show(Icon icon, const QString& title, const QString& text) {
    // Any icon other than Critical or Warning is shown as Information.
    QMessageBox box(icon == Icon::Critical  ? QMessageBox::Critical
                    : icon == Icon::Warning ? QMessageBox::Warning
                                            : QMessageBox::Information,
                    title, text, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Messages name files and dictionaries that strangers named: never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

MessageBoxes::Answer QtMessageBoxes::ask(const Question& question) {
    QMessageBox box(QMessageBox::Question, question.title, question.text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setTextFormat(Qt::PlainText);
    // The three standard buttons keep their roles and results; only their captions come from the
    // question.
    box.button(QMessageBox::Yes)->setText(question.yes);
    box.button(QMessageBox::No)->setText(question.no);
    box.button(QMessageBox::Cancel)->setText(question.cancel);
    box.setDefaultButton(QMessageBox::Yes);
    // Esc or the window's close button yields Cancel. Any result other than Yes or No also falls
    // to Cancel below.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return Answer::Cancel;
    }
}

}  // namespace qv
