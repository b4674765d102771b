/*
 * Reads the text under a screen point from this program's widgets. It takes the widget under the
 * point and walks up its parents to the first text edit, line edit, label or button. A text edit
 * gives the single word under the point. The other kinds give their whole trimmed text.
 */
#include "main/popup/window/own_window_word.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

namespace qv {

namespace {

// Apostrophes and hyphens belong to the word, so "don't" and "well-known" stay whole.
bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('\'') || c == QLatin1Char('-'); }

// The word of text around index (letters, digits, inner apostrophes and hyphens).
QString wordAround(const QString& text, int index) {
    // A point on a space, on punctuation or past the text gives an empty word.
    if (index < 0 || index >= text.size() || !isWordCharacter(text[index])) return {};
    int start = index, end = index + 1;
    while (start > 0 && isWordCharacter(text[start - 1])) --start;
    while (end < text.size() && isWordCharacter(text[end])) ++end;
    QString word = text.mid(start, end - start);
    while (!word.isEmpty() && !word.front().isLetterOrNumber()) word.remove(0, 1);
    while (!word.isEmpty() && !word.back().isLetterOrNumber()) word.chop(1);
    return word;
}

QString wordInTextEdit(QTextEdit* edit, const QPoint& global) {
    const QPoint local = edit->viewport()->mapFromGlobal(global);
    const QTextCursor cursor = edit->cursorForPosition(local);
    // The cursor lands between characters: take the character the point is on.
    const QRect caret = edit->cursorRect(cursor);
    const QTextBlock block = cursor.block();
    int index = cursor.positionInBlock();
    // The cursor snaps to the nearest boundary. A click on the right half of 'b' in "ab" gives
    // position 2 with the caret right of the point, so index 1 ('b') is used.
    if (local.x() < caret.x() && index > 0) --index;
    return wordAround(block.text(), index);
}

}  // namespace

std::optional<QString> ownWindowWordAt(const QPoint& global) {
    // widgetAt finds only this application's widgets, so a null result means the point lies on
    // another program or on the desktop.
    QWidget* widget = QApplication::widgetAt(global);
    if (!widget) return std::nullopt;
    // The first matching ancestor decides, and within one widget the checks run in the order
    // written.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* edit = qobject_cast<QTextEdit*>(w)) return wordInTextEdit(edit, global);
        if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text().trimmed();
        if (auto* label = qobject_cast<QLabel*>(w)) return label->text().trimmed();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text().remove(QLatin1Char('&')).trimmed();
    }
    // The point lies on one of this program's widgets but on none of these kinds, which counts as
    // a window with no word.
    return QString();
}

}  // namespace qv
