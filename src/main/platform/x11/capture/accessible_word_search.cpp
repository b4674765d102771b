#include "main/platform/x11/capture/accessible_word_search.h"

#include <algorithm>
#include <deque>
#include <functional>

#include "main/platform/x11/capture/word_text.h"

namespace qv::capture {

namespace {

constexpr int kMaxDepth = 64;
constexpr int kMaxTextAncestors = 8;
// Objects looked at below and beside a dead end of the point lookup.
constexpr int kMaxNodesSearched = 300;
constexpr int kMaxSearchDepth = 12;
// Characters fetched either side of the offset to find the word's ends.
constexpr int kContext = 64;
// Characters looked at for a line break when the boxes of the first and the
// last character share a height.
constexpr int kLineBreakLookahead = 4096;
// Binary search steps over character boxes (enough for 2^24 characters).
constexpr int kMaxBoxSteps = 24;

// Within `slack` pixels of the box: a box that ends exactly at the point
// still holds the character under it.
bool near(const Rect& box, Point point, int slack) {
    return point.x >= box.x - slack && point.x < box.right() + slack && point.y >= box.y - slack &&
           point.y < box.bottom() + slack;
}

}  // namespace

struct AccessibleWordSearch::Search {
    AccessibleDesktop& desktop;
    Deadline deadline;
    const std::function<Clock::time_point()>& clock;
    // Whether a call went unanswered or the time ran out during the search.
    bool timedOut = false;
    bool late() {
        bool isLate = desktop.silent() || clock() >= deadline;
        timedOut = timedOut || isLate;
        return isLate;
    }
};

AccessibleWordSearch::AccessibleWordSearch(AccessibleDesktop& desktop, int selfProcessId,
                                           AccessibilityBackOff::Rules backOff,
                                           std::function<Clock::time_point()> clock)
    : desktop_(desktop), self_(selfProcessId), backOff_(backOff), clock_(std::move(clock)) {}

bool AccessibleWordSearch::muted(int processId) const { return backOff_.muted(processId, clock_()); }

void AccessibleWordSearch::noAnswerFrom(int processId) { backOff_.failed(processId, clock_()); }

AccessibleWord::Miss AccessibleWordSearch::missFor(int processId, const Search& search) const {
    if (search.timedOut) return AccessibleWord::Miss::TimedOut;
    if (processId > 0 && muted(processId)) return AccessibleWord::Miss::Muted;
    return AccessibleWord::Miss::NoText;
}

// The showing top-level windows that contain the point, of the applications
// that may be asked, active ones first.
std::vector<std::pair<NodePtr, int>> AccessibleWordSearch::windowsAt(Point point, int processId, Search& search) {
    std::vector<std::pair<NodePtr, int>> active, others;
    for (const AccessibleApplication& application : desktop_.applications()) {
        if (clock_() >= search.deadline) {
            search.timedOut = true;
            break;
        }
        if (!application.node || (self_ > 0 && application.processId == self_)) continue;
        if (processId > 0 && application.processId != processId) continue;
        if (muted(application.processId)) continue;
        desktop_.clearSilence();
        int windows = application.node->childCount();
        for (int i = 0; i < windows && !search.late(); ++i) {
            NodePtr window = application.node->child(i);
            if (!window || !window->showing() || search.late()) continue;
            auto area = window->extents();
            if (!area || !area->contains(point) || search.late()) continue;
            bool isActive = window->active();
            (isActive ? active : others).emplace_back(std::move(window), application.processId);
        }
        if (desktop_.silent()) {
            search.timedOut = true;
            noAnswerFrom(application.processId);
        }
    }
    desktop_.clearSilence();
    active.insert(active.end(), others.begin(), others.end());
    return active;
}

namespace {

// Breadth first below root (root itself left out, and `skip` with everything
// under it): the first showing text object whose box holds the point. Only
// objects whose box holds the point, or that give none, are entered.
NodePtr textBelow(const NodePtr& root, const AccessibleNode* skip, Point point,
                  const std::function<bool()>& late) {
    std::deque<std::pair<NodePtr, int>> queue;
    queue.emplace_back(root, 0);
    int seen = 0;
    while (!queue.empty() && seen < kMaxNodesSearched && !late()) {
        auto [node, depth] = queue.front();
        queue.pop_front();
        int children = node->childCount();
        for (int i = 0; i < children && seen < kMaxNodesSearched && !late(); ++i, ++seen) {
            NodePtr child = node->child(i);
            if (!child || (skip && child->sameAs(*skip))) continue;
            auto area = child->extents();
            if (area && !near(*area, point, 1)) continue;
            if (!child->showing()) continue;
            if (area && child->hasText()) return child;
            if (depth + 1 < kMaxSearchDepth) queue.emplace_back(std::move(child), depth + 1);
        }
    }
    return nullptr;
}

}  // namespace

NodePtr AccessibleWordSearch::textObjectAt(NodePtr window, Point point, Search& search) {
    NodePtr current = std::move(window);
    for (int depth = 0; depth < kMaxDepth && !search.late(); ++depth) {
        NodePtr child = current->childAtPoint(point);
        if (!child || child->sameAs(*current)) break;
        current = std::move(child);
    }
    if (search.late()) return nullptr;
    if (current->hasText()) return current;
    auto late = [&search] { return search.late(); };
    // The lookup stopped at a container (a notebook, a scrolled pane): the
    // text object is below it, or beside it when the lookup took a sibling.
    if (NodePtr below = textBelow(current, nullptr, point, late)) return below;
    NodePtr parent = current->parent();
    if (parent && !search.late())
        if (NodePtr beside = textBelow(parent, current.get(), point, late)) return beside;
    // A part of a text object (a run or a line) without text of its own.
    NodePtr up = std::move(parent);
    for (int i = 0; i < kMaxTextAncestors && up && !search.late(); ++i) {
        if (up->hasText()) return up;
        up = up->parent();
    }
    return nullptr;
}

// Whether the character boxes go down with the lines: Qt 5's plain-text
// editor gives every line's boxes the first line's height, and a search over
// them would find a character of another line.
bool boxesFollowLines(AccessibleNode& text, int count) {
    if (count < 2) return true;
    auto first = text.characterBox(0), last = text.characterBox(count - 1);
    if (last && last->empty() && count > 2) last = text.characterBox(count - 2);
    if (!first || !last || last->y != first->y) return true;
    auto head = text.text(0, std::min(count, kLineBreakLookahead));
    return !head || head->find_first_of(u"\n\u2029") == std::u16string::npos;
}

// The character under the point: the toolkit's answer when its box holds
// the point, else a neighbour's box that does (some toolkits answer the
// character whose box ends at the point), else one that touches the point
// within a pixel. With no answer (-1) the boxes themselves are searched:
// characters run in reading order, so a binary search finds the one there.
int AccessibleWordSearch::offsetAt(AccessibleNode& text, Point point, Search& search, bool& toolkitOffset) {
    int offset = text.offsetAtPoint(point);
    if (search.late()) return -1;
    toolkitOffset = offset >= 0;
    std::vector<int> candidates;
    if (offset >= 0) {
        candidates = {offset, offset + 1, offset - 1};
    } else {
        int count = text.characterCount();
        if (!boxesFollowLines(text, count)) return -1;
        int low = 0, high = count - 1;
        for (int step = 0; step < kMaxBoxSteps && low <= high && !search.late(); ++step) {
            int middle = low + (high - low) / 2;
            int probe = middle;
            auto box = text.characterBox(probe);
            // A line break has no box in some toolkits: its left neighbour's decides.
            while (box && box->empty() && probe > low && middle - probe < 2) box = text.characterBox(--probe);
            if (!box || box->empty()) return -1;
            bool before = point.y >= box->bottom() || (point.y >= box->y && point.x >= box->right());
            bool after = point.y < box->y || (point.y < box->bottom() && point.x < box->x);
            if (!before && !after) return probe;
            if (before)
                low = middle + 1;
            else
                high = middle - 1;
        }
        // Between two characters: the one on either side that touches the point.
        candidates = {low, high};
    }
    std::optional<int> touching;
    for (int candidate : candidates) {
        if (candidate < 0 || search.late()) continue;
        auto box = text.characterBox(candidate);
        if (!box || box->empty()) continue;
        if (box->contains(point)) return candidate;
        if (!touching && near(*box, point, 1)) touching = candidate;
    }
    return touching.value_or(-1);
}

std::optional<AccessibleWordSearch::Hit> AccessibleWordSearch::textAt(Point point, int processId, Search& search) {
    for (auto& [window, owner] : windowsAt(point, processId, search)) {
        if (clock_() >= search.deadline) {
            search.timedOut = true;
            break;
        }
        if (muted(owner)) continue;
        desktop_.clearSilence();
        Clock::time_point asked = clock_();
        std::optional<Hit> hit;
        bool boxesFailed = false;
        if (NodePtr text = textObjectAt(window, point, search)) {
            bool toolkitOffset = true;
            int offset = offsetAt(*text, point, search, toolkitOffset);
            if (offset >= 0 && !search.late()) hit = Hit{text, offset, owner};
            boxesFailed = !hit && !toolkitOffset;
        }
        if (desktop_.silent() || boxesFailed) {
            // This application does not answer, or gives no offsets and
            // boxes that lead nowhere (Qt 5 puts every line's boxes on the
            // first line): leave it to the screen picture.
            search.timedOut = search.timedOut || desktop_.silent();
            noAnswerFrom(owner);
            desktop_.clearSilence();
            return std::nullopt;
        }
        backOff_.answered(owner, clock_() - asked, clock_());
        if (hit) return hit;
        // The window holds the point but no text is readable there: a window
        // of another application may lie on top of it.
    }
    return std::nullopt;
}

AccessibleWord AccessibleWordSearch::wordAt(Point point, int processId, Deadline deadline) {
    AccessibleWord result;
    Search search{desktop_, deadline, clock_};
    auto hit = textAt(point, processId, search);
    if (!hit) {
        result.miss = missFor(processId, search);
        return result;
    }
    int count = hit->node->characterCount();
    int start = std::max(0, hit->offset - kContext);
    int end = count >= 0 ? std::min(count, hit->offset + kContext + 1) : hit->offset + kContext + 1;
    auto text = search.late() ? std::nullopt : hit->node->text(start, end);
    if (desktop_.silent()) {
        search.timedOut = true;
        noAnswerFrom(hit->processId);
    }
    desktop_.clearSilence();
    if (!text) {
        result.miss = missFor(hit->processId, search);
        return result;
    }
    result.word = wordAroundOffset(*text, start, hit->offset);
    result.outcome = result.word.empty() ? AccessibleWord::Outcome::Blank : AccessibleWord::Outcome::Word;
    return result;
}

std::optional<std::u16string> AccessibleWordSearch::textBetween(Point from, Point to, int processId,
                                                                Deadline deadline) {
    Search search{desktop_, deadline, clock_};
    auto first = textAt(from, processId, search);
    if (!first) return std::nullopt;
    auto last = textAt(to, processId, search);
    if (!last || !last->node->sameAs(*first->node)) return std::nullopt;
    int low = std::min(first->offset, last->offset), high = std::max(first->offset, last->offset);
    AccessibleNode& node = *first->node;
    int count = node.characterCount();
    int start = std::max(0, low - kContext);
    int end = count >= 0 ? std::min(count, high + kContext + 1) : high + kContext + 1;
    auto text = search.late() ? std::nullopt : node.text(start, end);
    desktop_.clearSilence();
    if (!text) return std::nullopt;
    // Whole words at both ends.
    if (auto span = wordSpanAround(*text, start, low)) low = span->start;
    if (auto span = wordSpanAround(*text, start, high)) high = span->end - 1;
    auto swept = node.text(low, high + 1);
    desktop_.clearSilence();
    return swept;
}

std::optional<std::u16string> AccessibleWordSearch::selectionAt(Point point, int processId, Deadline deadline) {
    Search search{desktop_, deadline, clock_};
    auto hit = textAt(point, processId, search);
    if (!hit) return std::nullopt;
    std::vector<TextRange> ranges = hit->node->selections();
    if (search.late()) {
        desktop_.clearSilence();
        return std::nullopt;
    }
    for (const TextRange& range : ranges) {
        if (hit->offset < range.start || hit->offset >= range.end) continue;
        auto selected = hit->node->text(range.start, range.end);
        desktop_.clearSilence();
        return selected;
    }
    return std::u16string();
}

}  // namespace qv::capture
