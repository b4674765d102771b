// The tests' temporary folder under the name these tests use.
#pragma once

#include "temp_dir.h"

namespace qv::testing {
using TempFolder = qv::test::TempDir;
using qv::test::readBytes;
using qv::test::writeBytes;
}  // namespace qv::testing
