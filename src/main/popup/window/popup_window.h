// The pop-up window frmMain: frameless and above other windows, with its own
// title band (dragging it moves the window), three-dimensional border lines,
// image buttons, search box and result view. Its geometry is kept in twips
// and laid out by the twips rules on every size change; the borders resize
// the window with the left button, announced by the pointer shape.
#pragma once

#include <QLine>
#include <QPoint>
#include <QWidget>
#include <array>

#include "main/popup/layout/border_drag.h"
#include "main/popup/layout/popup_layout.h"

class QLabel;
class QLineEdit;

namespace qv {

class ImageButton;
class ResultBrowser;

class PopupWindow : public QWidget {
    Q_OBJECT

public:
    explicit PopupWindow(QWidget* parent = nullptr);

    // Twips per pixel of the window's screen (1440 / logical DPI).
    TwipsPerPixel twipsPerPixel() const;
    double twipsPerPixelX() const { return twipsPerPixel().x; }
    double twipsPerPixelY() const { return twipsPerPixel().y; }

    // The window's rectangle on the screen in twips.
    int leftTwips() const;
    int topTwips() const;
    int widthTwips() const { return widthTwips_; }
    int heightTwips() const { return heightTwips_; }
    TwipsRect geometryTwips() const;
    // Resizing runs the layout at once, shown or not.
    void setSizeTwips(int width, int height);
    void moveTwips(int left, int top);
    void setGeometryTwips(const TwipsRect& rect);

    // True from a drag of the title band until the pointer next moves over
    // the band without the left button.
    bool moveInProgress() const { return moveInProgress_; }
    // The borders grabbed by the last press on the window surface.
    EdgeGrab edgeGrab() const { return edgeGrab_; }

    // The text of one of the hidden text-holder labels (lblNoResult,
    // lblPrint, ...); empty for an unknown name.
    QString caption(const char* labelName) const;

    ResultBrowser* browser() const { return browser_; }
    QLineEdit* searchBox() const { return search_; }

    // The current layout in twips and a border line's end points as drawn.
    const PopupLayout& layoutTwips() const { return layout_; }
    TwipsLine borderLine(PopupLine line) const { return layout_[line]; }
    QLine borderLinePixels(PopupLine line) const;

signals:
    void exitClicked();
    void speakClicked();
    void searchRequested(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    QLabel* addHiddenLabel(const char* name, int leftTwips, int topTwips);
    void runLayout();
    // Brings the twips size in line with a pixel size set from outside.
    void adoptPixelSize();
    QRect toPixels(const TwipsRect& rect) const;
    bool titleBandEvent(QEvent* event);
    static bool isResizeKey(QEvent* event);

    int widthTwips_ = 0;
    int heightTwips_ = 0;
    PopupLayout layout_;
    EdgeGrab edgeGrab_;
    bool moveInProgress_ = false;

    // Title-band drag: where it started, and whether the window system moves
    // the window or we follow the pointer ourselves.
    QPoint titlePressGlobal_;
    QPoint titlePressWindowPos_;
    bool titlePressSeen_ = false;
    bool titleMoveAsked_ = false;
    bool titleMoveBySelf_ = false;

    std::array<QWidget*, kPopupElementCount> elements_{};
    QLabel* title_ = nullptr;
    QLineEdit* search_ = nullptr;
    ResultBrowser* browser_ = nullptr;
};

}  // namespace qv
