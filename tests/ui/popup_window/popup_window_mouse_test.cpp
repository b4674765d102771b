/*
 * Drives a shown pop-up window with synthetic mouse events to check border resizing, pointer
 * shapes, moving by the title band and the picture buttons. Every drag is one press, one held move
 * and one release, sent straight to a widget, so each resize or move is judged from a single step.
 * Positions come from the fixture's twips-to-pixel helpers, so the cases hold at any DPI. Border
 * presses land 3 or 5 pixels inside an edge, within the zones that the pointer-shape test maps.
 */
#include <QSignalSpy>

#include "popup_fixture.h"

namespace qv::test {
namespace {

// Adds a one-step drag on the window surface and the window's current pixel size, which the border
// cases measure from.
class PopupMouseTest : public PopupFixture {
protected:
    // Presses the left button at `from` on the window surface and drags it to `to`.
    void dragSurface(QPoint from, QPoint to, Qt::MouseButtons held = Qt::LeftButton) {
        press(window.get(), from);
        moveHeld(window.get(), to, held);
        release(window.get(), to);
    }
    int w() const { return window->width(); }
    int h() const { return window->height(); }
};

// One border drag. toTwips is where the pointer ends, in window-local twips. expectedTwips is the
// size the window takes, which need not equal the pointer's position.
struct SurfaceDrag {
    const char* what;
    bool fromRight;  // else from the bottom border
    double toTwips;  // pointer position across (right) or down (bottom)
    int expectedTwips;
};

class BorderDragOnWindow : public PopupMouseTest, public ::testing::WithParamInterface<SurfaceDrag> {};

// Pressing 3 pixels inside the right or bottom edge grabs that border. The four cases pin the
// sizes that result: right to 3000 gives 3960 and right to 9000 gives 10000; bottom to 7000 gives
// 6500 and bottom to 2000 gives 2885.
TEST_P(BorderDragOnWindow, DragsToTheMinimumsAndFarValues) {
    const SurfaceDrag& c = GetParam();
    if (c.fromRight) {
        dragSurface({w() - 3, h() / 2}, {px(c.toTwips), h() / 2});
        EXPECT_EQ(window->widthTwips(), c.expectedTwips) << c.what;
        EXPECT_EQ(window->width(), px(c.expectedTwips)) << c.what;
        EXPECT_EQ(window->heightTwips(), 2880) << c.what;
        // The other axis keeps its starting size, and the top border line ends at the new width in
        // twips.
        EXPECT_EQ(window->borderLine(PopupLine::TopBorder).x2, c.expectedTwips) << c.what;
    } else {
        dragSurface({w() / 2, h() - 3}, {w() / 2, py(c.toTwips)});
        EXPECT_EQ(window->heightTwips(), c.expectedTwips) << c.what;
        EXPECT_EQ(window->height(), py(c.expectedTwips)) << c.what;
        EXPECT_EQ(window->widthTwips(), 3975) << c.what;
        // The left border line stops 5 twips short of the new height.
        EXPECT_EQ(window->borderLine(PopupLine::LeftBorder).y2, c.expectedTwips - 5) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Borders, BorderDragOnWindow,
                         ::testing::Values(SurfaceDrag{"right to 3000", true, 3000, 3960},
                                           SurfaceDrag{"right to 9000", true, 9000, 10000},
                                           SurfaceDrag{"bottom to 7000", false, 7000, 6500},
                                           SurfaceDrag{"bottom to 2000", false, 2000, 2885}));

// Dragging the top edge up grows the window upward. The top moves by the 30 pixels while the
// bottom edge and the left position stay, so the move and the resize happen together.
TEST_F(PopupMouseTest, TopBorderUp30PixelsKeepsTheBottomEdge) {
    const QRect before = window->geometry();
    dragSurface({w() / 2, 0}, {w() / 2, -30});
    EXPECT_EQ(window->height(), before.height() + 30);
    EXPECT_EQ(window->y(), before.y() - 30);
    EXPECT_EQ(window->geometry().bottom(), before.bottom());
    EXPECT_EQ(window->x(), before.x());
}

// Same as the top edge, but for the left edge. The browser is resized with the window and stays
// 200 twips narrower than it.
TEST_F(PopupMouseTest, LeftBorderOut30PixelsKeepsTheRightEdge) {
    const QRect before = window->geometry();
    dragSurface({0, h() / 2}, {-30, h() / 2});
    EXPECT_EQ(window->width(), before.width() + 30);
    EXPECT_EQ(window->x(), before.x() - 30);
    EXPECT_EQ(window->geometry().right(), before.right());
    EXPECT_EQ(window->browser()->width(), px(window->widthTwips() - 200));
}

// Both drags press with the left button. A move with left and right held, or with only the middle
// held, must not resize, so the geometry stays as it was.
TEST_F(PopupMouseTest, OnlyTheLeftButtonAloneDrags) {
    const QRect before = window->geometry();
    dragSurface({w() - 3, h() / 2}, {px(6000), h() / 2}, Qt::LeftButton | Qt::RightButton);
    dragSurface({w() - 3, h() / 2}, {px(6000), h() / 2}, Qt::MiddleButton);
    EXPECT_EQ(window->geometry(), before);
}

// A right-button press near the bottom-right corner sets a grab, and the release keeps it. A
// buttonless move there shows the diagonal pointer, and a middle press in the centre clears the
// grab to an empty EdgeGrab.
TEST_F(PopupMouseTest, PressNearRightAndBottomGrabsBothAndShowsTheDiagonal) {
    press(window.get(), {w() - 5, h() - 5}, Qt::RightButton);
    EXPECT_EQ(window->edgeGrab(), (EdgeGrab{false, true, false, true}));
    release(window.get(), {w() - 5, h() - 5}, Qt::RightButton);
    EXPECT_EQ(window->edgeGrab(), (EdgeGrab{false, true, false, true}));  // release keeps them
    moveHeld(window.get(), {w() - 5, h() - 5}, Qt::NoButton);
    EXPECT_EQ(window->cursor().shape(), Qt::SizeFDiagCursor);
    press(window.get(), {w() / 2, h() / 2}, Qt::MiddleButton);
    EXPECT_EQ(window->edgeGrab(), EdgeGrab{});
}

TEST_F(PopupMouseTest, PointerShapeFollowsTheBorderZones) {
    struct Case {
        QPoint at;
        Qt::CursorShape shape;
    };
    // Zones are probed 3 pixels inside each edge. The sides give horizontal or vertical arrows,
    // the top-left corner gives the falling diagonal, and the top-right and bottom-left corners
    // give the rising one.
    const Case cases[] = {
        {{w() / 2, h() / 2}, Qt::ArrowCursor},  {{3, h() / 2}, Qt::SizeHorCursor},
        {{w() - 3, h() / 2}, Qt::SizeHorCursor}, {{w() / 2, h() - 3}, Qt::SizeVerCursor},
        {{3, 3}, Qt::SizeFDiagCursor},           {{w() - 3, 3}, Qt::SizeBDiagCursor},
        {{3, h() - 3}, Qt::SizeBDiagCursor},
    };
    for (const Case& c : cases) {
        moveHeld(window.get(), c.at, Qt::NoButton);
        EXPECT_EQ(window->cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(PopupMouseTest, MovesOverImageButtonsLeaveTheWindowsPointer) {
    // The first move sets the arrow in the middle. The move sent to the exit button must leave
    // that arrow, since the button sets no pointer of its own.
    moveHeld(window.get(), {w() / 2, h() / 2}, Qt::NoButton);
    ImageButton* exit = button("ImgExit");
    // The button's top-right corner lies in the window's top and right zones.
    moveHeld(exit, {exit->width() - 1, 0}, Qt::NoButton);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PopupMouseTest, DraggingTheTitleBandMovesTheWindowAndFlagsIt) {
    QWidget* title = child("lblTitle");
    ASSERT_NE(title, nullptr);
    // Pressing on the product name presses the title band beneath it.
    EXPECT_EQ(window->childAt(px(200), py(150)), title);

    // A right-edge press and move first set a grab and a horizontal pointer, so the test can show
    // that the band press leaves them alone.
    press(window.get(), {w() - 3, h() / 2});
    const EdgeGrab grabbed = window->edgeGrab();
    moveHeld(window.get(), {w() - 3, h() / 2}, Qt::NoButton);
    ASSERT_EQ(window->cursor().shape(), Qt::SizeHorCursor);

    const QPoint before = window->pos();
    press(title, {40, 20});
    EXPECT_EQ(window->edgeGrab(), grabbed);  // a press on the band is not a press on the surface
    // The band drag moves the window by the pointer's offset: from (40,20) to (70,30) is 30 right
    // and 10 down. The pointer also goes back to the arrow.
    moveHeld(title, {70, 30});
    EXPECT_TRUE(window->moveInProgress());
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    // The offscreen platform has no interactive move: the window follows the pointer.
    EXPECT_EQ(window->pos(), before + QPoint(30, 10));
    release(title, {70, 30});
    EXPECT_TRUE(window->moveInProgress());  // stays set after the drag

    // A move with the right button held ends the move state without resizing the window.
    moveHeld(title, {60, 30}, Qt::RightButton);
    EXPECT_FALSE(window->moveInProgress());
    EXPECT_EQ(window->widthTwips(), 3975);
}

TEST_F(PopupMouseTest, ExitPressedAndReleasedOutsideDoesNotClick) {
    QSignalSpy exits(window.get(), &PopupWindow::exitClicked);
    ImageButton* exit = button("ImgExit");
    press(exit, {5, 5});
    EXPECT_TRUE(exit->showsPressedPicture());
    EXPECT_EQ(exit->currentPicture().toImage(), child<QLabel>("ImgExitDown")->pixmap().toImage());
    // The release at x 40 lies outside the button, which is px(240) wide, or 16 pixels at 96 DPI.
    // So the normal picture returns, no click is reported and the window stays shown. A release
    // inside the button then clicks once.
    release(exit, {40, 5});
    EXPECT_FALSE(exit->showsPressedPicture());
    EXPECT_EQ(exit->currentPicture().toImage(), child<QLabel>("ImgExitNormal")->pixmap().toImage());
    EXPECT_EQ(exits.count(), 0);
    EXPECT_TRUE(window->isVisible());

    press(exit, {5, 5});
    release(exit, {8, 8});
    EXPECT_EQ(exits.count(), 1);
}

// Any button shows the pressed picture while held, but only a left press and release emits
// speakClicked.
TEST_F(PopupMouseTest, AnyButtonShowsThePressedPictureButOnlyLeftClicks) {
    QSignalSpy speaks(window.get(), &PopupWindow::speakClicked);
    ImageButton* voice = button("imgVoice");
    press(voice, {5, 5}, Qt::RightButton);
    EXPECT_TRUE(voice->showsPressedPicture());
    release(voice, {5, 5}, Qt::RightButton);
    EXPECT_FALSE(voice->showsPressedPicture());
    EXPECT_EQ(speaks.count(), 0);
    press(voice, {5, 5});
    release(voice, {5, 5});
    EXPECT_EQ(speaks.count(), 1);
}

TEST_F(PopupMouseTest, MinimizeClickMinimizesAndLeavesTheLayout) {
    ImageButton* minimize = button("ImgMinimize");
    press(minimize, {5, 5});
    release(minimize, {5, 5});
    // Events are processed so that the minimized state is applied before it is checked. The exit
    // button keeps its place 360 twips from the right edge.
    QApplication::processEvents();
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMinimized));
    EXPECT_EQ(button("ImgExit")->x(), px(window->widthTwips() - 360));
}

}  // namespace
}  // namespace qv::test
