// The texts by which errors reach the user, and the one-line log of an error
// that a handler survives.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "common/error.h"

namespace qv {

// "<description> Err No:<number>": start-up boxes and settings failures.
std::u16string errNoText(std::int32_t number, std::u16string_view description);
std::u16string errNoText(const Error& error);

// "Error Code: <number>", two line breaks and the description; where it is
// given, two more line breaks and the name of the failing handler
// ("Advisory" boxes of the tray form and of unloading).
std::u16string advisoryText(std::int32_t number, std::u16string_view description, std::u16string_view where = {});

// Writes "quorvane: <context>: error <number>: <description>" on stderr.
void logError(std::string_view context, std::int32_t number, std::u16string_view description);
void logError(std::string_view context, const Error& error);
// Any exception: a qv::Error with its number, std::bad_alloc as error 7
// ("Out of memory ..."), anything else as error 51 ("Internal error") with
// its what() text, unknown objects by name.
void logException(std::string_view context, std::exception_ptr error);

// The number and description of any exception, as logException sees it.
Error asError(std::exception_ptr error);

}  // namespace qv
