// Loading passes away from the user-interface thread: the program answers
// its tray icon, menus and keys while the glossaries are deciphered, and the
// finished set comes back to the user-interface thread as one value.
#pragma once

#include <QObject>
#include <functional>
#include <thread>

#include "main/glossary/load_glossaries.h"

namespace qv {

class GlossaryLoader {
public:
    // A pass owns everything it reads (a copy of the starting set, the data
    // folder, the cipher factory): it shares nothing with the forms.
    using Pass = std::function<LoadedGlossaries()>;
    using Done = std::function<void(LoadedGlossaries)>;

    virtual ~GlossaryLoader() = default;
    // Runs pass elsewhere and hands its outcome to done later, on the
    // user-interface thread, from the event loop. Called again only after the
    // previous pass's done ran. Once the loader is destroyed, done is never
    // called.
    virtual void start(Pass pass, Done done) = 0;
};

// Each pass on a thread of its own.
class ThreadGlossaryLoader : public QObject, public GlossaryLoader {
public:
    // Waits for a running pass (at most one loading pass long): the pass
    // touches nothing of the program, but the process must not end under it.
    ~ThreadGlossaryLoader() override;

    void start(Pass pass, Done done) override;
    // Returns once the running pass (if any) has ended and posted its outcome.
    void wait();

private:
    std::thread worker_;
};

}  // namespace qv
