/*
 * Implements ScreenReader on the capture's own Xlib connection: window geometry and lookup pass
 * through to the x_windows helpers, and grab turns root-window pixels into a grey image for OCR.
 * grab clips the wanted area to the screen before XGetImage, because the root window has nothing
 * beyond its edges, and converts each pixel through the image's channel masks.
 */
#include "main/platform/x11/capture/x_screen_reader.h"

#include <X11/Xutil.h>

#include <bit>

#include "x11/error_trap.h"
#include "main/platform/x11/capture/x_windows.h"

namespace qv::capture {

namespace {

// One colour channel of a pixel scaled to 0..255.
int channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    // A 5-bit red mask 0xF800 gives shift 11 and max 31, so a raw 31 becomes 255 and a raw 16
    // becomes 131 (16 × 255 / 31, truncated).
    int shift = std::countr_zero(mask);
    unsigned long max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

Rect XScreenReader::screenRect() {
    int screen = DefaultScreen(display_);
    return Rect{0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

std::optional<Rect> XScreenReader::windowRect(WindowId window) {
    return windowScreenRect(display_, static_cast<Window>(window));
}

WindowId XScreenReader::topLevelAt(Point point) { return topLevelAtPoint(display_, point); }

int XScreenReader::processOf(WindowId window) { return processOfWindow(display_, static_cast<Window>(window)); }

GrayImage XScreenReader::grab(const Rect& wanted) {
    GrayImage out;
    Rect area = wanted.intersected(screenRect());
    if (area.empty()) return out;
    x11::ErrorTrap trap(display_);
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                              ZPixmap);
    // A failed grab returns the default image with no pixels, which callers see as nothing
    // captured.
    if (!image || trap.failed()) {
        if (image) XDestroyImage(image);
        return out;
    }
    // The origin keeps the clipped area's screen position so image pixels can be mapped back to
    // screen points.
    out.origin = {area.x, area.y};
    out.width = area.width;
    out.height = area.height;
    out.pixels.resize(static_cast<std::size_t>(area.width) * area.height);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            int r = channel(pixel, image->red_mask), g = channel(pixel, image->green_mask),
                b = channel(pixel, image->blue_mask);
            out.pixels[static_cast<std::size_t>(y) * area.width + x] =
                static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b) / 1000);
        }
    }
    XDestroyImage(image);
    return out;
}

}  // namespace qv::capture
