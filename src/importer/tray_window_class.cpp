/*
 * Recognises Quorvane's windows by looking for "quorvane" in either WM_CLASS string, ignoring
 * case.
 */
#include "importer/tray_window_class.h"

#include <algorithm>
#include <cctype>

namespace qv::importer {

namespace {
bool containsQuorvane(std::string_view name) {
    constexpr std::string_view kName = "quorvane";
    // Only the window's character is lowered, because the pattern is already lowercase. The cast
    // to unsigned char keeps std::tolower defined for bytes above 127.
    auto it = std::search(name.begin(), name.end(), kName.begin(), kName.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return it != name.end();
}
}  // namespace

bool isQuorvaneWindowClass(std::string_view instanceName, std::string_view className) {
    return containsQuorvane(instanceName) || containsQuorvane(className);
}

}  // namespace qv::importer
