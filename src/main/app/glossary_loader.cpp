#include "main/app/glossary_loader.h"

#include <memory>

namespace qv {

ThreadGlossaryLoader::~ThreadGlossaryLoader() { wait(); }

void ThreadGlossaryLoader::wait() {
    if (worker_.joinable()) worker_.join();
}

void ThreadGlossaryLoader::start(Pass pass, Done done) {
    wait();  // the previous pass has ended: its done already ran
    worker_ = std::thread([this, pass = std::move(pass), done = std::move(done)] {
        auto outcome = std::make_shared<LoadedGlossaries>(pass());
        // Posted to this object: a loader destroyed before the event loop
        // delivers it takes the event with it (its destructor joined first,
        // so this object is alive while the event is posted).
        QMetaObject::invokeMethod(
            this, [done, outcome] { done(std::move(*outcome)); }, Qt::QueuedConnection);
    });
}

}  // namespace qv
