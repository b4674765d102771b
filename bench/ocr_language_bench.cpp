// Time per word of OCR with English data alone and with German data added,
// on words drawn with Qt as a desktop shows them (DejaVu Sans, 15 px), and
// the time to load each model. Prints the median of many runs per word.
//   quorvane-ocr-language-bench [runs]
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/text.h"
#include "main/platform/x11/capture/tessdata_languages.h"
#include "main/platform/x11/capture/tesseract_recognizer.h"
#include "rendered_text.h"

using namespace qv::capture;
using Ms = std::chrono::duration<double, std::milli>;

namespace {

// Returns the upper middle of a sorted copy: four values give the third smallest. Needs at least
// one value.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform only when none is set, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and max raises that to one run per word.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const TessdataLanguages found =
        installedLanguages({"eng", "deu"}, tessdataFolders(std::getenv("TESSDATA_PREFIX")));
    // The found-language string is compared whole, so both data files must be present.
    if (found.languages != "deu+eng") {
        std::fprintf(stderr, "needs eng.traineddata and deu.traineddata (tesseract-ocr-deu)\n");
        return 1;
    }
    const char* words[] = {"lantern", "market", "houses", "Häuser", "Brücke", "schön", "müssen"};
    std::printf("%-8s %9s", "data", "load ms");
    for (const char* w : words) std::printf(" %9s", w);
    std::printf(" %9s\n", "median");
    // The three combinations show the cost of adding German and whether its order before or after
    // English matters.
    for (const std::string languages : {"eng", "deu+eng", "eng+deu"}) {
        const auto loadStart = std::chrono::steady_clock::now();
        // Construction is inside the timed span, so the load time includes reading the model data.
        TesseractRecognizer recognizer(languages, found.folder);
        const double load = Ms(std::chrono::steady_clock::now() - loadStart).count();
        if (!recognizer.ready()) return 1;
        std::printf("%-8s %9.1f", languages.c_str(), load);
        std::vector<double> perWord;
        for (const char* w : words) {
            const GrayImage image = qv::test::renderedText(QString::fromUtf8(w));
            std::vector<double> times;
            std::string read;
            for (int i = 0; i < runs; ++i) {
                const auto start = std::chrono::steady_clock::now();
                // Each recognize call gets ten seconds of wall time.
                auto result = recognizer.recognize(image, true, qv::capture::TimeLimit::wallOnly(Clock::now() + std::chrono::seconds(10)));
                times.push_back(Ms(std::chrono::steady_clock::now() - start).count());
                // Only the first run's text is kept to compare with the word; the later runs are
                // for timing only.
                if (i == 0 && !result.empty()) read = qv::toUtf8(result.front().text);
            }
            perWord.push_back(median(times));
            // A trailing "*" marks a word whose first reading differed from the text that was
            // drawn.
            std::printf(" %8.2f%s", perWord.back(), read == w ? " " : "*");
        }
        std::printf(" %9.2f\n", median(perWord));
    }
    std::printf("(ms; * = misread)\n");
    return 0;
}
