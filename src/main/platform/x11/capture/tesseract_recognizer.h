// OCR of screen strips with Tesseract (English model), initialised once.
#pragma once

#include <memory>

#include "main/platform/x11/capture/text_sources.h"

namespace tesseract {
class TessBaseAPI;
}

namespace qv::capture {

class TesseractRecognizer : public TextRecognizer {
public:
    // Loads the model and runs it once (the first recognition is slow);
    // ready() tells whether that worked.
    TesseractRecognizer();
    ~TesseractRecognizer() override;

    bool ready() const { return ready_; }
    std::vector<OcrWord> recognize(const GrayImage& image, bool singleLine, Deadline deadline) override;
    std::vector<OcrWord> secondReading(const GrayImage& image, Deadline deadline) override;

private:
    std::vector<OcrWord> read(const GrayImage& image, bool singleLine, int scaleTenths, Deadline deadline);

    std::unique_ptr<tesseract::TessBaseAPI> api_;
    bool ready_ = false;
};

}  // namespace qv::capture
