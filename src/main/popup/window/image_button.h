// A flat button made of two pictures: the released one, and the pressed one
// shown while any mouse button is held on it. A left press released inside
// the button is a click; released outside, it is not.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace qv {

class ImageButton : public QWidget {
    Q_OBJECT

public:
    explicit ImageButton(QWidget* parent = nullptr);

    void setPictures(const QPixmap& released, const QPixmap& pressed);
    const QPixmap& releasedPicture() const { return released_; }
    const QPixmap& pressedPicture() const { return pressed_; }
    // The picture shown now.
    const QPixmap& currentPicture() const { return showsPressed_ ? pressed_ : released_; }
    bool showsPressedPicture() const { return showsPressed_; }

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPressed(bool pressed);

    QPixmap released_;
    QPixmap pressed_;
    bool showsPressed_ = false;
    bool leftPressedHere_ = false;
};

}  // namespace qv
