// Growing and shrinking the pop-up with Ctrl + keypad plus / minus (twips).
#pragma once

namespace qv {

struct TwipsSize {
    double width = 0;
    double height = 0;
    bool operator==(const TwipsSize&) const = default;
};

inline constexpr double kMinKeyWidth = 3960;
inline constexpr double kMinKeyHeight = 2880;

// Plus: 500 x 300 twips larger while the screen is wider than 1.5 times
// (the pop-up's pixel width + 200); otherwise unchanged.
TwipsSize grownByKey(TwipsSize size, double twipsPerPixel, int screenWidthPixels);

// Minus: 500 x 300 twips smaller, never below 3960 x 2880.
TwipsSize shrunkByKey(TwipsSize size);

}  // namespace qv
