// The pop-up window's elements and border lines and the layout that runs on
// every size change. All values are twips relative to the window's corner.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/twips_geometry.h"

namespace qv {

// Initial client size of the pop-up.
inline constexpr int kPopupInitialWidth = 3975;
inline constexpr int kPopupInitialHeight = 2880;

// The visible elements that the layout positions (in creation order).
enum class PopupElement : std::size_t {
    Title,        // lblTitle: the title band that moves the window
    ProductName,  // the product-name label inside the title band
    Search,       // txtSearch
    Voice,        // imgVoice
    Minimize,     // ImgMinimize
    Exit,         // ImgExit
    Browser,      // the result view
    Count
};
inline constexpr std::size_t kPopupElementCount = static_cast<std::size_t>(PopupElement::Count);

// The twelve one-pixel border lines, in drawing order.
enum class PopupLine : std::size_t {
    TopBorder,      // lineTopBorder
    RightBorder,    // lineRightBorder
    BottomBorder,   // lineBottomBorder
    LeftBorder,     // lineLeftBorder
    TopBorder2,     // LineTopBorder2
    RightBorder2,   // LineRightBorder2
    BottomBorder2,  // LineBottomBorder2
    LeftBorder2,    // LineLeftBorder2
    BrowserTop,     // BrowserTopBorder
    BrowserLeft,    // BrowserLeftBorder
    BrowserRight,   // BrowserRightBorder (never shown)
    BrowserBottom,  // BrowserBottomBorder
    Count
};
inline constexpr std::size_t kPopupLineCount = static_cast<std::size_t>(PopupLine::Count);

// A line's name on the form, its colour (0xRRGGBB) and whether it is drawn.
struct PopupLineStyle {
    const char* name;
    std::uint32_t rgb;
    bool shown;
};
const PopupLineStyle& popupLineStyle(PopupLine line);

// The object name of an element on the form.
const char* popupElementName(PopupElement element);

struct PopupLayout {
    std::array<TwipsRect, kPopupElementCount> elements{};
    std::array<TwipsLine, kPopupLineCount> lines{};

    TwipsRect& operator[](PopupElement e) { return elements[static_cast<std::size_t>(e)]; }
    const TwipsRect& operator[](PopupElement e) const { return elements[static_cast<std::size_t>(e)]; }
    TwipsLine& operator[](PopupLine l) { return lines[static_cast<std::size_t>(l)]; }
    const TwipsLine& operator[](PopupLine l) const { return lines[static_cast<std::size_t>(l)]; }

    friend bool operator==(const PopupLayout&, const PopupLayout&) = default;
};

// The window as designed, before the first layout: the elements at the
// initial size and the border lines at their design end points.
PopupLayout designPopupLayout();

// Runs the layout steps for a window of width x height on the current
// geometry, in their fixed order. A step that would give an element a
// negative width or height is refused and skipped, as the window system
// refuses it; the later steps still run and read the element's unchanged
// size back.
PopupLayout applyPopupLayout(PopupLayout current, int width, int height);

// The layout of a freshly designed window resized to width x height.
inline PopupLayout popupLayoutFor(int width, int height) {
    return applyPopupLayout(designPopupLayout(), width, height);
}

}  // namespace qv
