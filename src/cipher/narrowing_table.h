// A byte for every 16-bit character in one table lookup: narrowing through
// CodePage::toByte costs a branch and a search per character, which the
// cipher's single pass over a whole glossary cannot afford.
#pragma once

#include <cstdint>

#include "common/codepage.h"

namespace qv::kestrune {

// 65536 entries: the code page's byte for each character ('?' where it has
// none). Built once per code page name, kept for the life of the process.
const std::uint8_t* narrowingTable(const CodePage& codePage);

}  // namespace qv::kestrune
