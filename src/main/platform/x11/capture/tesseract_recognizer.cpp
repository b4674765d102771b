#include "main/platform/x11/capture/tesseract_recognizer.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "common/text.h"

namespace qv::capture {

namespace {

// Tesseract runs parts of its network in OpenMP teams. On strips this small
// the team costs more than it gains (measured: 100 ms instead of 15 ms a
// line). OMP_THREAD_LIMIT would stop it, but OpenMP reads its environment
// when the library is loaded, before any of our code runs; allowing no
// active parallel level has the same effect from inside the process. It is
// a setting of the calling thread, so it is made before every recognition.
void keepOpenMpToThisThread() {
    using SetMaxActiveLevels = void (*)(int);
    static const auto set =
        reinterpret_cast<SetMaxActiveLevels>(::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (set) set(0);
}

constexpr int kMargin = 10;

// Lines of text less tall than this (padding included) are enlarged.
constexpr int kSmallLineHeight = 28;
// Lines taller than this are made smaller, to about kReadLineHeight rows:
// measured on a font viewer's 70 and 93 px samples, "jumps" read as
// "CJUMpSs" and "fox" as "nr" at their own size, right at half to 0.7 times.
constexpr int kLargeLineHeight = 60;
constexpr int kReadLineHeight = 48;

// Box-filtered reduction by tenths/10 (each pixel the mean of the ones it covers).
GrayImage reduced(const GrayImage& image, int tenths) {
    GrayImage out;
    out.origin = image.origin;
    out.width = std::max(1, image.width * tenths / 10);
    out.height = std::max(1, image.height * tenths / 10);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        int top = y * 10 / tenths, bottom = std::max(top + 1, std::min(image.height, (y + 1) * 10 / tenths));
        for (int x = 0; x < out.width; ++x) {
            int left = x * 10 / tenths, right = std::max(left + 1, std::min(image.width, (x + 1) * 10 / tenths));
            int sum = 0;
            for (int sy = top; sy < bottom; ++sy)
                for (int sx = left; sx < right; ++sx) sum += image.at(sx, sy);
            out.pixels[static_cast<std::size_t>(y) * out.width + x] =
                static_cast<std::uint8_t>(sum / ((bottom - top) * (right - left)));
        }
    }
    return out;
}

// Bilinear enlargement by tenths/10, a box-filtered reduction below 10; the
// origin stays (boxes are scaled back).
GrayImage scaled(const GrayImage& image, int tenths) {
    if (tenths < 10) return reduced(image, tenths);
    GrayImage out;
    out.origin = image.origin;
    out.width = image.width * tenths / 10;
    out.height = image.height * tenths / 10;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        int sy = y * 10 * 256 / tenths;
        int y0 = std::min(sy >> 8, image.height - 1), y1 = std::min(y0 + 1, image.height - 1), fy = sy & 255;
        for (int x = 0; x < out.width; ++x) {
            int sx = x * 10 * 256 / tenths;
            int x0 = std::min(sx >> 8, image.width - 1), x1 = std::min(x0 + 1, image.width - 1), fx = sx & 255;
            int top = image.at(x0, y0) * (256 - fx) + image.at(x1, y0) * fx;
            int bottom = image.at(x0, y1) * (256 - fx) + image.at(x1, y1) * fx;
            out.pixels[static_cast<std::size_t>(y) * out.width + x] =
                static_cast<std::uint8_t>((top * (256 - fy) + bottom * fy) >> 16);
        }
    }
    return out;
}

GrayImage withMargin(const GrayImage& image, int margin) {
    GrayImage out;
    out.origin = {image.origin.x - margin, image.origin.y - margin};
    out.width = image.width + 2 * margin;
    out.height = image.height + 2 * margin;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 255);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.pixels[static_cast<std::size_t>(y) * image.width], image.width,
                    &out.pixels[static_cast<std::size_t>(y + margin) * out.width + margin]);
    return out;
}

}  // namespace

TesseractRecognizer::TesseractRecognizer(const std::string& languages, const std::string& folder)
    : api_(std::make_unique<tesseract::TessBaseAPI>()) {
    load(languages, folder);
}

TesseractRecognizer::~TesseractRecognizer() {
    if (api_) api_->End();
}

bool TesseractRecognizer::load(const std::string& languages, const std::string& folder) {
    keepOpenMpToThisThread();
    api_->End();
    ready_ = api_->Init(folder.empty() ? nullptr : folder.c_str(), languages.c_str(), tesseract::OEM_LSTM_ONLY) == 0;
    languages_ = ready_ ? languages : std::string();
    if (!ready_) return false;
    api_->SetVariable("debug_file", "/dev/null");  // no "Estimating resolution" chatter on stderr
    // The line is always dark on white here: no second pass on an inverted copy.
    api_->SetVariable("tessedit_do_invert", "0");
    GrayImage blank{{0, 0}, 64, 24, std::vector<std::uint8_t>(64 * 24, 255)};
    recognize(blank, true, TimeLimit::wallOnly(Clock::now() + std::chrono::seconds(5)));
    return true;
}

bool TesseractRecognizer::setLanguages(const std::string& languages, const std::string& folder) {
    if (ready_ && languages == languages_) return true;  // the folder alone changes nothing read
    if (load(languages, folder)) return true;
    lastError_ = "Tesseract could not load \"" + languages + "\" from " +
                 (folder.empty() ? std::string("its data folder") : folder);
    load("eng", {});
    return false;
}

std::vector<OcrWord> TesseractRecognizer::recognize(const GrayImage& image, bool singleLine, const TimeLimit& limit) {
    // Small screen text reads better a little larger (measured: "lantern" in
    // DejaVu Sans Mono at 12 px read as "Lantern" at its own size, right at
    // 1.5 times); larger text reads best at its own size.
    bool small = singleLine && image.height < kSmallLineHeight;
    bool large = singleLine && image.height > kLargeLineHeight;
    return read(image, singleLine, small ? 15 : large ? std::max(2, 10 * kReadLineHeight / image.height) : 10, limit);
}

std::vector<OcrWord> TesseractRecognizer::secondReading(const GrayImage& image, const TimeLimit& limit) {
    bool small = image.height < kSmallLineHeight;
    bool large = image.height > kLargeLineHeight;
    return read(image, true, small ? 10 : large ? std::max(2, 10 * kReadLineHeight * 3 / 4 / image.height) : 15, limit);
}

std::vector<OcrWord> TesseractRecognizer::read(const GrayImage& image, bool singleLine, int scaleTenths,
                                               const TimeLimit& limit) {
    std::vector<OcrWord> words;
    if (!ready_ || image.empty()) return words;
    keepOpenMpToThisThread();
    // Screen text at its own size reads best (measured on terminal text:
    // scaling it up by 2 to 4 times turned "lantern" into "Lantern").
    api_->SetPageSegMode(singleLine ? tesseract::PSM_SINGLE_LINE : tesseract::PSM_SINGLE_BLOCK);
    // A white margin around the text: glyphs at the picture's edge read worse.
    const GrayImage framed = withMargin(scaleTenths != 10 ? scaled(image, scaleTenths) : image, kMargin);
    api_->SetImage(framed.pixels.data(), framed.width, framed.height, 1, framed.width);
    api_->SetSourceResolution(96);
    if (limit.passed()) return words;
    tesseract::ETEXT_DESC monitor;
    // Tesseract asks between words whether to stop; the limit watches both
    // clocks (the recognition runs on this thread: see keepOpenMpToThisThread).
    monitor.cancel = [](void* watched, int) { return static_cast<const TimeLimit*>(watched)->passed(); };
    monitor.cancel_this = const_cast<TimeLimit*>(&limit);
    if (limit.wall != Deadline::max()) {
        const std::int64_t left = std::min<std::int64_t>(limit.wallLeft().count(), INT32_MAX);
        monitor.set_deadline_msecs(static_cast<std::int32_t>(left));
    }
    if (api_->Recognize(&monitor) != 0 || monitor.deadline_exceeded() || limit.passed()) {
        api_->Clear();
        return words;
    }

    std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
    int line = -1;
    if (it && !it->Empty(tesseract::RIL_WORD)) {
        do {
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) ++line;
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
            int l = 0, t = 0, r = 0, b = 0;
            if (!text || !it->BoundingBox(tesseract::RIL_WORD, &l, &t, &r, &b)) continue;
            // Back to screen pixels.
            auto screen = [&](int v) { return v * 10 / scaleTenths; };
            l = screen(l - kMargin), t = screen(t - kMargin), r = screen(r - kMargin), b = screen(b - kMargin);
            Rect box{image.origin.x + l, image.origin.y + t, r - l, b - t};
            words.push_back(OcrWord{fromUtf8(text.get()), box, std::max(line, 0)});
        } while (it->Next(tesseract::RIL_WORD));
    }
    api_->Clear();
    return words;
}

}  // namespace qv::capture
