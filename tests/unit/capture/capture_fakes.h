// Scripted stand-ins for the screen, accessibility, OCR and the selection.
#pragma once

#include <map>
#include <vector>

#include "main/platform/x11/capture/text_sources.h"

namespace qv::capture::test {

class FakeScreen : public ScreenReader {
public:
    Rect screen{0, 0, 1024, 768};
    std::map<WindowId, Rect> windows;
    std::map<WindowId, int> processes;
    WindowId under = 0;
    std::uint8_t background = 255, ink = 0;
    // Rows (screen y) that hold "text": grab() paints them with ink.
    std::vector<std::pair<int, int>> inkRows;
    std::vector<Rect> grabs;

    Rect screenRect() override { return screen; }
    std::optional<Rect> windowRect(WindowId window) override {
        auto it = windows.find(window);
        return it == windows.end() ? std::nullopt : std::optional<Rect>(it->second);
    }
    WindowId topLevelAt(Point) override { return under; }
    int processOf(WindowId window) override { return processes.count(window) ? processes[window] : 0; }
    GrayImage grab(const Rect& area) override {
        grabs.push_back(area);
        GrayImage image{{area.x, area.y}, area.width, area.height,
                        std::vector<std::uint8_t>(static_cast<std::size_t>(area.width) * area.height, background)};
        for (auto [top, bottom] : inkRows)
            for (int y = std::max(top, area.y); y < std::min(bottom, area.bottom()); ++y)
                for (int x = 0; x < area.width; x += 4) image.pixels[(y - area.y) * area.width + x] = ink;
        return image;
    }
};

class FakeAccessible : public AccessibleText {
public:
    AccessibleWord word;
    std::optional<std::u16string> swept;
    std::chrono::milliseconds delay{0};  // time each call takes
    std::vector<int> processIds;
    std::vector<Deadline> deadlines;
    int calls = 0;

    AccessibleWord wordAt(Point, int processId, Deadline deadline) override {
        record(processId, deadline);
        return word;
    }
    std::optional<std::u16string> textBetween(Point, Point, int processId, Deadline deadline) override {
        record(processId, deadline);
        return swept;
    }

private:
    void record(int processId, Deadline deadline) {
        ++calls;
        processIds.push_back(processId);
        deadlines.push_back(deadline);
        if (delay.count()) {
            // Stands for an application that answers late: the clock moves on.
            auto until = Clock::now() + delay;
            while (Clock::now() < until) {
            }
        }
    }
};

class FakeRecognizer : public TextRecognizer {
public:
    std::vector<OcrWord> words;  // in screen coordinates
    struct Call {
        Rect area;
        bool singleLine;
        std::uint8_t firstPixel;
    };
    std::vector<Call> calls;

    std::vector<OcrWord> recognize(const GrayImage& image, bool singleLine, Deadline) override {
        calls.push_back({image.screenRect(), singleLine, image.pixels.empty() ? std::uint8_t{0} : image.pixels[0]});
        return words;
    }
};

class FakeSelection : public SelectionReader {
public:
    WindowId owner = 0;
    std::optional<std::u16string> text;
    int reads = 0;

    bool ownedBy(WindowId window) override { return window == owner; }
    std::optional<std::u16string> read(Deadline) override {
        ++reads;
        return text;
    }
};

}  // namespace qv::capture::test
