/*
 * Computes the pop-up's next size for the grow and shrink keys, in twips.
 */
#include "main/popup/logic/key_resize.h"

namespace qv {

TwipsSize grownByKey(TwipsSize size, double twipsPerPixel, int screenWidthPixels) {
    // With 15 twips per pixel and a width of 3975 (265 px): on a 1920-pixel screen, 1280 > 465, so
    // the pop-up grows.
    if (screenWidthPixels / 1.5 > size.width / twipsPerPixel + 200) {
        size.width += 500;
        size.height += 300;
    }
    return size;
}

TwipsSize shrunkByKey(TwipsSize size) {
    // For a width of 4200: it drops to 3700, and the clamp below raises it to 3960.
    if (size.width > kMinKeyWidth) size.width -= 500;
    if (size.height > kMinKeyHeight) size.height -= 300;
    if (size.width < kMinKeyWidth) size.width = kMinKeyWidth;
    if (size.height < kMinKeyHeight) size.height = kMinKeyHeight;
    return size;
}

}  // namespace qv
