// Whether a dictionary gives a glossary anything to show. A dictionary whose
// articles are all pictures, sounds or empty converts into a glossary with a
// title and no entries; that is refused instead of installed.
#pragma once

#include <string>

#include "convert/dictionary_data.h"

namespace qv::convert {

// Raises ConvertError "<sourcePath>: no article has text Quorvane can show
// (N articles are pictures, sounds or empty)" unless some article yields
// text. Stops at the first article that does, so a usual dictionary costs
// one article.
void requireReadableArticles(const DictionaryData& data, const std::string& sourcePath);

}  // namespace qv::convert
