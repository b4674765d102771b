/*
 * Maps the rate scale to words per minute. For example, rate 5 gives 175 × 3^0.5 ≈ 303.1, which
 * rounds to 303.
 */
#include "main/platform/espeak/speech_rate.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>

namespace qv::espeak {

int wordsPerMinute(int rate) {
    const int step = std::clamp(rate, -10, 10);
    const double wpm = espeakRATE_NORMAL * std::pow(3.0, step / 10.0);
    return std::clamp(static_cast<int>(std::lround(wpm)), espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
}

}  // namespace qv::espeak
