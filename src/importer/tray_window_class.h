// Recognising Quorvane's windows by their WM_CLASS.
#pragma once

#include <string_view>

namespace qv::importer {

// True when the window's WM_CLASS instance or class name contains
// "quorvane", without regard to case (Qt names them after the program).
bool isQuorvaneWindowClass(std::string_view instanceName, std::string_view className);

}  // namespace qv::importer
