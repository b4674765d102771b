#include "main/popup/window/image_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace qv {

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) {
    // Moves and presses over the button are its own; the window's border
    // and pointer-shape handling must not see them.
    setAttribute(Qt::WA_NoMousePropagation);
}

void ImageButton::setPictures(const QPixmap& released, const QPixmap& pressed) {
    released_ = released;
    pressed_ = pressed;
    update();
}

QSize ImageButton::sizeHint() const { return released_.isNull() ? QSize(16, 16) : released_.deviceIndependentSize().toSize(); }

void ImageButton::paintEvent(QPaintEvent*) {
    const QPixmap& picture = currentPicture();
    if (picture.isNull()) return;
    QPainter(this).drawPixmap(0, 0, picture);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftPressedHere_ = true;
    showPressed(true);
    event->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    showPressed(false);
    event->accept();
    const bool click = event->button() == Qt::LeftButton && leftPressedHere_ && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) leftPressedHere_ = false;
    if (click) emit clicked();  // last: a receiver may hide or delete the window
}

void ImageButton::showPressed(bool pressed) {
    if (showsPressed_ == pressed) return;
    showsPressed_ = pressed;
    update();
}

}  // namespace qv
