// Scripted stand-ins for the screen, accessibility, OCR and the selection.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "main/platform/x11/capture/accessible_tree.h"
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
    std::optional<std::u16string> selection;  // what selectionAt answers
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
    std::optional<std::u16string> selectionAt(Point, int processId, Deadline deadline) override {
        record(processId, deadline);
        return selection;
    }

private:
    void record(int processId, Deadline deadline) {
        ++calls;
        processIds.push_back(processId);
        deadlines.push_back(deadline);
        if (delay.count()) {
            // Stands for an application that answers late: the clock moves
            // on while this thread waits, using no processor time.
            std::this_thread::sleep_for(delay);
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
    // Stands for a reading that takes all the time it is given and more: it
    // works on until the limit has passed, then returns nothing.
    bool overruns = false;
    // Stands for a loaded machine: the reading waits this long for a core
    // (wall time passes, the thread's processor time does not) first.
    std::chrono::milliseconds waitsForACore{0};
    std::vector<TimeLimit> limits;

    std::vector<OcrWord> recognize(const GrayImage& image, bool singleLine, const TimeLimit& limit) override {
        calls.push_back({image.screenRect(), singleLine, image.pixels.empty() ? std::uint8_t{0} : image.pixels[0]});
        limits.push_back(limit);
        std::this_thread::sleep_for(waitsForACore);
        if (overruns) {
            while (!limit.passed()) {
            }
            return {};
        }
        return words;
    }
    // What a reading at another size gives (the same words when not set).
    std::optional<std::vector<OcrWord>> secondWords;
    int secondReadings = 0;
    std::vector<OcrWord> secondReading(const GrayImage&, const TimeLimit&) override {
        ++secondReadings;
        return secondWords.value_or(words);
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

// A scripted accessibility tree. Every call on a node is counted per
// process; a node can be told to leave one kind of call unanswered.
struct FakeBus {
    bool silent = false;
    std::map<int, int> callsByProcess;
    // The desktop's clock: every call moves it on by its process's callTime.
    Clock::time_point now = Clock::now();
    std::map<int, std::chrono::milliseconds> callTime;
};

class FakeNode : public AccessibleNode, public std::enable_shared_from_this<FakeNode> {
public:
    enum class Lookup { Child, StopsHere };
    enum class OffsetAnswer { Exact, MinusOne, CharacterBefore, Hangs };

    FakeNode(FakeBus& bus, int processId, std::optional<Rect> area) : bus_(bus), processId_(processId), area_(area) {}

    // Builders.
    std::shared_ptr<FakeNode> add(std::optional<Rect> area) {
        auto node = std::make_shared<FakeNode>(bus_, processId_, area);
        node->parent_ = weak_from_this();
        children_.push_back(node);
        return node;
    }
    Lookup lookup = Lookup::Child;
    OffsetAnswer offsetAnswer = OffsetAnswer::Exact;
    bool isShowing = true, isActive = false;
    // Text laid out in a grid from the node's top-left corner, cellWidth x
    // lineHeight per character; '\n' ends a line.
    std::optional<std::u16string> content;
    int cellWidth = 10, lineHeight = 20;
    bool lineBreaksAtOrigin = false;
    bool boxesOnFirstLine = false;  // Qt 5's plain-text editor: every line's boxes at the first line's height
    std::vector<TextRange> selected;

    bool sameAs(const AccessibleNode& other) const override { return &other == this; }
    std::optional<Rect> extents() override { return touch(), area_; }
    bool showing() override { return touch(), isShowing; }
    bool active() override { return touch(), isActive; }
    int childCount() override { return touch(), static_cast<int>(children_.size()); }
    NodePtr child(int index) override { return touch(), children_.at(index); }
    NodePtr childAtPoint(Point point) override {
        touch();
        if (lookup == Lookup::StopsHere) return nullptr;
        for (auto& c : children_)
            if (c->area_ && c->area_->contains(point)) return c;
        return nullptr;
    }
    NodePtr parent() override { return touch(), parent_.lock(); }
    bool hasText() override { return touch(), content.has_value(); }
    int characterCount() override { return touch(), content ? static_cast<int>(content->size()) : -1; }
    int offsetAtPoint(Point point) override {
        touch();
        if (!content) return -1;
        switch (offsetAnswer) {
            case OffsetAnswer::MinusOne: return -1;
            case OffsetAnswer::Hangs: bus_.silent = true; return -1;
            case OffsetAnswer::CharacterBefore: return std::max(0, nearestOffset(point) - 1);
            case OffsetAnswer::Exact: break;
        }
        return nearestOffset(point);
    }
    std::optional<Rect> characterBox(int offset) override {
        touch();
        if (!content || offset < 0 || offset >= static_cast<int>(content->size())) return std::nullopt;
        int line = 0, column = 0;
        for (int i = 0; i < offset; ++i) {
            if ((*content)[i] == u'\n') ++line, column = 0;
            else ++column;
        }
        // A line break is drawn as nothing: an empty box (Qt: all zero).
        if ((*content)[offset] == u'\n')
            return lineBreaksAtOrigin ? Rect{} : Rect{area_->x + column * cellWidth, area_->y + line * lineHeight, 0,
                                                      lineHeight};
        int shownLine = boxesOnFirstLine ? 0 : line;
        return Rect{area_->x + column * cellWidth, area_->y + shownLine * lineHeight, cellWidth, lineHeight};
    }
    std::optional<std::u16string> text(int start, int end) override {
        touch();
        if (!content || start < 0 || end > static_cast<int>(content->size()) || start > end) return std::nullopt;
        return content->substr(start, end - start);
    }
    std::vector<TextRange> selections() override { return touch(), selected; }

private:
    void touch() {
        ++bus_.callsByProcess[processId_];
        bus_.now += bus_.callTime[processId_];
    }
    // Like GTK: the character nearest the point, even off the text's end.
    int nearestOffset(Point point) const {
        int line = std::max(0, (point.y - area_->y) / lineHeight);
        int column = std::max(0, (point.x - area_->x) / cellWidth);
        int offset = 0;
        for (int l = 0; l < line && offset < static_cast<int>(content->size()); ++offset)
            if ((*content)[offset] == u'\n') ++l;
        int lineEnd = offset;
        while (lineEnd < static_cast<int>(content->size()) && (*content)[lineEnd] != u'\n') ++lineEnd;
        return std::min(offset + column, std::max(offset, lineEnd - 1));
    }

    FakeBus& bus_;
    int processId_;
    std::optional<Rect> area_;
    std::weak_ptr<FakeNode> parent_;
    std::vector<std::shared_ptr<FakeNode>> children_;
};

class FakeDesktop : public AccessibleDesktop {
public:
    FakeBus bus;
    std::vector<std::shared_ptr<FakeNode>> roots;
    std::vector<int> processIds;

    // An application (its root object) with one top-level window.
    std::shared_ptr<FakeNode> application(int processId, Rect window) {
        auto root = std::make_shared<FakeNode>(bus, processId, std::nullopt);
        roots.push_back(root);
        processIds.push_back(processId);
        auto top = root->add(window);
        top->isActive = true;
        return top;
    }
    std::vector<AccessibleApplication> applications() override {
        std::vector<AccessibleApplication> list;
        for (std::size_t i = 0; i < roots.size(); ++i) list.push_back({roots[i], processIds[i]});
        return list;
    }
    bool silent() const override { return bus.silent; }
    void clearSilence() override { bus.silent = false; }
    int callsTo(int processId) { return bus.callsByProcess[processId]; }
    std::function<Clock::time_point()> clock() {
        return [this] { return bus.now; };
    }
};

}  // namespace qv::capture::test
