// Reads the word (or the selected text) at a point of another application's
// window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/platform/input_monitor.h"

namespace qv {

struct CaptureRequest {
    WindowId Window = 0;
    std::int32_t X1 = 0, Y1 = 0;  // press point (screen pixels)
    std::int32_t X2 = 0, Y2 = 0;  // release point
    // Gesture selection: the text swept between the two points (or the
    // application's selection when they coincide) instead of the word.
    bool sweptText = false;
};

struct CaptureResult {
    std::u16string Word;  // empty when nothing was found
};

// The sources of words that this desktop lacks: without accessibility words
// come only from the screen; without OCR data, only from applications that
// expose their text.
struct MissingCaptureSources {
    bool accessibility = false;
    bool ocr = false;
    bool any() const { return accessibility || ocr; }
};

class CaptureEngine {
public:
    virtual ~CaptureEngine() = default;
    // May raise qv::Error; the caller logs it and shows nothing.
    virtual CaptureResult Capture(const CaptureRequest& request) = 0;
    // Asked once, after the engine is made.
    virtual MissingCaptureSources missingSources() const { return {}; }
    // The languages of the words to expect on the screen, as Tesseract codes
    // ("eng", "deu"), told after each load of the glossaries. An engine that
    // reads no pictures ignores them.
    virtual void setRecognitionLanguages(const std::vector<std::string>& codes) { (void)codes; }
};

// Told of each trigger press at press time, before the release is reported
// (the X11 engine grabs the screen there, before the application repaints).
class PressObserver {
public:
    virtual ~PressObserver() = default;
    virtual void notePress(WindowId window, int x, int y) = 0;
};

}  // namespace qv
