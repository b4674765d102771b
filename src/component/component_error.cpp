/*
 * Turns a failed component result into an error number and description: error info the component
 * left first, then the classic error range, else a hex message.
 */
#include "component/component_error.h"

#include <cstdio>

#include "common/error.h"
#include "common/text.h"

namespace qv::component {

std::pair<std::int32_t, std::u16string> takeError(QvResult result) {
    std::int32_t number = 0;
    QvString description = nullptr;
    if (QvTakeErrorInfo(&number, &description)) {
        std::u16string text(description ? description : u"", QvStringLength(description));
        QvStringFree(description);
        return {number, std::move(text)};
    }
    // Matching upper 16 bits pick the classic error by the low half, so a low half of 0x0035 gives
    // number 53.
    if ((static_cast<std::uint32_t>(result) & 0xFFFF0000u) == static_cast<std::uint32_t>(kClassicErrorBase)) {
        number = result & 0xFFFF;
        return {number, classicDescription(number)};
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
    return {result, u"A component call failed with code " + fromAscii(code) + u"."};
}

void raiseFailure(QvResult result) {
    auto [number, description] = takeError(result);
    raise(number, std::move(description));
}

}  // namespace qv::component
