#include "main/platform/x11/capture/capture_chain.h"

#include <algorithm>
#include <cstdlib>

#include "main/platform/x11/capture/line_cut.h"
#include "main/platform/x11/capture/word_text.h"

namespace qv::capture {

namespace {

// A press picture older than this belongs to some other trigger.
constexpr std::chrono::seconds kPressStripLifetime{5};

// Latin capitals (ASCII and Latin-1) in lower case; others unchanged.
char16_t lowerCase(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
    return c;
}

// "Lantern": a capital followed by lower-case letters only.
bool capitalisedOnly(std::u16string_view word) {
    if (word.size() < 2 || lowerCase(word[0]) == word[0]) return false;
    return std::none_of(word.begin() + 1, word.end(), [](char16_t c) { return lowerCase(c) != c; });
}

// Whether word is one of the blank-separated words of text.
bool containsWord(std::u16string_view text, std::u16string_view word) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(u' ', start);
        if (end == std::u16string_view::npos) end = text.size();
        if (stripWordEdges(text.substr(start, end - start)) == word) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

CaptureChain::CaptureChain(ScreenReader& screen, AccessibleText* accessible, TextRecognizer* recognizer,
                           SelectionReader* selection, CaptureBudget budget)
    : screen_(screen), accessible_(accessible), recognizer_(recognizer), selection_(selection), budget_(budget) {}

Rect CaptureChain::boundsFor(WindowId window, Point point) {
    Rect screen = screen_.screenRect();
    std::optional<Rect> area = window ? screen_.windowRect(window) : std::nullopt;
    if (!area || !area->contains(point)) {
        WindowId under = screen_.topLevelAt(point);
        area = under ? screen_.windowRect(under) : std::nullopt;
    }
    return area ? area->intersected(screen) : screen;
}

void CaptureChain::notePress(WindowId window, Point point) {
    press_.reset();
    Rect strip = wordStripAround(point, boundsFor(window, point));
    if (strip.empty()) return;
    press_ = PressStrip{window, point, Clock::now(), screen_.grab(strip)};
}

std::string CaptureChain::lastOutcomeText() const {
    std::string text;
    if (accessibilityOutcome_ && *accessibilityOutcome_ != outcome_) text = std::string(describe(*accessibilityOutcome_)) + "; ";
    return text + describe(outcome_);
}

CaptureResult CaptureChain::capture(const CaptureRequest& request) {
    Deadline start = Clock::now();
    cpuAtStart_ = threadCpuTime();
    lastSource_ = CaptureSource::Nothing;
    outcome_ = CaptureOutcome::NoSource;
    accessibilityOutcome_.reset();
    Point from{request.X1, request.Y1}, to{request.X2, request.Y2};
    int processId = request.Window ? screen_.processOf(request.Window) : 0;

    std::u16string text;
    switch (planCapture(request)) {
        case CaptureKind::Swept:
            text = sweptText(request.Window, from, to, processId, start);
            break;
        case CaptureKind::Selection:
        {
            std::optional<std::u16string> wordThere;
            text = selectionAtPoint(request.Window, from, processId, start, wordThere);
            if (text.empty()) text = wordThere ? *wordThere : wordAtPoint(request.Window, from, processId, start);
            break;
        }
        case CaptureKind::WordAtPoint:
            text = wordAtPoint(request.Window, from, processId, start);
            break;
    }
    press_.reset();
    return CaptureResult{std::move(text)};
}

std::u16string CaptureChain::wordAtPoint(WindowId window, Point point, int processId, Deadline start) {
    if (accessible_) {
        AccessibleWord found = accessible_->wordAt(point, processId, start + budget_.accessibilityUntil);
        if (found.outcome == AccessibleWord::Outcome::Blank) {
            outcome_ = CaptureOutcome::Blank;
            return {};
        }
        if (found.outcome == AccessibleWord::Outcome::Word) {
            std::u16string word = stripWordEdges(found.word);
            if (!word.empty()) {
                lastSource_ = CaptureSource::Accessibility;
                outcome_ = CaptureOutcome::AccessibilityText;
                return word;
            }
            outcome_ = CaptureOutcome::Blank;
        } else {
            switch (found.miss) {
                case AccessibleWord::Miss::NoText: outcome_ = CaptureOutcome::AccessibilityNothing; break;
                case AccessibleWord::Miss::TimedOut: outcome_ = CaptureOutcome::AccessibilityTimedOut; break;
                case AccessibleWord::Miss::Muted: outcome_ = CaptureOutcome::AccessibilityMuted; break;
            }
        }
        accessibilityOutcome_ = outcome_;
        // Accessibility cannot tell: the picture on the screen has the last word.
    }
    return ocrWordAt(window, point, ocrLimit(start));
}

std::u16string CaptureChain::selectionAtPoint(WindowId window, Point point, int processId, Deadline start,
                                              std::optional<std::u16string>& wordThere) {
    if (!selection_ || !window || !selection_->ownedBy(window)) return {};
    // A selection counts only where the press lies on it: a stale one far
    // from the click must not hide the word under the pointer.
    std::optional<std::u16string> underPoint =
        accessible_ ? accessible_->selectionAt(point, processId, start + budget_.accessibilityUntil) : std::nullopt;
    if (underPoint) {
        std::u16string text = tidySweptText(*underPoint);
        if (!text.empty()) {
            lastSource_ = CaptureSource::Selection;
            outcome_ = CaptureOutcome::Selection;
        }
        return text;
    }
    // Accessibility cannot tell where the selection lies: take it when the
    // word under the pointer is one of its words.
    auto selected = selection_->read(start + budget_.selectionWait);
    if (!selected) return {};
    std::u16string text = tidySweptText(*selected);
    wordThere = wordAtPoint(window, point, processId, start);
    if (text.empty() || wordThere->empty() || !containsWord(text, *wordThere)) return {};
    lastSource_ = CaptureSource::Selection;
    outcome_ = CaptureOutcome::Selection;
    return text;
}

std::u16string CaptureChain::sweptText(WindowId window, Point from, Point to, int processId, Deadline start) {
    if (accessible_) {
        if (auto text = accessible_->textBetween(from, to, processId, start + budget_.accessibilityUntil)) {
            std::u16string tidy = tidySweptText(*text);
            if (!tidy.empty()) {
                lastSource_ = CaptureSource::Accessibility;
                outcome_ = CaptureOutcome::AccessibilityText;
                return tidy;
            }
        }
        outcome_ = CaptureOutcome::AccessibilityNothing;
        accessibilityOutcome_ = outcome_;
    }
    return ocrSwept(window, from, to, ocrLimit(start));
}

TimeLimit CaptureChain::ocrLimit(Deadline start) const {
    return TimeLimit{start + budget_.wallTotal, cpuAtStart_ + budget_.total};
}

bool CaptureChain::ocrHasTime(const TimeLimit& limit) const {
    return recognizer_ && limit.leaves(budget_.minimumForOcr);
}

bool CaptureChain::ocrMayStart(const TimeLimit& limit) {
    if (!recognizer_) return false;  // accessibility's outcome stands, or NoSource
    if (ocrHasTime(limit)) return true;
    outcome_ = CaptureOutcome::OcrOutOfTime;
    return false;
}

void CaptureChain::ocrFoundNoWord(const TimeLimit& limit) {
    outcome_ = limit.passed() ? CaptureOutcome::OcrOutOfTime : CaptureOutcome::OcrNoWord;
}

std::u16string CaptureChain::ocrWordAt(WindowId window, Point point, const TimeLimit& limit) {
    if (!ocrMayStart(limit)) return {};
    GrayImage strip;
    if (press_ && press_->window == window && press_->point.x == point.x && press_->point.y == point.y &&
        Clock::now() - press_->taken < kPressStripLifetime) {
        strip = std::move(press_->image);
    } else {
        Rect area = wordStripAround(point, boundsFor(window, point));
        if (area.empty()) {
            outcome_ = CaptureOutcome::OcrNoLine;
            return {};
        }
        strip = screen_.grab(area);
    }
    auto line = textLineAt(strip, point);
    // Display-size text does not fit the strip: a taller one may hold its
    // line whole (taken when it finds a taller line there).
    if (line && line->mayRunPastThePicture) {
        Rect tall = tallWordStripAround(point, boundsFor(window, point));
        if (!tall.empty() && tall.height > strip.height) {
            auto whole = textLineAt(screen_.grab(tall), point);
            if (whole && whole->textHeight > line->textHeight) line = std::move(whole);
        }
    }
    if (!line) {
        outcome_ = CaptureOutcome::OcrNoLine;
        return {};
    }
    std::vector<OcrWord> words = recognizer_->recognize(line->image, true, limit);
    // A point in the gap between two letters of a word still belongs to it;
    // one further away than a quarter of the line height is on blank space.
    int maxGap = std::max(3, line->band.height / 4);
    std::u16string word = capture::wordAtPoint(words, point, maxGap);
    // OCR mistakes lower-case letters for capitals on screen fonts ("l" as
    // "L" in DejaVu Sans Mono, a caret against an "m" as "M"), depending on
    // the size it reads at: a capitalised word gets a second reading at
    // another size, and lower case wins when the two disagree on it.
    if (capitalisedOnly(word) && ocrHasTime(limit)) {
        std::u16string again =
            capture::wordAtPoint(recognizer_->secondReading(line->image, limit), point, maxGap);
        if (again.size() == word.size() && again.substr(1) == word.substr(1) && again[0] == lowerCase(word[0]))
            word = again;
    }
    if (word.empty()) {
        ocrFoundNoWord(limit);
        return word;
    }
    lastSource_ = CaptureSource::Ocr;
    outcome_ = CaptureOutcome::OcrText;
    return word;
}

std::u16string CaptureChain::ocrSwept(WindowId window, Point from, Point to, const TimeLimit& limit) {
    if (!ocrMayStart(limit)) return {};
    if (to.y < from.y || (to.y == from.y && to.x < from.x)) std::swap(from, to);
    Rect area = sweptStripBetween(from, to, boundsFor(window, from));
    outcome_ = CaptureOutcome::OcrNoLine;
    if (area.empty()) return {};
    GrayImage strip = screen_.grab(area);
    auto firstLine = textLineAt(strip, from);
    auto lastLine = textLineAt(strip, to);
    if (!firstLine || !lastLine) return {};
    bool singleLine = firstLine->band.y == lastLine->band.y;
    Rect lines{area.x, firstLine->band.y, area.width, lastLine->band.bottom() - firstLine->band.y};
    std::vector<OcrWord> words = recognizer_->recognize(darkOnLight(cropImage(strip, lines)), singleLine, limit);
    std::u16string text = wordsBetween(words, from, to);
    if (text.empty()) {
        ocrFoundNoWord(limit);
        return text;
    }
    lastSource_ = CaptureSource::Ocr;
    outcome_ = CaptureOutcome::OcrText;
    return text;
}

}  // namespace qv::capture
