/*
 * Pins wordsPerMinute to 175 * 3^(rate/10), rounded to the nearest whole number and held between
 * 80 and 450. For example, rate -1 gives 156.8, so 157, and rate 9 gives about 470, which is held
 * to 450.
 */
#include "main/platform/espeak/speech_rate.h"

#include <gtest/gtest.h>

namespace qv::espeak {
namespace {

TEST(WordsPerMinute, GeometricScaleAroundEspeaksNormalRateWithinItsLimits) {
    const struct {
        int rate;
        int wpm;
    } cases[] = {
        {0, 175},                     // espeak's normal rate
        {1, 195}, {-1, 157},          // 175 * 3^(+-0.1)
        {5, 303}, {-5, 101},          // 175 * 3^(+-0.5)
        {8, 421}, {9, 450}, {10, 450},  // 10 would be 525: espeak's maximum is 450
        {-7, 81}, {-8, 80}, {-10, 80},  // -10 would be 58: espeak's minimum is 80
        {11, 450}, {32767, 450}, {-11, 80}, {-32768, 80},
    };
    for (const auto& c : cases) EXPECT_EQ(wordsPerMinute(c.rate), c.wpm) << "rate " << c.rate;
}

TEST(WordsPerMinute, EveryStepUpIsFaster) {
    // The range stays where neighbours differ: -9 and -8 both give 80, and 9 and 10 both give 450.
    for (int rate = -7; rate < 9; ++rate) EXPECT_LT(wordsPerMinute(rate), wordsPerMinute(rate + 1)) << rate;
}

}  // namespace
}  // namespace qv::espeak
