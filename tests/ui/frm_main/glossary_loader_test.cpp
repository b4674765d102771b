// The thread loader: a pass runs on a thread of its own, its outcome comes
// back through the event loop, and never to a loader that is gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <optional>
#include <thread>

#include "main/app/glossary_loader.h"

namespace qv {
namespace {

TEST(ThreadGlossaryLoader, RunsThePassElsewhereAndHandsItsOutcomeBackThroughTheEventLoop) {
    ThreadGlossaryLoader loader;
    std::thread::id passThread;
    std::thread::id doneThread;
    std::optional<LoadedGlossaries> outcome;
    loader.start(
        [&] {
            passThread = std::this_thread::get_id();
            LoadedGlossaries loaded;
            loaded.set.titles = {u"English-German"};
            loaded.error = Error(err::FileNotFound, u"File not found");
            return loaded;
        },
        [&](LoadedGlossaries loaded) {
            doneThread = std::this_thread::get_id();
            outcome = std::move(loaded);
        });
    loader.wait();
    EXPECT_FALSE(outcome.has_value()) << "handed back before the event loop ran";
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->set.titles, std::vector<std::u16string>{u"English-German"});
    ASSERT_TRUE(outcome->error.has_value());
    EXPECT_EQ(outcome->error->number(), err::FileNotFound);
    EXPECT_NE(passThread, std::this_thread::get_id());
    EXPECT_EQ(doneThread, std::this_thread::get_id());
}

TEST(ThreadGlossaryLoader, AnOutcomeNotYetDeliveredIsDroppedWithTheLoader) {
    int called = 0;
    {
        ThreadGlossaryLoader loader;
        loader.start([] { return LoadedGlossaries{}; }, [&](LoadedGlossaries) { ++called; });
    }  // the destructor waits for the pass, whose outcome is posted by then
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace qv
