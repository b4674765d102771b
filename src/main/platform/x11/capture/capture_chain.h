// The order in which a capture tries its sources: the selection under the
// press or the swept text when asked for, accessibility, then OCR of the screen, all within one
// time budget.
#pragma once

#include <optional>
#include <string>

#include "main/platform/capture_engine.h"
#include "main/platform/x11/capture/capture_outcome.h"
#include "main/platform/x11/capture/capture_plan.h"
#include "main/platform/x11/capture/text_sources.h"

namespace qv::capture {

enum class CaptureSource { Nothing, Selection, Accessibility, Ocr };

class CaptureChain {
public:
    // accessible, recognizer and selection may be null when unavailable.
    CaptureChain(ScreenReader& screen, AccessibleText* accessible, TextRecognizer* recognizer,
                 SelectionReader* selection, CaptureBudget budget = {});

    // Keeps a picture of the strip around a press, taken before the
    // application under it can repaint; the capture for that press reads it.
    void notePress(WindowId window, Point point);

    CaptureResult capture(const CaptureRequest& request);

    // Where the last capture's text came from (Nothing when it found nothing).
    CaptureSource lastSource() const { return lastSource_; }
    // Why the last capture ended: the source of its text, or the last step
    // that found nothing (OCR's, when accessibility passed the word on).
    CaptureOutcome lastOutcome() const { return outcome_; }
    // The same in words, with what accessibility said before OCR had its
    // turn: "accessibility timed out; OCR found no word".
    std::string lastOutcomeText() const;

private:
    struct PressStrip {
        WindowId window = 0;
        Point point;
        Clock::time_point taken;
        GrayImage image;
    };

    Rect boundsFor(WindowId window, Point point);
    std::u16string wordAtPoint(WindowId window, Point point, int processId, Deadline start);
    std::u16string selectionAtPoint(WindowId window, Point point, int processId, Deadline start,
                                    std::optional<std::u16string>& wordThere);
    std::u16string sweptText(WindowId window, Point from, Point to, int processId, Deadline start);
    // OCR's limit for the capture that began at start (on this thread).
    TimeLimit ocrLimit(Deadline start) const;
    std::u16string ocrWordAt(WindowId window, Point point, const TimeLimit& limit);
    std::u16string ocrSwept(WindowId window, Point from, Point to, const TimeLimit& limit);
    bool ocrHasTime(const TimeLimit& limit) const;
    // Whether OCR is there and has time; records why not.
    bool ocrMayStart(const TimeLimit& limit);
    // Records why OCR read no word on the line it was given: it ran past
    // its limit, or no word is at the point.
    void ocrFoundNoWord(const TimeLimit& limit);

    ScreenReader& screen_;
    AccessibleText* accessible_;
    TextRecognizer* recognizer_;
    SelectionReader* selection_;
    CaptureBudget budget_;
    std::optional<PressStrip> press_;
    // The capturing thread's processor time when the current capture began.
    std::chrono::nanoseconds cpuAtStart_{};
    CaptureSource lastSource_ = CaptureSource::Nothing;
    CaptureOutcome outcome_ = CaptureOutcome::NoSource;
    // What accessibility said when it left the capture to OCR.
    std::optional<CaptureOutcome> accessibilityOutcome_;
};

}  // namespace qv::capture
