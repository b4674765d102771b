// System-wide key state for the key-polling timer.
#pragma once

namespace qv {

// Virtual key codes the pop-up polls.
namespace vk {
inline constexpr int Escape = 27;
inline constexpr int Control = 17;
inline constexpr int Add = 107;       // numeric keypad +
inline constexpr int Subtract = 109;  // numeric keypad -
inline constexpr int F10 = 121;
inline constexpr int F12 = 123;
}  // namespace vk

class KeyState {
public:
    virtual ~KeyState() = default;
    // True when the key is down now or was pressed since the previous query
    // of the same key, whichever application has the focus.
    virtual bool pressed(int virtualKey) = 0;
};

}  // namespace qv
