// The one error type of Quorvane: a number and a description, as shown to the
// user in message boxes ("<description> Err No:<number>").
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qv {

namespace err {
// The classic run-time error numbers whose texts users see.
inline constexpr std::int32_t InvalidCall = 5;           // "Invalid procedure call or argument"
inline constexpr std::int32_t Overflow = 6;              // "Overflow"
inline constexpr std::int32_t SubscriptOutOfRange = 9;   // "Subscript out of range"
inline constexpr std::int32_t TypeMismatch = 13;         // "Type mismatch"
inline constexpr std::int32_t FileNotFound = 53;         // "File not found"
inline constexpr std::int32_t InputPastEnd = 62;         // "Input past end of file"
inline constexpr std::int32_t PermissionDenied = 70;     // "Permission denied"
inline constexpr std::int32_t PathFileAccess = 75;       // "Path/File access error"
inline constexpr std::int32_t PathNotFound = 76;         // "Path not found"
// First object-defined error code (0x80040000); every cipher failure carries it.
inline constexpr std::int32_t ObjectDefined = static_cast<std::int32_t>(0x80040000u);
}  // namespace err

// The standard description of a classic error number ("" for unknown numbers).
std::u16string classicDescription(std::int32_t number);

class Error : public std::runtime_error {
public:
    Error(std::int32_t number, std::u16string description);
    explicit Error(std::int32_t number);  // with the classic description

    std::int32_t number() const noexcept { return number_; }
    const std::u16string& description() const noexcept { return description_; }

private:
    std::int32_t number_;
    std::u16string description_;
};

[[noreturn]] void raise(std::int32_t number);
[[noreturn]] void raise(std::int32_t number, std::u16string description);

}  // namespace qv
