/*
 * Builds the pop-up's geometry at its design size and recomputes it for a new client size.
 * designPopupLayout fills the element rectangles from the initial size and puts the border lines
 * at fixed design end points. applyPopupLayout overwrites only the size-dependent fields of a
 * given layout and keeps every other coordinate as it was. The browser frame is derived from the
 * browser rectangle after that rectangle has been resized. The two lookup tables are indexed by
 * the enums' values, so their order must match the enum order.
 */
#include "main/popup/layout/popup_layout.h"

namespace qv {

namespace {

// Indexed by the PopupLine value, so entry n must describe enumerator n.
constexpr std::array<PopupLineStyle, kPopupLineCount> kLineStyles{{
    {"lineTopBorder", 0x404040, true},
    {"lineRightBorder", 0x000000, true},
    {"lineBottomBorder", 0x404040, true},
    {"lineLeftBorder", 0x404040, true},
    {"LineTopBorder2", 0xFDFCFB, true},
    {"LineRightBorder2", 0xA9A387, true},
    {"LineBottomBorder2", 0xA19A7C, true},
    {"LineLeftBorder2", 0xFDFCFB, true},
    {"BrowserTopBorder", 0x847E66, true},
    {"BrowserLeftBorder", 0x847E66, true},
    {"BrowserRightBorder", 0x504D3E, false},
    {"BrowserBottomBorder", 0x847E66, true},
}};

// Indexed by the PopupElement value, in the same order as the enum.
constexpr std::array<const char*, kPopupElementCount> kElementNames{
    "lblTitle", "lblProductName", "txtSearch", "imgVoice", "ImgMinimize", "ImgExit", "Browser",
};

// Setting a size the window system refuses (negative) leaves the old one.
void setWidth(TwipsRect& r, int width) {
    // A negative width such as W - 40 with W = 30 gives -10, which leaves the previous width in
    // place.
    if (width >= 0) r.width = width;
}
void setHeight(TwipsRect& r, int height) {
    if (height >= 0) r.height = height;
}

}  // namespace

// Only the twelve real lines are valid arguments; Count is past the end of the table.
const PopupLineStyle& popupLineStyle(PopupLine line) { return kLineStyles[static_cast<std::size_t>(line)]; }

const char* popupElementName(PopupElement element) { return kElementNames[static_cast<std::size_t>(element)]; }

PopupLayout designPopupLayout() {
    constexpr int W = kPopupInitialWidth;
    constexpr int H = kPopupInitialHeight;
    PopupLayout d;
    // At the initial width of 3975, the title band is 3935 twips wide.
    d[PopupElement::Title] = {0, 0, W - 40, 735};
    d[PopupElement::ProductName] = {120, 110, 1035, 195};
    // The search box is 3975 - 2130 = 1845 wide and ends at 1925, so the voice button at 1955 sits
    // 30 twips to its right.
    d[PopupElement::Search] = {80, 380, W - 2130, 300};
    d[PopupElement::Voice] = {W - 2020, 385, 345, 285};
    d[PopupElement::Minimize] = {W - 660, 60, 240, 240};
    d[PopupElement::Exit] = {W - 360, 60, 240, 240};
    // The initial browser is 3775 x 2040, so its right edge is at 3885 and its bottom at 2790.
    d[PopupElement::Browser] = {110, 750, W - 200, H - 840};

    // The lines get literal end points that do not depend on W or H; applyPopupLayout later moves
    // the size-dependent ends.
    d[PopupLine::TopBorder] = {0, 0, 3940, 0};
    d[PopupLine::RightBorder] = {3940, 0, 3940, 2900};
    d[PopupLine::BottomBorder] = {3930, 2865, 0, 2865};
    d[PopupLine::LeftBorder] = {0, 0, 0, 2970};
    d[PopupLine::TopBorder2] = {10, 8, 3940, 8};
    d[PopupLine::RightBorder2] = {3960, 20, 3960, 2870};
    d[PopupLine::BottomBorder2] = {3930, 2850, 8, 2850};
    d[PopupLine::LeftBorder2] = {10, 15, 10, 2865};
    d[PopupLine::BrowserTop] = {70, 730, 3860, 730};
    d[PopupLine::BrowserLeft] = {70, 735, 70, 2780};
    d[PopupLine::BrowserRight] = {3870, 730, 3870, 2760};
    d[PopupLine::BrowserBottom] = {70, 2760, 3890, 2760};
    return d;
}

PopupLayout applyPopupLayout(PopupLayout g, int W, int H) {
    TwipsRect& browser = g[PopupElement::Browser];

    // These buttons keep their distance from the right edge: with W = 4475, Minimize is at 3815
    // and Exit at 4115.
    g[PopupElement::Minimize].left = W - 660;
    g[PopupElement::Exit].left = W - 360;
    setWidth(g[PopupElement::Title], W - 40);
    setWidth(browser, W - 200);
    // With H below 840 the height is refused, and the frame below reads the unchanged height.
    setHeight(browser, H - 840);

    // The browser's frame follows the browser's edges as they are now,
    // refused sizes included.
    const int browserRight = browser.left + browser.width;
    // These values must be read after the resize above. For the design browser they are 110 + 3775
    // = 3885 and 750 + 2040 = 2790.
    const int browserBottom = browser.top + browser.height;
    g[PopupLine::BrowserLeft].y2 = browserBottom;
    TwipsLine& browserRightLine = g[PopupLine::BrowserRight];
    browserRightLine.x1 = browserRight;
    browserRightLine.x2 = browserRight;
    browserRightLine.y2 = browserBottom;
    TwipsLine& browserBottomLine = g[PopupLine::BrowserBottom];
    browserBottomLine.x2 = browserRight;
    browserBottomLine.y1 = browserBottom;
    browserBottomLine.y2 = browserBottom;
    g[PopupLine::BrowserTop].x2 = browserRight;

    // The outer and inner borders follow W and H directly; their start points keep their design
    // values.
    g[PopupLine::TopBorder].x2 = W;
    TwipsLine& right = g[PopupLine::RightBorder];
    right.x1 = W - 20;
    right.x2 = W - 20;
    right.y2 = H - 5;
    TwipsLine& bottom = g[PopupLine::BottomBorder];
    bottom.x1 = W - 5;
    bottom.y1 = H - 10;
    bottom.y2 = H - 10;
    g[PopupLine::LeftBorder].y2 = H - 5;

    g[PopupLine::TopBorder2].x2 = W - 25;
    TwipsLine& right2 = g[PopupLine::RightBorder2];
    right2.x1 = W - 35;
    right2.x2 = W - 35;
    right2.y2 = H - 25;
    TwipsLine& bottom2 = g[PopupLine::BottomBorder2];
    bottom2.x1 = W - 35;
    bottom2.y1 = H - 25;
    bottom2.y2 = H - 25;
    g[PopupLine::LeftBorder2].y2 = H - 25;

    // No later step reads the search box or the voice button, so placing them last changes nothing
    // else.
    setWidth(g[PopupElement::Search], W - 2130);
    g[PopupElement::Voice].left = W - 2020;
    return g;
}

}  // namespace qv
