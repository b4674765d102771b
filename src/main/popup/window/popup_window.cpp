/*
 * Builds the pop-up's child widgets and keeps its size in twips, the unit the layout rules work
 * in, converting to pixels through the screen's logical DPI at each step. Every size change, from
 * setSizeTwips, setGeometryTwips or a resize from outside, ends in runLayout, which recomputes the
 * layout in twips and places each element widget from it. paintEvent draws the border lines from
 * that same layout. Presses and moves on the window surface go through the border-drag rules to
 * resize the window and pick the pointer shape. An event filter makes the title label move the
 * window and makes the search box swallow the resize key.
 */
#include "main/popup/window/popup_window.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>

#include "main/popup/window/button_pictures.h"
#include "main/popup/window/image_button.h"
#include "main/popup/window/result_browser.h"

namespace qv {

namespace {

// Twips in an inch; divided by the logical DPI it gives twips per pixel, for example 1440 / 96 =
// 15.
constexpr double kTwipsPerInch = 1440.0;
const QColor kBackground(0xD8, 0xD3, 0xC0);

// Maps the border-drag rules' pointer shape to a Qt cursor; Arrow, and any value the switch does
// not name, falls through to the arrow.
Qt::CursorShape cursorFor(PointerShape shape) {
    switch (shape) {
        case PointerShape::SizeHorizontal: return Qt::SizeHorCursor;
        case PointerShape::SizeVertical: return Qt::SizeVerCursor;
        case PointerShape::SizeTopLeftBottomRight: return Qt::SizeFDiagCursor;
        case PointerShape::SizeTopRightBottomLeft: return Qt::SizeBDiagCursor;
        case PointerShape::Arrow: break;
    }
    return Qt::ArrowCursor;
}

// Rounds to the nearest twip: a window at x = 7 with 15 twips per pixel lies at 105 twips.
int pixelsToTwips(double pixels, double twipsPerPixel) {
    return static_cast<int>(std::lround(pixels * twipsPerPixel));
}

QFont tahomaBold(double points) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// Sets the Qt object name and hands the widget back, so creation and naming fit in one expression;
// caption() finds labels by these names.
template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

PopupWindow::PopupWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("quorvane_main_window"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);
    setMouseTracking(true);  // the pointer shape follows the borders without a button held

    // The design layout must exist before createControls fills elements_ and setSizeTwips calls
    // runLayout, because runLayout reads both.
    layout_ = designPopupLayout();
    createControls();
    setSizeTwips(kPopupInitialWidth, kPopupInitialHeight);
}

void PopupWindow::createControls() {
    // Creation order is stacking order: the product name lies on the title band.
    title_ = named(new QLabel(this), "lblTitle");
    title_->setFont(tahomaBold(9));
    title_->setMouseTracking(true);
    // The filter routes the label's mouse events to titleBandEvent; mouse tracking lets moves
    // without a button reach it too, so that moveInProgress_ can be cleared.
    title_->installEventFilter(this);

    auto* product = named(new QLabel(QStringLiteral("Quorvane"), this), "lblProductName");
    product->setFont(tahomaBold(8.25));
    // Pressing on the name drags the title band beneath it.
    product->setAttribute(Qt::WA_TransparentForMouseEvents);

    search_ = named(new QLineEdit(this), "txtSearch");
    // The filter catches the resize key before the line edit sees it (see isResizeKey).
    search_->installEventFilter(this);
    connect(search_, &QLineEdit::returnPressed, this, [this] { emit searchRequested(search_->text()); });

    // Picture stores: hidden, holding each button's released and pressed picture.
    struct Store {
        const char* normal;
        const char* down;
        QPixmap normalPicture;
        QPixmap downPicture;
    };
    const Store stores[] = {
        {"ImgVoiceNormal", "ImgVoiceDown", voicePicture(false), voicePicture(true)},
        {"ImgMinimizeNormal", "ImgMinimizeDown", minimizePicture(false), minimizePicture(true)},
        {"ImgExitNormal", "ImgExitDown", exitPicture(false), exitPicture(true)},
    };
    // Indexed 2 * store + state: store 0 is voice, 1 minimize, 2 exit; state 0 is released, 1
    // pressed. The pressed exit picture, for example, is storeLabels[5].
    std::array<QLabel*, 6> storeLabels{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 2; ++j) {
            auto* label = named(new QLabel(this), j == 0 ? stores[i].normal : stores[i].down);
            label->setPixmap(j == 0 ? stores[i].normalPicture : stores[i].downPicture);
            // Sized to its own picture at the origin; the label stays hidden and serves as the
            // store the buttons take their pictures from.
            label->setGeometry(QRect(QPoint(0, 0), label->pixmap().size()));
            label->hide();
            storeLabels[2 * i + j] = label;
        }
    }
    auto makeButton = [&](const char* name, std::size_t store) {
        auto* button = named(new ImageButton(this), name);
        button->setPictures(storeLabels[2 * store]->pixmap(), storeLabels[2 * store + 1]->pixmap());
        return button;
    };
    ImageButton* voice = makeButton("imgVoice", 0);
    ImageButton* minimize = makeButton("ImgMinimize", 1);
    ImageButton* exit = makeButton("ImgExit", 2);
    voice->setCursor(Qt::PointingHandCursor);
    minimize->setToolTip(QStringLiteral(" Minimize "));
    exit->setToolTip(QStringLiteral(" Hide "));
    connect(voice, &ImageButton::clicked, this, &PopupWindow::speakClicked);
    // Minimize acts on the window directly; voice and exit only emit this window's signals for the
    // owner to handle.
    connect(minimize, &ImageButton::clicked, this, &QWidget::showMinimized);
    connect(exit, &ImageButton::clicked, this, &PopupWindow::exitClicked);

    browser_ = named(new ResultBrowser(this), "Browser");

    // Filled in PopupElement order, because runLayout places elements_[i] at layout_.elements[i];
    // every slot must be set before the first runLayout, which calls setGeometry on each.
    elements_[static_cast<std::size_t>(PopupElement::Title)] = title_;
    elements_[static_cast<std::size_t>(PopupElement::ProductName)] = product;
    elements_[static_cast<std::size_t>(PopupElement::Search)] = search_;
    elements_[static_cast<std::size_t>(PopupElement::Voice)] = voice;
    elements_[static_cast<std::size_t>(PopupElement::Minimize)] = minimize;
    elements_[static_cast<std::size_t>(PopupElement::Exit)] = exit;
    elements_[static_cast<std::size_t>(PopupElement::Browser)] = browser_;

    // Buttons that nothing ever shows.
    auto* google = named(new ImageButton(this), "ImgGoogle");
    google->setPictures(gearPicture(), gearPicture());
    google->hide();
    auto* menu = named(new ImageButton(this), "ImgMenu");
    menu->setPictures(menuPicture(), menuPicture());
    menu->hide();

    // Text holders for other parts of the program; a language pack fills them.
    int row = 0;
    // Two columns of holders, at left 1680 and 5160 twips, starting 3360 twips down and 240 twips
    // apart: lblAbout, the third in its column, sits at top 3360 + 480 = 3840.
    for (const char* name : {"lblNoResult", "lblNoPhrasalFound", "lblAbout", "lblEnable", "lblPhrasal"}) {
        addHiddenLabel(name, 1680, 3360 + 240 * row++);
    }
    row = 0;
    for (const char* name : {"lblDisable", "lblGlossary", "lblOptions", "lblPrint", "lblSave"}) {
        addHiddenLabel(name, 5160, 3360 + 240 * row++);
    }
    // The line shown while the glossaries load; English until a pack says otherwise.
    addHiddenLabel("lblLoading", 1680, 3360 + 240 * 5)->setText(QStringLiteral("Loading glossaries\u2026"));
}

// Places a hidden label 1800 by 195 twips at the given corner, converted at the DPI of that
// moment; runLayout never moves it, because it is not in elements_.
QLabel* PopupWindow::addHiddenLabel(const char* name, int leftTwips, int topTwips) {
    auto* label = named(new QLabel(this), name);
    const TwipsPerPixel p = twipsPerPixel();
    label->setGeometry(twipsToPixels(leftTwips, p.x), twipsToPixels(topTwips, p.y), twipsToPixels(1800, p.x),
                       twipsToPixels(195, p.y));
    label->hide();
    return label;
}

TwipsPerPixel PopupWindow::twipsPerPixel() const {
    // Both values come from the widget's logical DPI: 15 at 96 DPI and 10 at 144 DPI.
    return {kTwipsPerInch / logicalDpiX(), kTwipsPerInch / logicalDpiY()};
}

// The position is read back from pixels on each call; only width and height are stored in twips.
int PopupWindow::leftTwips() const { return pixelsToTwips(x(), twipsPerPixelX()); }
int PopupWindow::topTwips() const { return pixelsToTwips(y(), twipsPerPixelY()); }

TwipsRect PopupWindow::geometryTwips() const { return {leftTwips(), topTwips(), widthTwips_, heightTwips_}; }

// Stored before resize(), so that a resizeEvent it causes finds the twips already matching and
// keeps them; runLayout runs here as well, so the layout is current even when no resize event
// arrives yet, as for a hidden window.
void PopupWindow::setSizeTwips(int width, int height) {
    widthTwips_ = width;
    heightTwips_ = height;
    const TwipsPerPixel p = twipsPerPixel();
    resize(twipsToPixels(width, p.x), twipsToPixels(height, p.y));
    runLayout();
}

// Only moves the window: size and layout stay as they are, and leftTwips and topTwips read the
// position back from pixels.
void PopupWindow::moveTwips(int left, int top) {
    const TwipsPerPixel p = twipsPerPixel();
    move(twipsToPixels(left, p.x), twipsToPixels(top, p.y));
}

void PopupWindow::setGeometryTwips(const TwipsRect& rect) {
    widthTwips_ = rect.width;
    heightTwips_ = rect.height;
    setGeometry(toPixels(rect));
    runLayout();
}

QString PopupWindow::caption(const char* labelName) const {
    // Searches direct children only, by object name, so the hidden text holders from
    // createControls are found; a name that matches no QLabel child gives an empty string.
    const auto* label = findChild<QLabel*>(QString::fromLatin1(labelName), Qt::FindDirectChildrenOnly);
    return label ? label->text() : QString();
}

QRect PopupWindow::toPixels(const TwipsRect& r) const {
    const TwipsPerPixel p = twipsPerPixel();
    return {twipsToPixels(r.left, p.x), twipsToPixels(r.top, p.y), twipsToPixels(r.width, p.x),
            twipsToPixels(r.height, p.y)};
}

QLine PopupWindow::borderLinePixels(PopupLine line) const {
    const TwipsPerPixel p = twipsPerPixel();
    const TwipsLine& l = layout_[line];
    return {twipsToPixels(l.x1, p.x), twipsToPixels(l.y1, p.y), twipsToPixels(l.x2, p.x), twipsToPixels(l.y2, p.y)};
}

// Rewrites a twips dimension only when converting it to pixels no longer gives the current size. A
// size set in twips therefore survives its own rounding, while a size set in pixels from outside
// (300 pixels at 15 twips per pixel) becomes 4500 twips.
void PopupWindow::adoptPixelSize() {
    const TwipsPerPixel p = twipsPerPixel();
    if (twipsToPixels(widthTwips_, p.x) != width()) widthTwips_ = pixelsToTwips(width(), p.x);
    if (twipsToPixels(heightTwips_, p.y) != height()) heightTwips_ = pixelsToTwips(height(), p.y);
}

void PopupWindow::runLayout() {
    // Passes the previous layout along with the new size and keeps the result; each element is
    // then placed from its rectangle converted at the current DPI.
    layout_ = applyPopupLayout(layout_, widthTwips_, heightTwips_);
    for (std::size_t i = 0; i < kPopupElementCount; ++i) elements_[i]->setGeometry(toPixels(layout_.elements[i]));
    update();
}

// Runs after any resize, including one from the window system; adoptPixelSize comes first, so the
// layout uses the size actually shown.
void PopupWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    adoptPixelSize();
    runLayout();
}

// Draws each border line whose style is shown, in its colour, at pixel ends taken from the current
// layout; lines not shown are skipped.
void PopupWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (std::size_t i = 0; i < kPopupLineCount; ++i) {
        const auto line = static_cast<PopupLine>(i);
        const PopupLineStyle& style = popupLineStyle(line);
        if (!style.shown) continue;
        painter.setPen(QColor::fromRgb(style.rgb));
        painter.drawLine(borderLinePixels(line));
    }
}

void PopupWindow::mousePressEvent(QMouseEvent* event) {
    const TwipsPerPixel p = twipsPerPixel();
    // The press position is converted to twips before the grab test; the grab is kept for the
    // moves that follow until the next press.
    edgeGrab_ = edgeGrabAt(event->position().x() * p.x, event->position().y() * p.y, widthTwips_, heightTwips_, p);
    event->accept();
}

void PopupWindow::mouseMoveEvent(QMouseEvent* event) {
    const TwipsPerPixel p = twipsPerPixel();
    SurfacePointerMove move;
    move.x = event->position().x() * p.x;
    move.y = event->position().y() * p.y;
    // True only when the left button is the only button held; moveOnSurface decides what a drag
    // does with it.
    move.leftButtonAlone = event->buttons() == Qt::LeftButton;
    move.windowVisible = isVisible();
    move.grab = edgeGrab_;
    move.window = geometryTwips();
    const SurfacePointerResult result = moveOnSurface(move, p);
    // Only a changed rectangle is applied, so a move that merely updates the pointer shape does
    // not rerun the layout.
    if (result.window != move.window) setGeometryTwips(result.window);
    setCursor(cursorFor(result.shape));
    event->accept();
}

bool PopupWindow::eventFilter(QObject* watched, QEvent* event) {
    // Each filter swallows only its own widget's events; everything else goes on to the watched
    // widget.
    if (watched == title_ && titleBandEvent(event)) return true;
    if (watched == search_ && isResizeKey(event)) return true;  // resizes the pop-up, never edits the word
    return QWidget::eventFilter(watched, event);
}

// Ctrl + keypad plus or minus: the key that resizes the pop-up.
bool PopupWindow::isResizeKey(QEvent* event) {
    // Both press and release are caught, so the line edit sees neither half of the key.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    // Only the keypad keys count, together with Ctrl; Ctrl with the main-row plus and minus still
    // reaches the line edit.
    return (mods & Qt::ControlModifier) && (mods & Qt::KeypadModifier) &&
           (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus);
}

// The title band moves the window: the window system's own interactive move
// when it offers one, else the window follows the pointer until release.
bool PopupWindow::titleBandEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // A double click is handled like a press, so it starts a drag and never reaches the label.
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            titlePressGlobal_ = mouse->globalPosition().toPoint();
            titlePressWindowPos_ = pos();
            titlePressSeen_ = true;
            titleMoveAsked_ = false;
            titleMoveBySelf_ = false;
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The arrow replaces any resize shape the window surface may have set.
            setCursor(Qt::ArrowCursor);
            // A move without the left button alone ends the drag; mouse tracking delivers such
            // moves to the label.
            if (mouse->buttons() != Qt::LeftButton) {
                moveInProgress_ = false;
                return true;
            }
            moveInProgress_ = true;
            if (!titlePressSeen_) {  // the button went down elsewhere: start from here
                titlePressGlobal_ = mouse->globalPosition().toPoint();
                titlePressWindowPos_ = pos();
                titlePressSeen_ = true;
            }
            if (!titleMoveAsked_) {
                titleMoveAsked_ = true;
                QWindow* window = windowHandle();
                // startSystemMove is asked once per drag; when it returns false, or there is no
                // native window, the window is moved by hand on each move.
                titleMoveBySelf_ = window == nullptr || !window->startSystemMove();
            }
            // Keeps the offset from the press: pressed at global (500, 300) with the window at
            // (400, 280), a move to (520, 310) puts the window at (420, 290).
            if (titleMoveBySelf_) move(titlePressWindowPos_ + mouse->globalPosition().toPoint() - titlePressGlobal_);
            return true;
        }
        case QEvent::MouseButtonRelease:
            // Clearing these flags means the next drag asks for a system move again.
            titlePressSeen_ = false;
            titleMoveAsked_ = false;
            titleMoveBySelf_ = false;
            return true;
        default:
            return false;
    }
}

}  // namespace qv
