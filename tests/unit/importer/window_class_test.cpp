/*
 * Checks that the window-class test matches when the instance or the class name contains the
 * program's name in any letter case, and fails otherwise.
 */
#include "importer/tray_window_class.h"

#include <gtest/gtest.h>

namespace qv::importer {
namespace {

TEST(WindowClass, QuorvaneInInstanceOrClassWithoutRegardToCase) {
    EXPECT_TRUE(isQuorvaneWindowClass("quorvane", "Quorvane"));
    EXPECT_TRUE(isQuorvaneWindowClass("", "QUORVANE"));
    EXPECT_TRUE(isQuorvaneWindowClass("my-QuorVane-build", ""));
    EXPECT_FALSE(isQuorvaneWindowClass("xterm", "XTerm"));
    EXPECT_FALSE(isQuorvaneWindowClass("", ""));
    EXPECT_FALSE(isQuorvaneWindowClass("quorvan", "uorvane"));
}

}  // namespace
}  // namespace qv::importer
