/*
 * Formats errors as user texts ("... Err No:n", advisory boxes) and as one-line stderr log
 * entries. asError turns any captured exception into a qv::Error. A qv::Error keeps its own
 * number; bad_alloc becomes error 7; every other exception, or an empty pointer, becomes error 51.
 * The logging overloads all end in the three-argument logError.
 */
#include "common/error_report.h"

#include <cstdio>
#include <new>

#include "common/text.h"

namespace qv {

namespace {
// These are the numbers given to exceptions that are not qv::Error.
constexpr std::int32_t kInternalError = 51;
constexpr std::int32_t kOutOfMemory = 7;
}

std::u16string errNoText(std::int32_t number, std::u16string_view description) {
    std::u16string text(description);
    text += u" Err No:";
    // Example: errNoText(53, u"File not found") gives "File not found Err No:53".
    text += fromUtf8(std::to_string(number));
    return text;
}

std::u16string errNoText(const Error& error) { return errNoText(error.number(), error.description()); }

std::u16string advisoryText(std::int32_t number, std::u16string_view description, std::u16string_view where) {
    std::u16string text = u"Error Code: " + fromUtf8(std::to_string(number)) + u"\n\n";
    text += description;
    if (!where.empty()) {
        text += u"\n\n";
        text += where;
    }
    return text;
}

void logError(std::string_view context, std::int32_t number, std::u16string_view description) {
    std::string line = "quorvane: " + std::string(context) + ": error " + std::to_string(number) + ": " +
                       toUtf8(description);
    // An advisory text, for example, contains line breaks; replacing them keeps the log entry on
    // one line.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';  // one line per error
    std::fprintf(stderr, "%s\n", line.c_str());
}

void logError(std::string_view context, const Error& error) {
    logError(context, error.number(), error.description());
}

Error asError(std::exception_ptr error) {
    try {
        // A null pointer is not rethrown, so it falls through to the "no exception" result.
        if (error) std::rethrow_exception(error);
    } catch (const Error& e) {
        // The caught Error is returned with its number and description unchanged.
        return e;
    } catch (const std::bad_alloc&) {
        // Its what() is only a type name; the user is told what happened.
        return Error(kOutOfMemory, u"Out of memory: the work needed more memory than the system could give.");
    } catch (const std::exception& e) {
        return Error(kInternalError, fromUtf8(e.what()));
    } catch (...) {
        return Error(kInternalError, u"unknown exception");
    }
    return Error(kInternalError, u"no exception");
}

void logException(std::string_view context, std::exception_ptr error) { logError(context, asError(error)); }

}  // namespace qv
