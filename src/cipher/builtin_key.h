// The built-in key text of Kestrune: glossary files are enciphered under it.
// Changing a single character makes every existing glossary unreadable.
#pragma once

namespace qv::kestrune {

// 227 printable ASCII characters on one line.
inline constexpr char kBuiltInKeyText[] =
    "Kestrel over Quorvane: the wind-read ledger of seven harbours, copper lanterns at 04:17, salt in the "
    "margins; no word stays unturned & every gloss finds its twin |~ rune-keel 88 / brisk tide {heron} <ash> "
    "[moss] *tern* = ?!#%^@";

static_assert(sizeof kBuiltInKeyText - 1 == 227, "the built-in key text has 227 characters");

}  // namespace qv::kestrune
