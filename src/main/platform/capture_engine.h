// Reads the word (or the selected text) at a point of another application's
// window.
#pragma once

#include <cstdint>
#include <string>

#include "main/platform/input_monitor.h"

namespace qv {

struct CaptureRequest {
    WindowId Window = 0;
    std::int32_t OptionA = 0;
    std::int32_t OptionB = 0;
    std::int32_t Flags = 0;  // bit 4: the text swept between the two points (gesture selection)
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct CaptureResult {
    std::u16string Word;  // empty when nothing was found
};

class CaptureEngine {
public:
    virtual ~CaptureEngine() = default;
    // May raise qv::Error; the caller swallows it.
    virtual CaptureResult Capture(const CaptureRequest& request) = 0;
};

}  // namespace qv
