/*
 * Presents libatspi objects as AccessibleNode trees for AtspiDesktop. Each bus call runs inside a
 * Call, which records the call's start on the desktop and reports its end and error. A call that
 * gets no reply, or lasts the whole timeout, sets the desktop's silent flag. The flag stays set
 * until clearSilence, and selections() stops asking once it is set. Ref holds each GObject
 * reference, so nodes, component and text interfaces are released with their owners.
 * applications() lists the desktop's children with their process ids and keeps the list for two
 * seconds.
 */
#include "main/platform/x11/capture/atspi_tree.h"

#include <atspi/atspi.h>

#include <cstring>
#include <utility>

#include "common/text.h"

namespace qv::capture {

namespace {

// Owns one reference to a GObject.
template <typename T>
class Ref {
public:
    Ref() = default;
    // Adopts a reference the caller already holds; it adds none of its own.
    explicit Ref(T* object) : object_(object) {}
    ~Ref() { reset(); }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        // Without this check, a self-move would unref the object it then keeps.
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset() {
        if (object_) g_object_unref(object_);
        object_ = nullptr;
    }

private:
    T* object_ = nullptr;
};

// One bus call: times it for the desktop and collects its error.
class Call {
public:
    // The desktop keeps a single start time, so Calls must not overlap: a nested Call would reset
    // the outer one's timing.
    explicit Call(AtspiDesktop& desktop) : desktop_(desktop) { desktop_.callStarted(); }
    ~Call() {
        // The desktop is told before the error is freed, because the message belongs to the
        // GError.
        desktop_.callEnded(error_ ? error_->message : nullptr);
        if (error_) g_error_free(error_);
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    GError** error() { return &error_; }
    bool failed() const { return error_ != nullptr; }

private:
    AtspiDesktop& desktop_;
    GError* error_ = nullptr;
};

// Takes ownership of the box libatspi returned and frees it with g_free; a null box gives nullopt.
std::optional<Rect> rectOf(AtspiRect* box) {
    if (!box) return std::nullopt;
    Rect rect{box->x, box->y, box->width, box->height};
    g_free(box);
    return rect;
}

class AtspiNode : public AccessibleNode {
public:
    // The node owns the one reference in object, and drops it when the node goes.
    AtspiNode(AtspiDesktop& desktop, AtspiAccessible* object) : desktop_(desktop), object_(object) {}

    static NodePtr wrap(AtspiDesktop& desktop, AtspiAccessible* object) {
        return object ? std::make_shared<AtspiNode>(desktop, object) : nullptr;
    }

    // Compares the wrapped pointers; a node of any other AccessibleNode type is never the same.
    bool sameAs(const AccessibleNode& other) const override {
        auto* node = dynamic_cast<const AtspiNode*>(&other);
        return node && node->object_.get() == object_.get();
    }

    std::optional<Rect> extents() override {
        Ref<AtspiComponent> component(atspi_accessible_get_component_iface(object_.get()));
        if (!component) return std::nullopt;
        Call call(desktop_);
        auto area = rectOf(atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, call.error()));
        // An empty box, such as 0×0, counts as no extents, just as a failed call does.
        if (call.failed() || (area && area->empty())) return std::nullopt;
        return area;
    }

    bool showing() override { return hasState(ATSPI_STATE_SHOWING); }
    bool active() override { return hasState(ATSPI_STATE_ACTIVE); }

    int childCount() override {
        Call call(desktop_);
        int count = atspi_accessible_get_child_count(object_.get(), call.error());
        // A failing call makes the node look childless rather than giving a negative count.
        return call.failed() ? 0 : count;
    }

    NodePtr child(int index) override {
        Call call(desktop_);
        return wrap(desktop_, atspi_accessible_get_child_at_index(object_.get(), index, call.error()));
    }

    NodePtr childAtPoint(Point point) override {
        Ref<AtspiComponent> component(atspi_accessible_get_component_iface(object_.get()));
        if (!component) return nullptr;
        Call call(desktop_);
        return wrap(desktop_, atspi_component_get_accessible_at_point(component.get(), point.x, point.y,
                                                                      ATSPI_COORD_TYPE_SCREEN, call.error()));
    }

    NodePtr parent() override {
        Call call(desktop_);
        return wrap(desktop_, atspi_accessible_get_parent(object_.get(), call.error()));
    }

    bool hasText() override { return textInterface() != nullptr; }

    int characterCount() override {
        // Returns -1 both without a text interface and when the call fails, so callers cannot tell
        // the two apart.
        if (!textInterface()) return -1;
        Call call(desktop_);
        int count = atspi_text_get_character_count(text_.get(), call.error());
        return call.failed() ? -1 : count;
    }

    int offsetAtPoint(Point point) override {
        if (!textInterface()) return -1;
        Call call(desktop_);
        int offset =
            atspi_text_get_offset_at_point(text_.get(), point.x, point.y, ATSPI_COORD_TYPE_SCREEN, call.error());
        return call.failed() ? -1 : offset;
    }

    std::optional<Rect> characterBox(int offset) override {
        if (!textInterface()) return std::nullopt;
        Call call(desktop_);
        auto box = rectOf(atspi_text_get_character_extents(text_.get(), offset, ATSPI_COORD_TYPE_SCREEN, call.error()));
        if (call.failed()) return std::nullopt;
        return box;
    }

    std::optional<std::u16string> text(int start, int end) override {
        if (!textInterface()) return std::nullopt;
        Call call(desktop_);
        gchar* text = atspi_text_get_text(text_.get(), start, end, call.error());
        if (!text) return std::nullopt;
        // libatspi returns UTF-8, which is converted to UTF-16 before the buffer is freed.
        std::u16string result = fromUtf8(text);
        g_free(text);
        return result;
    }

    std::vector<TextRange> selections() override {
        std::vector<TextRange> ranges;
        if (!textInterface()) return ranges;
        int count = 0;
        {
            Call call(desktop_);
            count = atspi_text_get_n_selections(text_.get(), call.error());
            if (call.failed()) return ranges;
        }
        // Once a call has waited out the timeout, the desktop is silent and the loop stops, so a
        // hung application costs at most one more timeout here. If the desktop is already silent,
        // no selection is asked for.
        for (int i = 0; i < count && !desktop_.silent(); ++i) {
            Call call(desktop_);
            AtspiRange* range = atspi_text_get_selection(text_.get(), i, call.error());
            if (!range) continue;
            // Empty or reversed ranges are dropped; for example, start 5 and end 5 gives nothing.
            if (range->end_offset > range->start_offset) ranges.push_back({range->start_offset, range->end_offset});
            g_free(range);
        }
        return ranges;
    }

private:
    bool hasState(AtspiStateType state) {
        // get_state_set reports no error, so this Call only times the call.
        Call call(desktop_);
        AtspiStateSet* states = atspi_accessible_get_state_set(object_.get());
        if (!states) return false;
        bool result = atspi_state_set_contains(states, state);
        g_object_unref(states);
        return result;
    }

    AtspiText* textInterface() {
        // Asks once per node and remembers a missing interface too, so a node without text is not
        // asked again.
        if (!textLooked_) {
            textLooked_ = true;
            text_ = Ref<AtspiText>(atspi_accessible_get_text_iface(object_.get()));
        }
        return text_.get();
    }

    AtspiDesktop& desktop_;
    Ref<AtspiAccessible> object_;
    Ref<AtspiText> text_;
    bool textLooked_ = false;
};

}  // namespace

// atspi_init runs once per process through the static. The result 0 or 1 counts as success, and a
// failure leaves every desktop not ready.
AtspiDesktop::AtspiDesktop(std::chrono::milliseconds callTimeout) : timeout_(callTimeout) {
    static const bool initialised = [] {
        int status = atspi_init();
        return status == 0 || status == 1;
    }();
    ready_ = initialised;
    // The timeout is set in the library, for all bus calls of the process.
    if (ready_) atspi_set_timeout(static_cast<int>(callTimeout.count()), 0);
}

std::vector<AccessibleApplication> AtspiDesktop::applications() {
    constexpr auto kListLifetime = std::chrono::seconds(2);
    auto now = std::chrono::steady_clock::now();
    // Only a non-empty list is reused. Listed at t, a call at t+1.5 s gets the saved list; at t+2
    // s the list is asked for again. An empty list is asked for again on every call.
    if (!applications_.empty() && now - listedAt_ < kListLifetime) return applications_;
    std::vector<AccessibleApplication> found;
    if (!ready_) return found;
    Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop) return found;
    int count = 0;
    {
        Call call(*this);
        count = atspi_accessible_get_child_count(desktop.get(), call.error());
        if (call.failed()) return found;
    }
    // Unlike selections(), this loop does not stop when the desktop turns silent.
    for (int i = 0; i < count; ++i) {
        AtspiAccessible* application = nullptr;
        {
            Call call(*this);
            application = atspi_accessible_get_child_at_index(desktop.get(), i, call.error());
        }
        if (!application) continue;
        int processId = 0;
        {
            // Answered by the bus daemon, not by the application.
            Call call(*this);
            processId = static_cast<int>(atspi_accessible_get_process_id(application, call.error()));
            // A failed process id query leaves 0 for that application.
            if (call.failed()) processId = 0;
        }
        // The node takes over the reference returned by get_child_at_index.
        found.push_back({std::make_shared<AtspiNode>(*this, application), processId});
    }
    applications_ = found;
    listedAt_ = now;
    return found;
}

void AtspiDesktop::callStarted() { callStart_ = std::chrono::steady_clock::now(); }

void AtspiDesktop::callEnded(const char* errorMessage) {
    // A call went unanswered when D-Bus gave up waiting: its error says so,
    // or (libatspi does not always pass the error on) it took the whole
    // timeout. A call answered just before that is only slow: on a loaded
    // machine 45 ms answers within a 50 ms timeout are common, and the
    // back-off judges slowness against the application's own answers.
    bool noReply = errorMessage && std::strstr(errorMessage, "Did not receive a reply");
    // With a 50 ms timeout, a 50 ms call marks the desktop silent and a 49 ms one does not.
    // Nothing here clears the flag.
    if (noReply || std::chrono::steady_clock::now() - callStart_ >= timeout_) silent_ = true;
}

}  // namespace qv::capture
