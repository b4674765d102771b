/*
 * Builds the X11 capture stack: the screen reader, the primary selection, Tesseract and AT-SPI,
 * all feeding one CaptureChain. Capture requests go through the chain and its outcome is logged to
 * stderr. OCR languages can be switched later without touching the chain.
 */
#include "main/platform/x11/capture/x11_capture_engine.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "common/error.h"
#include "common/error_report.h"
#include "common/text.h"
#include "main/platform/x11/capture/atspi_accessible_text.h"
#include "main/platform/x11/capture/tessdata_languages.h"
#include "main/platform/x11/capture/tesseract_recognizer.h"
#include "main/platform/x11/capture/x_primary_selection.h"
#include "main/platform/x11/capture/x_screen_reader.h"

namespace qv::capture {

X11CaptureEngine::X11CaptureEngine() {
    screen_ = std::make_unique<XScreenReader>(display_);
    selection_ = std::make_unique<XPrimarySelection>(display_);
    recognizer_ = std::make_unique<TesseractRecognizer>();
    accessible_ = std::make_unique<AtspiAccessibleText>();
    // A source that is not ready is passed as null and never used by the chain; this is decided
    // once, here.
    chain_ = std::make_unique<CaptureChain>(*screen_, accessible_->ready() ? accessible_.get() : nullptr,
                                                     recognizer_->ready() ? recognizer_.get() : nullptr,
                                                     selection_.get());
}

X11CaptureEngine::~X11CaptureEngine() {
    // The chain is built on the readers, so it is released before them.
    chain_.reset();
    selection_.reset();
    screen_.reset();
}

void X11CaptureEngine::notePress(WindowId window, int x, int y) { chain_->notePress(window, {x, y}); }

CaptureResult X11CaptureEngine::Capture(const CaptureRequest& request) {
    CaptureResult result = chain_->capture(request);
    // QUORVANE_TIMING=1 also says which source each capture took.
    static const bool timing = std::getenv("QUORVANE_TIMING") != nullptr;
    if (timing) {
        // The names must stay in the order of lastSource()'s values, since that value indexes this
        // array.
        static constexpr const char* kNames[] = {"nothing", "selection", "accessibility", "ocr"};
        std::fprintf(stderr, "quorvane: capture source %s (%s)\n", kNames[static_cast<int>(chain_->lastSource())],
                     chain_->lastOutcomeText().c_str());
    }
    // An empty capture always says why: the user saw nothing happen.
    if (result.Word.empty())
        std::fprintf(stderr, "quorvane: capture at %d,%d came back empty: %s\n", request.X1, request.Y1,
                     chain_->lastOutcomeText().c_str());
    return result;
}

bool X11CaptureEngine::hasAccessibility() const { return accessible_->ready(); }

bool X11CaptureEngine::hasOcr() const { return recognizer_->ready(); }

void X11CaptureEngine::setRecognitionLanguages(const std::vector<std::string>& codes) {
    // Without English data OCR was never on: the chain does not use it.
    if (!recognizer_->ready()) return;
    // A null environment value is handled by tessdataFolders, which then lists only the fixed
    // folders.
    const TessdataLanguages installed = installedLanguages(codes, tessdataFolders(std::getenv("TESSDATA_PREFIX")));
    if (installed.folder.empty()) return;  // English from Tesseract's own folder stays
    // The chain keeps the same recognizer object, so after a failure it reads with the English
    // model that setLanguages reloaded.
    if (!recognizer_->setLanguages(installed.languages, installed.folder))
        logError("loading OCR data for the glossaries' languages", err::FileNotFound,
                 fromUtf8(recognizer_->lastError() + "; words on the screen are read as English"));
}

// Empty when no model is loaded.
std::string X11CaptureEngine::recognitionLanguages() const { return recognizer_->languages(); }

}  // namespace qv::capture
