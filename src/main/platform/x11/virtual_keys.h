// Virtual key codes (the program's key numbers) as X keysyms.
#pragma once

#include <vector>

namespace qv::x11 {

// The keysyms that stand for a virtual key: Control is either Ctrl key,
// Add and Subtract are the numeric keypad's + and -. Empty for codes
// without an X counterpart here.
std::vector<unsigned long> keysymsOfVirtualKey(int virtualKey);

// The virtual keys this platform reads (the ones with keysyms above).
std::vector<int> mappedVirtualKeys();

}  // namespace qv::x11
