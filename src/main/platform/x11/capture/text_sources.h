// The ways the capture chain reads text from the screen, behind small
// interfaces so that the choices between them can be tested without X.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "main/platform/input_monitor.h"
#include "main/platform/x11/capture/ocr_words.h"
#include "main/platform/x11/capture/screen_image.h"
#include "main/platform/x11/capture/time_limit.h"

namespace qv::capture {

// What accessibility says about a point.
struct AccessibleWord {
    enum class Outcome {
        Word,     // text is there and the point is on this word
        Blank,    // the point is on a blank or a punctuation mark of the text: no word there
        Unknown,  // no readable text at the point, the point is off the nearest character's
                  // box, no accessibility, or no answer in time
    };
    // Why an Unknown outcome came about.
    enum class Miss {
        NoText,    // the application answered, but no readable text is at the point
        TimedOut,  // a call went unanswered, or the time for accessibility ran out
        Muted,     // the application is not being asked for now
    };
    Outcome outcome = Outcome::Unknown;
    std::u16string word;
    Miss miss = Miss::NoText;
};

class AccessibleText {
public:
    virtual ~AccessibleText() = default;
    // processId narrows the search to one application (0: any). No call
    // starts after deadline.
    virtual AccessibleWord wordAt(Point point, int processId, Deadline deadline) = 0;
    // The text from the word at `from` to the word at `to`, when both points
    // are on the same text object; nullopt otherwise.
    virtual std::optional<std::u16string> textBetween(Point from, Point to, int processId, Deadline deadline) = 0;
    // The selected text under the point: "" when the point is on text that
    // is not selected there, nullopt when accessibility cannot tell.
    virtual std::optional<std::u16string> selectionAt(Point point, int processId, Deadline deadline) = 0;
};

class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    // Words with their boxes in screen pixels. singleLine: the image holds one
    // line of text; otherwise a block of lines. Gives up, with nothing, once
    // the limit has passed.
    virtual std::vector<OcrWord> recognize(const GrayImage& image, bool singleLine, const TimeLimit& limit) = 0;
    // One line read again at another size than recognize() chose: a second
    // opinion where the first reading may have mistaken a letter's case.
    virtual std::vector<OcrWord> secondReading(const GrayImage& image, const TimeLimit& limit) = 0;
};

class ScreenReader {
public:
    virtual ~ScreenReader() = default;
    virtual Rect screenRect() = 0;
    // The area of a top-level window on the screen; nullopt when it is gone.
    virtual std::optional<Rect> windowRect(WindowId window) = 0;
    // The top-level window under a point (0 for none).
    virtual WindowId topLevelAt(Point point) = 0;
    // The process that shows the window, 0 when unknown.
    virtual int processOf(WindowId window) = 0;
    virtual GrayImage grab(const Rect& area) = 0;
};

class SelectionReader {
public:
    virtual ~SelectionReader() = default;
    // Whether the current selection belongs to that top-level window's application window.
    virtual bool ownedBy(WindowId window) = 0;
    // The selected text; nullopt when it cannot be read before deadline.
    virtual std::optional<std::u16string> read(Deadline deadline) = 0;
};

}  // namespace qv::capture
