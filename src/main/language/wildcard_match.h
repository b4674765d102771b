// File-name patterns with "*" (any run of characters) and "?" (any one
// character), compared without regard to letter case, as pack folders have
// always been searched.
#pragma once

#include <string_view>

namespace qv {

bool matchesWildcard(std::u16string_view name, std::u16string_view pattern);

}  // namespace qv
