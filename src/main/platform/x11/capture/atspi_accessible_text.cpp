#include "main/platform/x11/capture/atspi_accessible_text.h"

#include <atspi/atspi.h>

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "main/platform/x11/capture/word_text.h"

namespace qv::capture {

namespace {

constexpr int kCallTimeoutMs = 150;
constexpr int kMaxDepth = 64;
constexpr int kMaxTextAncestors = 8;

// Owns one reference to a GObject.
template <typename T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* object) : object_(object) {}
    ~Ref() { reset(); }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset() {
        if (object_) g_object_unref(object_);
        object_ = nullptr;
    }

private:
    T* object_ = nullptr;
};

// Collects a call's error and notes when the call started: handed to each
// call as its error argument, so it is taken just before the call runs.
class CallError {
public:
    ~CallError() { clear(); }
    GError** out() {
        clear();
        started_ = Clock::now();
        return &error_;
    }
    // For calls without an error argument.
    void begin() { started_ = Clock::now(); }
    // The last call waited (nearly) the whole timeout: the application is
    // not answering (libatspi does not always report that as an error), and
    // asking it more would only wait again.
    bool stalled() const { return Clock::now() - started_ >= std::chrono::milliseconds(kCallTimeoutMs * 9 / 10); }
    bool failed() const { return error_ != nullptr; }
    void clear() {
        if (error_) g_error_free(error_);
        error_ = nullptr;
    }

private:
    GError* error_ = nullptr;
    Clock::time_point started_;
};

struct Search {
    Deadline deadline;
    CallError error;
    bool late() const { return error.stalled() || Clock::now() >= deadline; }
};

// The text object under a point and the character offset there.
struct TextAtPoint {
    Ref<AtspiAccessible> holder;
    Ref<AtspiText> text;
    int offset = -1;
};

bool showing(AtspiAccessible* accessible, Search& search) {
    search.error.begin();
    AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
    if (!states) return false;
    bool result = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    g_object_unref(states);
    return result;
}

// The application window that shows the point: among the top-level
// accessibles of the applications (of one process when given) the one that
// contains it, an active one first.
Ref<AtspiAccessible> windowAt(Point point, int processId, Search& search) {
    Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop) return {};
    Ref<AtspiAccessible> chosen;
    int applications = atspi_accessible_get_child_count(desktop.get(), search.error.out());
    for (int i = 0; i < applications && !search.late(); ++i) {
        Ref<AtspiAccessible> application(atspi_accessible_get_child_at_index(desktop.get(), i, search.error.out()));
        if (!application) continue;
        if (processId > 0 &&
            static_cast<int>(atspi_accessible_get_process_id(application.get(), search.error.out())) != processId)
            continue;
        int windows = atspi_accessible_get_child_count(application.get(), search.error.out());
        for (int j = 0; j < windows && !search.late(); ++j) {
            Ref<AtspiAccessible> window(atspi_accessible_get_child_at_index(application.get(), j, search.error.out()));
            if (!window || !showing(window.get(), search) || search.late()) continue;
            Ref<AtspiComponent> component(atspi_accessible_get_component_iface(window.get()));
            if (!component ||
                !atspi_component_contains(component.get(), point.x, point.y, ATSPI_COORD_TYPE_SCREEN,
                                          search.error.out()))
                continue;
            search.error.begin();
            AtspiStateSet* states = atspi_accessible_get_state_set(window.get());
            bool active = states && atspi_state_set_contains(states, ATSPI_STATE_ACTIVE);
            if (states) g_object_unref(states);
            if (active) return window;
            if (!chosen) chosen = std::move(window);
        }
    }
    return chosen;
}

// From the window down to the deepest accessible at the point, then up to
// the nearest one that has text.
std::optional<TextAtPoint> textAt(Point point, int processId, Search& search) {
    Ref<AtspiAccessible> current = windowAt(point, processId, search);
    if (!current) return std::nullopt;
    for (int depth = 0; depth < kMaxDepth && !search.late(); ++depth) {
        Ref<AtspiComponent> component(atspi_accessible_get_component_iface(current.get()));
        if (!component) break;
        Ref<AtspiAccessible> child(atspi_component_get_accessible_at_point(component.get(), point.x, point.y,
                                                                           ATSPI_COORD_TYPE_SCREEN,
                                                                           search.error.out()));
        if (!child || child.get() == current.get()) break;
        current = std::move(child);
    }
    TextAtPoint found;
    for (int up = 0; up < kMaxTextAncestors && current && !search.late(); ++up) {
        if (AtspiText* text = atspi_accessible_get_text_iface(current.get())) {
            found.text = Ref<AtspiText>(text);
            found.holder = std::move(current);
            break;
        }
        current = Ref<AtspiAccessible>(atspi_accessible_get_parent(current.get(), search.error.out()));
    }
    if (!found.text || search.late()) return std::nullopt;
    found.offset =
        atspi_text_get_offset_at_point(found.text.get(), point.x, point.y, ATSPI_COORD_TYPE_SCREEN, search.error.out());
    if (search.error.failed() || found.offset < 0) return std::nullopt;
    return found;
}

// Whether the point lies on the character's box (toolkits answer the nearest
// character even for a point on blank space).
bool onCharacter(AtspiText* text, int offset, Point point, Search& search) {
    AtspiRect* box = atspi_text_get_character_extents(text, offset, ATSPI_COORD_TYPE_SCREEN, search.error.out());
    if (!box) return false;
    bool inside = point.x >= box->x && point.x < box->x + box->width && point.y >= box->y &&
                  point.y < box->y + box->height;
    g_free(box);
    return inside;
}

struct Run {
    std::u16string text;
    int start = 0;
};

// The word at an offset with the blanks and punctuation that follow it.
std::optional<Run> wordRunAt(AtspiText* text, int offset, Search& search) {
    AtspiTextRange* range = atspi_text_get_string_at_offset(text, offset, ATSPI_TEXT_GRANULARITY_WORD,
                                                            search.error.out());
    if (!range || !range->content || !*range->content) {
        if (range) g_boxed_free(ATSPI_TYPE_TEXT_RANGE, range);
        if (search.late()) return std::nullopt;
        // Older toolkits know only the boundary form of the question.
        range = atspi_text_get_text_at_offset(text, offset, ATSPI_TEXT_BOUNDARY_WORD_START, search.error.out());
    }
    if (!range) return std::nullopt;
    std::optional<Run> run;
    if (range->content) run = Run{fromUtf8(range->content), range->start_offset};
    g_boxed_free(ATSPI_TYPE_TEXT_RANGE, range);
    return run;
}

}  // namespace

AtspiAccessibleText::AtspiAccessibleText() {
    static const bool initialised = [] {
        int status = atspi_init();
        if (status == 0 || status == 1) atspi_set_timeout(kCallTimeoutMs, 0);
        return status == 0 || status == 1;
    }();
    ready_ = initialised;
}

AccessibleWord AtspiAccessibleText::wordAt(Point point, int processId, Deadline deadline) {
    AccessibleWord result;
    if (!ready_) return result;
    Search search{deadline, {}};
    auto at = textAt(point, processId, search);
    if (!at || search.late()) return result;
    // Off the box of the nearest character: blank space, or a toolkit whose
    // boxes are off; the screen picture decides.
    if (!onCharacter(at->text.get(), at->offset, point, search)) return result;
    if (search.late()) return result;
    auto run = wordRunAt(at->text.get(), at->offset, search);
    if (!run) return result;
    result.word = wordOfRunAtOffset(run->text, run->start, at->offset);
    result.outcome = result.word.empty() ? AccessibleWord::Outcome::Blank : AccessibleWord::Outcome::Word;
    return result;
}

std::optional<std::u16string> AtspiAccessibleText::textBetween(Point from, Point to, int processId,
                                                                Deadline deadline) {
    if (!ready_) return std::nullopt;
    Search search{deadline, {}};
    auto first = textAt(from, processId, search);
    if (!first || search.late()) return std::nullopt;
    auto last = textAt(to, processId, search);
    if (!last || last->holder.get() != first->holder.get() || search.late()) return std::nullopt;
    int startOffset = std::min(first->offset, last->offset), endOffset = std::max(first->offset, last->offset);
    AtspiText* text = first->text.get();
    // Whole words at both ends: from the start of the word at the first point
    // to the end of the word at the last one.
    if (auto run = wordRunAt(text, startOffset, search))
        if (auto span = wordCoreOfRun(run->text, run->start); span && startOffset < span->end)
            startOffset = std::min(startOffset, span->start);
    if (search.late()) return std::nullopt;
    if (auto run = wordRunAt(text, endOffset, search))
        if (auto span = wordCoreOfRun(run->text, run->start); span && endOffset >= span->start)
            endOffset = std::max(endOffset, span->end);
    if (search.late()) return std::nullopt;
    gchar* swept = atspi_text_get_text(text, startOffset, endOffset, search.error.out());
    if (!swept) return std::nullopt;
    std::u16string result = fromUtf8(swept);
    g_free(swept);
    return result;
}

}  // namespace qv::capture
