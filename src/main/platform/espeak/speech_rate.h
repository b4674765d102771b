// The voice's rate scale (-10..10) in espeak-ng's words per minute.
#pragma once

namespace qv::espeak {

// 0 is espeak's normal rate (175); every step multiplies it by the same
// ratio, so 10 is three times and -10 a third as fast, kept within what
// espeak accepts (80..450). Values beyond -10..10 count as the scale's ends.
int wordsPerMinute(int rate);

}  // namespace qv::espeak
