// Counted strings and byte arrays: allocated here so that a component and its
// client, each with its own copy of everything else, free each other's memory.
#include <cstdlib>
#include <cstring>

#include "component/abi.h"

namespace {

struct StringHeader {
    uint32_t length;  // in characters
};

StringHeader* headerOf(QvString s) {
    return reinterpret_cast<StringHeader*>(reinterpret_cast<char*>(s) - sizeof(StringHeader));
}

}  // namespace

extern "C" {

QvString QvStringAlloc(const char16_t* chars, uint32_t length) {
    const std::size_t bytes = sizeof(StringHeader) + (std::size_t(length) + 1) * sizeof(char16_t);
    // A string without characters given is zero-filled by calloc, which for
    // a large block takes fresh zero pages from the system instead of
    // writing every byte: a whole glossary's buffer costs no pass of its own.
    auto* header = static_cast<StringHeader*>(chars ? std::malloc(bytes) : std::calloc(1, bytes));
    if (!header) return nullptr;
    header->length = length;
    auto* text = reinterpret_cast<char16_t*>(header + 1);
    if (chars) std::memcpy(text, chars, std::size_t(length) * sizeof(char16_t));
    text[length] = u'\0';
    return text;
}

void QvStringFree(QvString s) {
    if (s) std::free(headerOf(s));
}

uint32_t QvStringLength(QvString s) { return s ? headerOf(s)->length : 0; }

QvResult QvByteArrayAlloc(QvByteArray* array, const uint8_t* bytes, uint32_t length) {
    if (!array) return qv::component::kPointer;
    array->data = nullptr;
    array->length = 0;
    if (length == 0) return qv::component::kOk;
    auto* data = static_cast<uint8_t*>(std::malloc(length));
    if (!data) return qv::component::kOutOfMemory;
    if (bytes) std::memcpy(data, bytes, length);
    else std::memset(data, 0, length);
    array->data = data;
    array->length = length;
    return qv::component::kOk;
}

void QvByteArrayFree(QvByteArray* array) {
    if (!array) return;
    std::free(array->data);
    array->data = nullptr;
    array->length = 0;
}

}  // extern "C"
