// A glossary loader the test drives: each pass runs at once, when it is
// started (as a worker would start reading), and its outcome reaches frmMain
// only when the test delivers it; or at once, for tests that need no order.
#pragma once

#include <deque>
#include <utility>

#include "main/app/glossary_loader.h"

namespace qv::test {

struct HeldGlossaryLoader : GlossaryLoader {
    bool hold = false;  // false: the outcome is handed back inside start
    int started = 0;
    std::deque<std::pair<LoadedGlossaries, Done>> held;

    void start(Pass pass, Done done) override {
        ++started;
        LoadedGlossaries outcome = pass();
        if (hold) held.emplace_back(std::move(outcome), std::move(done));
        else done(std::move(outcome));
    }
    // Hands the oldest held outcome back, as the event loop would.
    void deliver() {
        ASSERT_FALSE(held.empty()) << "no loading pass is running";
        auto [outcome, done] = std::move(held.front());
        held.pop_front();
        done(std::move(outcome));
    }
};

}  // namespace qv::test
