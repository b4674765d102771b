// The word at a screen point inside one of the program's own windows (the
// pop-up's result view and search box, the dialogs' labels), read from the
// widgets themselves: the capture engine would read our own windows through
// the accessibility bus or the screen, and misread them.
#pragma once

#include <QPoint>
#include <QString>
#include <optional>

namespace qv {

// nullopt when the point lies on no window of this program; an empty text
// when it lies on one but on no word.
std::optional<QString> ownWindowWordAt(const QPoint& global);

}  // namespace qv
