// Why a capture ended the way it did: which source gave the text, or why
// none did. Logged, so that an empty capture never goes unexplained.
#pragma once

namespace qv::capture {

enum class CaptureOutcome {
    Selection,                // the application's selection
    AccessibilityText,        // the word or swept text through accessibility
    OcrText,                  // the word or swept text read off the screen
    Blank,                    // accessibility: the point is on blank space of its text
    AccessibilityNothing,     // accessibility answered, with no text at the point
    AccessibilityTimedOut,    // an accessibility call went unanswered, or its time ran out
    AccessibilityMuted,       // the application is not asked for now (it was slow or hung)
    OcrNoLine,                // no line of text on the screen at the point
    OcrNoWord,                // a line, but no word at the point in it
    OcrOutOfTime,             // too little time left for OCR, or OCR ran past the deadline
    NoSource,                 // neither accessibility nor OCR is available
};

// A short text for the log ("OCR found no line").
inline const char* describe(CaptureOutcome outcome) {
    switch (outcome) {
        case CaptureOutcome::Selection: return "selection";
        case CaptureOutcome::AccessibilityText: return "accessibility";
        case CaptureOutcome::OcrText: return "ocr";
        case CaptureOutcome::Blank: return "nothing under the pointer (blank)";
        case CaptureOutcome::AccessibilityNothing: return "accessibility gave nothing";
        case CaptureOutcome::AccessibilityTimedOut: return "accessibility timed out";
        case CaptureOutcome::AccessibilityMuted: return "accessibility backed off (application muted)";
        case CaptureOutcome::OcrNoLine: return "OCR found no line";
        case CaptureOutcome::OcrNoWord: return "OCR found no word";
        case CaptureOutcome::OcrOutOfTime: return "OCR ran out of time";
        case CaptureOutcome::NoSource: return "no accessibility and no OCR";
    }
    return "unknown";
}

}  // namespace qv::capture
