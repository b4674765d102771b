// Turning a failed component call into a qv::Error on the caller's side.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "component/abi.h"

namespace qv::component {

// The error of a failed call: the number and description of the error info
// the component left (taken, so it is cleared), else the classic error of a
// 0x800A00nn code, else the code itself with a generic description.
std::pair<std::int32_t, std::u16string> takeError(QvResult result);

[[noreturn]] void raiseFailure(QvResult result);

}  // namespace qv::component
