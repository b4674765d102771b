/*
 * Implements QtDesktop on Qt's global cursor position and primary screen. With no primary screen,
 * an empty ScreenSize is returned. Setting another window's title always raises InvalidCall.
 */
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "common/error.h"
#include "main/platform/basic/basic_platform.h"

namespace qv {

ScreenPoint QtDesktop::pointerPosition() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

ScreenSize QtDesktop::primaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QSize size = screen->size();
    return {size.width(), size.height()};
}

void QtDesktop::setWindowTitle(WindowId, const std::u16string&) {
    raise(err::InvalidCall, u"Window titles of other programs can only be set in an X11 session.");
}

}  // namespace qv
