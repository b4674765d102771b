/*
 * Places the pop-up beside an anchor and tests the pointer against it, in pixels. Auto-close uses
 * a 90-pixel margin, and staying in place uses a wider 150-pixel one.
 */
#include "main/popup/logic/placement.h"

#include <cmath>

namespace qv {

namespace {
constexpr double kGap = 40;
constexpr double kAutoCloseMargin = 90;
constexpr double kStayMargin = 150;

int roundHalfToEven(double v) {
    double r = std::round(v);
    // std::round takes halves away from zero; exact halves go to the even neighbour instead: 2.5
    // gives 2 and 3.5 gives 4.
    if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
    return static_cast<int>(r);
}
}  // namespace

ScreenPoint popupPosition(int anchorX, int anchorY, double width, double height, ScreenSize screen) {
    double left;
    // When centring would cross x = 0, the pop-up moves right of the anchor: anchor 100 with width
    // 300 gives -50, then 140.
    if (screen.width < anchorX + width) {
        left = anchorX - width - kGap;
    } else {
        left = anchorX - width / 2;
        if (left < 0) left = anchorX + kGap;
    }
    double top = screen.height < anchorY + height + kGap ? anchorY - height - kGap : anchorY + kGap;
    return {roundHalfToEven(left), roundHalfToEven(top)};
}

bool pointerFarFrom(const PixelRect& p, ScreenPoint pointer) {
    return pointer.x > p.right() + kAutoCloseMargin || pointer.x < p.left - kAutoCloseMargin ||
           pointer.y > p.bottom() + kAutoCloseMargin || pointer.y < p.top - kAutoCloseMargin;
}

bool anchorNear(const PixelRect& p, int x, int y) {
    return p.left - kStayMargin < x && x < p.right() + kStayMargin && p.top - kStayMargin < y &&
           y < p.bottom() + kStayMargin;
}

}  // namespace qv
