/*
 * Checks the single-instance lock: a second lock on a held file reports that another copy holds it
 * and carries no error, while a lock file that cannot be made is an error naming its path, not
 * another copy.
 */
#include "common/single_instance.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace qv {
namespace {

TEST(SingleInstanceLock, SecondLockOnTheSameFileIsHeldByAnother) {
    test::TempDir dir;
    SingleInstanceLock first(dir.file("q.lock"));
    ASSERT_TRUE(first.owns());
    SingleInstanceLock second(dir.file("q.lock"));
    EXPECT_FALSE(second.owns());
    EXPECT_TRUE(second.heldByAnother());
    EXPECT_TRUE(second.error().empty());
}

TEST(SingleInstanceLock, LockFileThatCannotBeMadeIsNotAnotherCopy) {
    test::TempDir dir;
    SingleInstanceLock lock(dir.file("missing-folder/q.lock"));
    EXPECT_FALSE(lock.owns());
    EXPECT_FALSE(lock.heldByAnother());
    EXPECT_NE(lock.error().find("missing-folder/q.lock"), std::string::npos) << lock.error();
}

}  // namespace
}  // namespace qv
