// The capture engine for X11 desktops: reads the word under the pointer, or
// the selected or swept text, from another application's window.
//
// Order of sources: with gesture selection (sweptText), the text swept from
// the press to the release point, or when both are one point the
// application's PRIMARY selection if that window's application owns it;
// otherwise (and when those find nothing) the word at the press point through
// accessibility (AT-SPI), then through OCR (Tesseract) of a strip of screen
// around the point. A capture takes at most half a second, however slow the
// applications or the accessibility bus.
#pragma once

#include <memory>

#include "x11/display_connection.h"
#include "main/platform/capture_engine.h"
#include "main/platform/x11/capture/capture_chain.h"


namespace qv::capture {

class AtspiAccessibleText;
class TesseractRecognizer;
class XPrimarySelection;
class XScreenReader;

class X11CaptureEngine : public CaptureEngine, public PressObserver {
public:
    // Opens its own connection to the X server named by DISPLAY; raises
    // qv::Error when there is none. Loads the OCR model and connects to the
    // accessibility bus (each is left out when unavailable).
    X11CaptureEngine();
    ~X11CaptureEngine() override;
    X11CaptureEngine(const X11CaptureEngine&) = delete;
    X11CaptureEngine& operator=(const X11CaptureEngine&) = delete;

    // Call at the trigger's press: keeps a picture of the strip around the
    // point before the application under it repaints (a menu or a hover
    // effect would hide the word); the capture for that press reads it.
    void notePress(WindowId window, int x, int y) override;

    CaptureResult Capture(const CaptureRequest& request) override;

    bool hasAccessibility() const;
    bool hasOcr() const;
    MissingCaptureSources missingSources() const override { return {!hasAccessibility(), !hasOcr()}; }
    // Reloads the OCR model with those of the languages whose data is
    // installed (English always), only when that set changed.
    void setRecognitionLanguages(const std::vector<std::string>& codes) override;
    // The languages OCR reads now ("eng+deu"); empty without OCR.
    std::string recognitionLanguages() const;
    // Where the last capture's text came from (for diagnostics and measurements).
    CaptureSource lastSource() const { return chain_->lastSource(); }

private:
    x11::DisplayConnection display_{"Text capture"};
    std::unique_ptr<XScreenReader> screen_;
    std::unique_ptr<AtspiAccessibleText> accessible_;
    std::unique_ptr<TesseractRecognizer> recognizer_;
    std::unique_ptr<XPrimarySelection> selection_;
    std::unique_ptr<CaptureChain> chain_;
};

}  // namespace qv::capture
