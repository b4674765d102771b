/*
 * Judges each answer of a process against the median of that process's recent answer times, and
 * counts bad answers as strikes. Enough strikes in a row, or one strike while on probation, set a
 * mute deadline that muted() compares with the time it is given. Each timeout mutes for twice as
 * long as the one before, up to a ceiling. A normal answer clears the strikes, the probation and
 * the doubling.
 */
#include "main/platform/x11/capture/accessibility_backoff.h"

#include <algorithm>
#include <vector>

namespace qv::capture {

bool AccessibilityBackOff::slow(int processId, Duration took) const {
    auto it = applications_.find(processId);
    if (it == applications_.end() || it->second.recent.size() < rules_.minimumSamples) return false;
    std::vector<Duration> sorted(it->second.recent.begin(), it->second.recent.end());
    // nth_element finds the middle element without a full sort. For example, with a median of 10
    // ms, factor 3 and floor 20 ms, 25 ms is not slow (25 ≤ 30) but 35 ms is.
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    Duration median = sorted[sorted.size() / 2];
    return took > rules_.floor && took > median * rules_.factor;
}

void AccessibilityBackOff::answered(int processId, Duration took, Clock::time_point now) {
    // A process id of 0 or less is unknown, so no history is kept for it.
    if (processId <= 0) return;
    // slow() is judged before `took` joins the history, so the answer is never compared with
    // itself.
    bool isSlow = slow(processId, took);
    Application& application = applications_[processId];
    // Slow answers join the history too: when the whole machine slows down,
    // the median follows and the same times stop counting as slow.
    application.recent.push_back(took);
    if (application.recent.size() > rules_.window) application.recent.pop_front();
    if (isSlow) {
        strike(application, false, now);
        return;
    }
    application.strikes = 0;
    application.onProbation = false;
    application.lastHungMute = {};
    application.mutedUntil = {};
}

void AccessibilityBackOff::failed(int processId, Clock::time_point now) {
    if (processId <= 0) return;
    strike(applications_[processId], true, now);
}

void AccessibilityBackOff::strike(Application& application, bool hung, Clock::time_point now) {
    ++application.strikes;
    if (application.strikes < rules_.strikes && !application.onProbation) return;
    Duration mute = rules_.slowMute;
    if (hung) {
        // With the default rules, timeouts in a row mute for 3, 6, 12, 24, 48 and then 60 seconds.
        mute = application.lastHungMute == Duration{} ? rules_.hungMute
                                                      : std::min(application.lastHungMute * 2, rules_.maxMute);
        application.lastHungMute = mute;
    }
    application.mutedUntil = now + mute;
    application.strikes = 0;
    application.onProbation = true;
}

bool AccessibilityBackOff::muted(int processId, Clock::time_point now) const {
    auto it = applications_.find(processId);
    return it != applications_.end() && now < it->second.mutedUntil;
}

}  // namespace qv::capture
