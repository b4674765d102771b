// Per-thread error info: how a failure's number and description cross from a
// component to its caller intact.
#include <string>

#include <new>

#include "component/abi.h"

namespace {

struct ErrorInfo {
    bool present = false;
    int32_t number = 0;
    std::u16string description;
};

thread_local ErrorInfo tErrorInfo;

}  // namespace

extern "C" {

void QvSetErrorInfo(int32_t number, const char16_t* description, uint32_t length) {
    tErrorInfo.present = true;
    tErrorInfo.number = number;
    try {
        tErrorInfo.description.assign(description ? description : u"", description ? length : 0);
    } catch (const std::bad_alloc&) {
        tErrorInfo.description.clear();  // out of memory: the number still crosses
    }
}

void QvClearErrorInfo(void) {
    if (!tErrorInfo.present) return;
    tErrorInfo.present = false;
    tErrorInfo.description.clear();
}

int QvTakeErrorInfo(int32_t* number, QvString* description) {
    if (!tErrorInfo.present) return 0;
    if (number) *number = tErrorInfo.number;
    if (description)
        *description = QvStringAlloc(tErrorInfo.description.data(), static_cast<uint32_t>(tErrorInfo.description.size()));
    QvClearErrorInfo();
    return 1;
}

}  // extern "C"
