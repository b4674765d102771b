/*
 * Turns the classic error numbers into their standard texts and builds Error objects. Each Error
 * carries a number and a UTF-16 description, and a UTF-8 copy of the description serves as what().
 * The raise functions throw such an Error.
 */
#include "error.h"

#include "text.h"

namespace qv {

std::u16string classicDescription(std::int32_t number) {
    switch (number) {
        case err::InvalidCall: return u"Invalid procedure call or argument";
        case err::Overflow: return u"Overflow";
        case err::SubscriptOutOfRange: return u"Subscript out of range";
        case err::TypeMismatch: return u"Type mismatch";
        case err::FileNotFound: return u"File not found";
        case err::InputPastEnd: return u"Input past end of file";
        case err::PermissionDenied: return u"Permission denied";
        case err::PathFileAccess: return u"Path/File access error";
        case err::PathNotFound: return u"Path not found";
        // Numbers not listed here, ObjectDefined among them, get an empty description when no text
        // is given.
        default: return u"";
    }
}

Error::Error(std::int32_t number, std::u16string description)
    : std::runtime_error(toUtf8(description)), number_(number), description_(std::move(description)) {}

Error::Error(std::int32_t number) : Error(number, classicDescription(number)) {}

void raise(std::int32_t number) { throw Error(number); }
void raise(std::int32_t number, std::u16string description) { throw Error(number, std::move(description)); }

}  // namespace qv
