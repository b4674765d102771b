// Tesseract reads words of the glossaries' source languages only with their
// data loaded: English data alone drops the umlaut of "Häuser" (read as
// "Hauser"), and the German glossary then finds nothing. Nor does "eng+deu"
// mend it: English, asked first, is sure of "Hauser"; "deu+eng" reads both
// languages right. The lines are drawn here with Qt, in DejaVu Sans as a
// desktop shows them, at a few screen sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/text.h"
#include "main/platform/x11/capture/tessdata_languages.h"
#include "main/platform/x11/capture/tesseract_recognizer.h"
#include "rendered_text.h"

namespace qv::capture {
namespace {

std::string readLine(TesseractRecognizer& recognizer, const QString& text, int pixelSize = 15) {
    std::string line;
    for (const OcrWord& word : recognizer.recognize(test::renderedText(text, pixelSize), true,
                                                    TimeLimit::wallOnly(Clock::now() + std::chrono::seconds(10)))) {
        if (!line.empty()) line += ' ';
        line += toUtf8(word.text);
    }
    return line;
}

// The installed data of English and German, or a skip: the German data comes
// with tesseract-ocr-deu (scripts/install-deps.sh).
TessdataLanguages englishAndGerman() {
    return installedLanguages({"eng", "deu"}, tessdataFolders(std::getenv("TESSDATA_PREFIX")));
}

#define REQUIRE_GERMAN_DATA(found)                                                       \
    if ((found).languages != "deu+eng") GTEST_SKIP() << "no deu.traineddata installed"

TEST(OcrLanguage, GermanWordsReadRightWithGermanData) {
    const TessdataLanguages found = englishAndGerman();
    REQUIRE_GERMAN_DATA(found);
    TesseractRecognizer recognizer(found.languages, found.folder);
    ASSERT_TRUE(recognizer.ready());
    for (int pixelSize : {12, 15, 18, 22}) {
        for (const char* word : {"Häuser", "Brücke", "schön", "Äpfel", "müssen"})
            EXPECT_EQ(readLine(recognizer, QString::fromUtf8(word), pixelSize), word) << pixelSize << " px";
        // English words read as they did with English data alone.
        for (const char* word : {"lantern", "market", "houses", "tunnel"})
            EXPECT_EQ(readLine(recognizer, QString::fromUtf8(word), pixelSize), word) << pixelSize << " px";
    }
}

TEST(OcrLanguage, EnglishFirstStillLosesTheUmlaut) {
    const TessdataLanguages found = englishAndGerman();
    REQUIRE_GERMAN_DATA(found);
    TesseractRecognizer englishFirst("eng+deu", found.folder);
    ASSERT_TRUE(englishFirst.ready());
    EXPECT_NE(readLine(englishFirst, QStringLiteral("Häuser")), "Häuser");
}

TEST(OcrLanguage, EnglishDataAloneLosesTheUmlaut) {
    // The fault the German data mends: without it "Häuser" is misread.
    TesseractRecognizer english;
    ASSERT_TRUE(english.ready());
    EXPECT_EQ(english.languages(), "eng");
    const std::string read = readLine(english, QStringLiteral("Häuser"));
    EXPECT_FALSE(read.empty());
    EXPECT_NE(read, "Häuser");
}

TEST(OcrLanguage, LanguagesChangeOnTheRunningRecognizer) {
    const TessdataLanguages found = englishAndGerman();
    REQUIRE_GERMAN_DATA(found);
    TesseractRecognizer recognizer;
    ASSERT_NE(readLine(recognizer, QStringLiteral("Häuser")), "Häuser");
    EXPECT_TRUE(recognizer.setLanguages(found.languages, found.folder));
    EXPECT_EQ(recognizer.languages(), "deu+eng");
    EXPECT_EQ(readLine(recognizer, QStringLiteral("Häuser")), "Häuser");
    // The same languages again keep the loaded model.
    EXPECT_TRUE(recognizer.setLanguages(found.languages, found.folder));
    EXPECT_EQ(readLine(recognizer, QStringLiteral("Häuser")), "Häuser");
}

TEST(OcrLanguage, DataThatFailsToLoadFallsBackToEnglish) {
    const TessdataLanguages found = englishAndGerman();
    REQUIRE_GERMAN_DATA(found);
    TesseractRecognizer recognizer(found.languages, found.folder);
    ASSERT_TRUE(recognizer.ready());
    // (Tesseract loads what it finds of a list and only warns about the
    // rest; a folder without the first language fails it.)
    EXPECT_FALSE(recognizer.setLanguages("fra+eng", "/nonexistent/tessdata"));
    EXPECT_NE(recognizer.lastError().find("/nonexistent/tessdata"), std::string::npos) << recognizer.lastError();
    EXPECT_TRUE(recognizer.ready());
    EXPECT_EQ(recognizer.languages(), "eng");
    EXPECT_EQ(readLine(recognizer, QStringLiteral("lantern")), "lantern");
}

}  // namespace
}  // namespace qv::capture
