/*
 * Checks a freshly shown pop-up window against its fixed form: window flags and colour, size and
 * layout in twips converted to the screen's pixels, and the border lines it paints. It also covers
 * the hidden caption labels and picture-holding labels, button tool tips and pointers, fonts, the
 * search box and the English language pack. Layout tests set a size in twips and compare child
 * geometry through px and py, so they hold at any DPI. One test checks exact pixels and skips
 * unless the screen is 96 DPI.
 */
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include "common/text.h"
#include "main/language/language_pack.h"
#include "main/language/languages_folder.h"
#include "main/language/qt/set_language_in_form.h"
#include "main/popup/window/result_browser.h"
#include "popup_fixture.h"

namespace qv::test {
namespace {

using PopupWindowTest = PopupFixture;

// These labels only hold captions. They stay hidden, and their text is read through the window's
// caption lookup.
const char* const kTextHolders[] = {"lblNoResult", "lblNoPhrasalFound", "lblAbout", "lblEnable", "lblPhrasal",
                                    "lblDisable",  "lblGlossary",       "lblOptions", "lblPrint",  "lblSave"};

TEST_F(PopupWindowTest, IsTheFramelessTopmostToolWindowFrmMain) {
    EXPECT_EQ(window->objectName(), "frmMain");
    EXPECT_EQ(window->windowTitle(), "quorvane_main_window");
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0xD8, 0xD3, 0xC0));
}

TEST_F(PopupWindowTest, TwipsPerPixelComesFromTheScreensLogicalDpi) {
    // An inch is 1440 twips, so the ratio is 1440 over the logical DPI; at 96 DPI that is 15.
    EXPECT_DOUBLE_EQ(tpp.x, 1440.0 / window->logicalDpiX());
    EXPECT_DOUBLE_EQ(tpp.y, 1440.0 / window->logicalDpiY());
}

TEST_F(PopupWindowTest, StartsAt3975By2880Twips) {
    EXPECT_EQ(window->widthTwips(), 3975);
    EXPECT_EQ(window->heightTwips(), 2880);
    EXPECT_EQ(window->size(), QSize(px(3975), py(2880)));
    // The fixture's 3000-twip move goes through pixels, so the left edge reads back as the rounded
    // pixel position times the ratio. At 96 DPI, 3000 twips become 200 pixels and then 3000 twips
    // again.
    EXPECT_EQ(window->leftTwips(), static_cast<int>(std::lround(px(3000) * tpp.x)));
}

TEST_F(PopupWindowTest, At96DpiTheInitialSizeIs265By192Pixels) {
    // Exact pixels hold only at 96 DPI: 3975 / 15 = 265 and 2880 / 15 = 192. At 5000 twips, the
    // browser's 4800 twips give 320 pixels.
    if (window->logicalDpiX() != 96 || window->logicalDpiY() != 96) GTEST_SKIP() << "screen is not 96 dpi";
    EXPECT_EQ(window->size(), QSize(265, 192));
    window->setSizeTwips(5000, 3000);
    EXPECT_EQ(button("ImgExit")->x(), 309);  // 4640 / 15 = 309.33
    EXPECT_EQ(window->browser()->width(), 320);
}

TEST_F(PopupWindowTest, LayoutAt5000TwipsPlacesTheChildren) {
    // Every rectangle is given in twips. The buttons sit 360 and 660 twips in from the right edge,
    // and the browser is 200 twips narrower than the window. The right border line is at 4980 and
    // stops 5 twips short of the 3000-twip height.
    window->setSizeTwips(5000, 3000);
    EXPECT_EQ(button("ImgExit")->geometry(), QRect(px(4640), py(60), px(240), py(240)));
    EXPECT_EQ(button("ImgMinimize")->geometry(), QRect(px(4340), py(60), px(240), py(240)));
    EXPECT_EQ(window->searchBox()->geometry(), QRect(px(80), py(380), px(2870), py(300)));
    EXPECT_EQ(button("imgVoice")->geometry(), QRect(px(2980), py(385), px(345), py(285)));
    EXPECT_EQ(child("Browser")->geometry(), QRect(px(110), py(750), px(4800), py(2160)));
    EXPECT_EQ(child("lblTitle")->geometry(), QRect(0, 0, px(4960), py(735)));
    EXPECT_EQ(window->borderLine(PopupLine::TopBorder), (TwipsLine{0, 0, 5000, 0}));
    EXPECT_EQ(window->borderLinePixels(PopupLine::RightBorder), QLine(px(4980), 0, px(4980), py(2995)));
}

TEST_F(PopupWindowTest, ResizeFromOutsideRunsTheLayoutInTwips) {
    // A resize in pixels is converted back to twips and the layout runs again; processEvents
    // delivers the resize first. At 96 DPI, 400 by 300 pixels become 6000 by 4500 twips.
    window->resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(window->widthTwips(), static_cast<int>(std::lround(400 * tpp.x)));
    EXPECT_EQ(window->heightTwips(), static_cast<int>(std::lround(300 * tpp.y)));
    EXPECT_EQ(button("ImgExit")->x(), px(window->widthTwips() - 360));
    EXPECT_EQ(window->borderLine(PopupLine::BottomBorder).y1, window->heightTwips() - 10);
}

TEST_F(PopupWindowTest, PaintsTheBorderLinesInTheirColours) {
    window->setSizeTwips(5000, 3000);
    const QImage image = window->grab().toImage();
    // The mask drops alpha so that only RGB is compared. Samples are taken at mid-height, at each
    // border line's x.
    auto colourAt = [&](int x, int y) { return image.pixelColor(x, y).rgb() & 0xFFFFFF; };
    const int midY = py(1500);
    EXPECT_EQ(colourAt(window->borderLinePixels(PopupLine::RightBorder).x1(), midY), 0x000000u);
    EXPECT_EQ(colourAt(window->borderLinePixels(PopupLine::RightBorder2).x1(), midY), 0xA9A387u);
    EXPECT_EQ(colourAt(0, midY), 0x404040u);
    EXPECT_EQ(colourAt(window->borderLinePixels(PopupLine::LeftBorder2).x1(), midY), 0xFDFCFBu);
    EXPECT_EQ(colourAt(window->borderLinePixels(PopupLine::BrowserLeft).x1(), midY), 0x847E66u);
    // The browser's right line is not shown: background there.
    EXPECT_EQ(colourAt(window->borderLinePixels(PopupLine::BrowserRight).x1(), midY), 0xD8D3C0u);
    // This point is in the title band, clear of the buttons and the search box, and shows the
    // window's palette colour.
    EXPECT_EQ(colourAt(px(3500), py(700)), 0xD8D3C0u);
}

TEST_F(PopupWindowTest, TextHoldersAreHiddenAndEmptyUntilAPackFillsThem) {
    for (const char* name : kTextHolders) {
        auto* label = child<QLabel>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(label->isHidden()) << name;
        EXPECT_EQ(window->caption(name), QString()) << name;
    }
    // An unknown label name also gives an empty caption rather than a failure.
    EXPECT_EQ(window->caption("lblNoSuchLabel"), QString());
}

TEST_F(PopupWindowTest, PictureStoresHoldTheButtonsPictures) {
    struct Case {
        const char* button;
        const char* normal;
        const char* down;
        QSize size;
    };
    // Each button's two pictures live in a pair of hidden labels, and the two must differ. The
    // button shows the normal picture until pressed and holds the down picture as its pressed one.
    for (const Case& c : {Case{"ImgExit", "ImgExitNormal", "ImgExitDown", {16, 16}},
                          Case{"ImgMinimize", "ImgMinimizeNormal", "ImgMinimizeDown", {16, 16}},
                          Case{"imgVoice", "ImgVoiceNormal", "ImgVoiceDown", {23, 19}}}) {
        auto* normal = child<QLabel>(c.normal);
        auto* down = child<QLabel>(c.down);
        ASSERT_TRUE(normal && down) << c.button;
        EXPECT_TRUE(normal->isHidden() && down->isHidden()) << c.button;
        EXPECT_EQ(normal->pixmap().size(), c.size) << c.button;
        EXPECT_EQ(down->pixmap().size(), c.size) << c.button;
        EXPECT_NE(normal->pixmap().toImage(), down->pixmap().toImage()) << c.button;
        ImageButton* b = button(c.button);
        EXPECT_FALSE(b->showsPressedPicture()) << c.button;
        EXPECT_EQ(b->currentPicture().toImage(), normal->pixmap().toImage()) << c.button;
        EXPECT_EQ(b->pressedPicture().toImage(), down->pixmap().toImage()) << c.button;
    }
    // These two buttons exist but stay hidden.
    EXPECT_TRUE(button("ImgGoogle")->isHidden());
    EXPECT_TRUE(button("ImgMenu")->isHidden());
}

TEST_F(PopupWindowTest, ButtonsHaveTheirTooltipsAndPointers) {
    // The tool tips keep a space on each side of the word.
    EXPECT_EQ(button("ImgMinimize")->toolTip(), " Minimize ");
    EXPECT_EQ(button("ImgExit")->toolTip(), " Hide ");
    EXPECT_EQ(button("imgVoice")->cursor().shape(), Qt::PointingHandCursor);
    // The exit button sets no pointer of its own, so it shows whatever the window sets, as the
    // mouse tests expect.
    EXPECT_FALSE(button("ImgExit")->testAttribute(Qt::WA_SetCursor));
}

TEST_F(PopupWindowTest, TitleFontsAreTahomaBold) {
    const QFont title = child("lblTitle")->font();
    EXPECT_TRUE(title.bold());
    EXPECT_EQ(title.family(), "Tahoma");
    EXPECT_DOUBLE_EQ(title.pointSizeF(), 9.0);
    auto* product = child<QLabel>("lblProductName");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->text(), "Quorvane");
    // The product name is smaller than the title band's font and sits inside the band's area.
    EXPECT_DOUBLE_EQ(product->font().pointSizeF(), 8.25);
    EXPECT_EQ(product->geometry(), QRect(px(120), py(110), px(1035), py(195)));
}

TEST_F(PopupWindowTest, EnterInTheSearchBoxAsksForALookup) {
    QSignalSpy spy(window.get(), &PopupWindow::searchRequested);
    window->searchBox()->setFocus();
    QTest::keyClicks(window->searchBox(), "house");
    // Typing alone asks for nothing; only Return emits searchRequested, once, carrying the box's
    // text.
    EXPECT_EQ(spy.count(), 0);
    QTest::keyClick(window->searchBox(), Qt::Key_Return);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "house");
}

TEST_F(PopupWindowTest, EveryControlOfTheEnglishPackIsFoundByName) {
    LanguagePack pack;
    // The pack is read from the languages folder given at build time. Each control that the
    // frmMain record names must exist as a child with that object name.
    pack.LoadLanguagePack(LanguagePackFile(fromUtf8(QV_LANGUAGES_DIR "/"), u"English"));
    const LanguageFormRecord* form = pack.recordForForm(u"frmMain");
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->controls.empty());
    for (const LanguageControlRecord& control : form->controls) {
        EXPECT_NE(window->findChild<QWidget*>(QString::fromStdU16String(control.name)), nullptr)
            << QString::fromStdU16String(control.name).toStdString();
    }

    // Applying the pack fills the hidden captions and the tool tips but leaves the window title as
    // it was.
    SetLanguageInForm(pack, *window);
    EXPECT_EQ(window->caption("lblNoResult"), "No translation found.");
    EXPECT_EQ(window->caption("lblPrint"), "Print...");
    EXPECT_EQ(button("imgVoice")->toolTip(), " Speak ");
    EXPECT_EQ(window->windowTitle(), "quorvane_main_window");
    // The pictures survive the pack's empty captions.
    EXPECT_FALSE(child<QLabel>("ImgExitNormal")->pixmap().isNull());
    EXPECT_FALSE(button("ImgExit")->currentPicture().isNull());
}

}  // namespace
}  // namespace qv::test
