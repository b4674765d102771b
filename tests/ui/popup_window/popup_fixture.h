// A shown pop-up window and helpers to convert twips to its screen's pixels
// and to send it mouse events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "common/twips_geometry.h"
#include "main/popup/window/image_button.h"
#include "main/popup/window/popup_window.h"
#include "main/popup/window/result_browser.h"

namespace qv::test {

// Each test gets a new PopupWindow, moved to 3000 by 4500 twips and then shown, so that geometry
// checks start from the same place. The unique pointer owns the window, and it is destroyed after
// each test.
class PopupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<PopupWindow>();
        window->moveTwips(3000, 4500);
        window->show();
        // Twips per pixel is read only after the window is exposed, because the ratio follows the
        // window's logical DPI.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        tpp = window->twipsPerPixel();
    }

    // Converts twips to pixels on each axis with the fixture's ratio. At 96 DPI the ratio is 15,
    // so 3975 twips become 265 pixels.
    int px(double twips) const { return twipsToPixels(twips, tpp.x); }
    int py(double twips) const { return twipsToPixels(twips, tpp.y); }

    template <typename T = QWidget>
    T* child(const char* name) const {
        // Finds a descendant by object name. It gives null when no child of that name and type
        // exists.
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    ImageButton* button(const char* name) const { return child<ImageButton>(name); }

    // Sends a mouse event at a point of widget (pixels), buttons held after it.
    static void send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                     Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    static void press(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        send(w, QEvent::MouseButtonPress, at, b, b);
    }
    static void moveHeld(QWidget* w, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
        send(w, QEvent::MouseMove, at, Qt::NoButton, held);
    }
    static void release(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        // The event names the button that changes, and no buttons are held after the release.
        send(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
    }

    std::unique_ptr<PopupWindow> window;
    TwipsPerPixel tpp;
};

}  // namespace qv::test
