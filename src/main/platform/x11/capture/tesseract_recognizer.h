// OCR of screen strips with Tesseract: English, and the languages it is
// given ("eng+deu"); the model is loaded again only when those change.
#pragma once

#include <memory>
#include <string>

#include "main/platform/x11/capture/text_sources.h"

namespace tesseract {
class TessBaseAPI;
}

namespace qv::capture {

class TesseractRecognizer : public TextRecognizer {
public:
    // Loads the model and runs it once (the first recognition is slow);
    // ready() tells whether that worked. An empty folder is Tesseract's own
    // (TESSDATA_PREFIX or its built-in default).
    explicit TesseractRecognizer(const std::string& languages = "eng", const std::string& folder = {});
    ~TesseractRecognizer() override;

    // Loads the data of these languages ("eng+deu", from that folder) unless
    // they are the ones loaded. When that fails, English alone from
    // Tesseract's own folder is loaded again; false then, with the reason in
    // lastError().
    bool setLanguages(const std::string& languages, const std::string& folder);

    bool ready() const { return ready_; }
    const std::string& languages() const { return languages_; }
    const std::string& lastError() const { return lastError_; }
    std::vector<OcrWord> recognize(const GrayImage& image, bool singleLine, const TimeLimit& limit) override;
    std::vector<OcrWord> secondReading(const GrayImage& image, const TimeLimit& limit) override;

private:
    std::vector<OcrWord> read(const GrayImage& image, bool singleLine, int scaleTenths, const TimeLimit& limit);
    bool load(const std::string& languages, const std::string& folder);

    std::unique_ptr<tesseract::TessBaseAPI> api_;
    bool ready_ = false;
    std::string languages_;  // as loaded; empty when nothing is
    std::string lastError_;
};

}  // namespace qv::capture
