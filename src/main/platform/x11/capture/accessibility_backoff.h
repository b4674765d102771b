// When to stop asking an application for accessibility answers for a while.
// Slowness is judged against the application's own recent answers, so a
// loaded machine that slows everything down mutes nobody; an application
// whose calls time out is kept away for longer each time, so a hung one
// cannot hold up captures.
#pragma once

#include <chrono>
#include <deque>
#include <map>

namespace qv::capture {

class AccessibilityBackOff {
public:
    using Clock = std::chrono::steady_clock;
    using Duration = Clock::duration;

    struct Rules {
        // An answer is slow when it took more than `factor` times the median
        // of the application's last `window` answers, and more than `floor`.
        int factor = 3;
        std::size_t window = 7;
        std::size_t minimumSamples = 3;
        Duration floor = std::chrono::milliseconds(20);
        // Bad searches in a row (slow, timed out or unusable) before a mute.
        int strikes = 2;
        // A slow application is asked again after slowMute; one that timed
        // out after hungMute, doubled with every mute in a row up to maxMute.
        Duration slowMute = std::chrono::seconds(3);
        Duration hungMute = std::chrono::seconds(3);
        Duration maxMute = std::chrono::seconds(60);
    };

    AccessibilityBackOff() = default;
    explicit AccessibilityBackOff(Rules rules) : rules_(rules) {}

    // The application answered one search, taking `took`.
    void answered(int processId, Duration took, Clock::time_point now);
    // A call to the application waited out the bus timeout, or its answers
    // led nowhere: only the screen can tell.
    void failed(int processId, Clock::time_point now);

    bool muted(int processId, Clock::time_point now) const;
    // Whether the last answer counted as slow against the application's own.
    bool slow(int processId, Duration took) const;

private:
    struct Application {
        std::deque<Duration> recent;
        int strikes = 0;
        // After a mute the next search is a probe: one more bad one mutes again.
        bool onProbation = false;
        Duration lastHungMute{};
        Clock::time_point mutedUntil{};
    };
    void strike(Application& application, bool hung, Clock::time_point now);

    Rules rules_;
    std::map<int, Application> applications_;
};

}  // namespace qv::capture
