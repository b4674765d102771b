// The accessibility tree of the desktop's applications, as far as finding
// the text under a point needs it. The real tree is AT-SPI over D-Bus, where
// every call may wait for a busy or hung application; the word search works
// on this interface so that its dead ends can be tested with a scripted tree.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/platform/x11/capture/screen_image.h"

namespace qv::capture {

class AccessibleNode;
using NodePtr = std::shared_ptr<AccessibleNode>;

// A range of characters [start, end).
struct TextRange {
    int start = 0, end = 0;
};

class AccessibleNode {
public:
    virtual ~AccessibleNode() = default;

    virtual bool sameAs(const AccessibleNode& other) const = 0;
    // Screen area; nullopt when the object has none (or does not say).
    virtual std::optional<Rect> extents() = 0;
    virtual bool showing() = 0;
    virtual bool active() = 0;
    virtual int childCount() = 0;
    virtual NodePtr child(int index) = 0;
    // The child that contains the screen point, null for none.
    virtual NodePtr childAtPoint(Point point) = 0;
    virtual NodePtr parent() = 0;

    // The text interface; the calls below answer only when it is there.
    virtual bool hasText() = 0;
    virtual int characterCount() = 0;           // -1 when unknown
    virtual int offsetAtPoint(Point point) = 0; // -1 when unknown
    virtual std::optional<Rect> characterBox(int offset) = 0;
    virtual std::optional<std::u16string> text(int start, int end) = 0;
    virtual std::vector<TextRange> selections() = 0;
};

struct AccessibleApplication {
    NodePtr node;
    int processId = 0;  // 0 when unknown
};

class AccessibleDesktop {
public:
    virtual ~AccessibleDesktop() = default;
    // The applications on the accessibility bus.
    virtual std::vector<AccessibleApplication> applications() = 0;
    // Whether a call since the last clearSilence() waited out the call
    // timeout: the application it went to is not answering.
    virtual bool silent() const = 0;
    virtual void clearSilence() = 0;
};

}  // namespace qv::capture
