// Test programs that need an X display (run through tests/e2e/with-desktop.sh)
// and a Qt event loop for the socket notifiers.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "These tests need an X display; run them through tests/e2e/with-desktop.sh.\n");
        return 77;
    }
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
