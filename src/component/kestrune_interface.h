// The interface _clsService of the cipher library Kestrune and the ids of its
// one class, clsService. Its table: the three QvUnknown operations, the four
// dispatch operations, then the cipher operations in this fixed order; the
// main program calls DecryptString by its slot, so the order is binary
// interface. Parameters marked in/out are passed by pointer (only ByteArray is
// written back); an omitted optional string may be a null pointer.
#pragma once

#include "component/abi.h"

extern "C" {

struct QvKestruneService;

// Boolean results: -1 true, 0 false.
typedef int16_t QvBool;

struct QvKestruneServiceVtbl {
    QvResult (*QueryInterface)(QvKestruneService* self, const QvGuid* iid, void** object);
    uint32_t (*AddRef)(QvKestruneService* self);
    uint32_t (*Release)(QvKestruneService* self);
    QvDispatchSlots dispatch;

    QvResult (*EncryptByte)(QvKestruneService* self, QvByteArray* byteArray, QvString* password);
    QvResult (*EncryptString)(QvKestruneService* self, QvString* text, QvString* password, QvString* result);
    QvResult (*DecryptByte)(QvKestruneService* self, QvByteArray* byteArray, QvString* password);
    QvResult (*DecryptString)(QvKestruneService* self, QvString* text, QvString* password, QvString* result);
    QvResult (*EncryptFile)(QvKestruneService* self, QvString* sourceFile, QvString* destFile, QvString* key);
    QvResult (*DecryptFile)(QvKestruneService* self, QvString* sourceFile, QvString* destFile, QvString* key);
    QvResult (*PutKey)(QvKestruneService* self, QvString* newValue);
    QvResult (*FileExist)(QvKestruneService* self, QvString* path, QvBool* result);
    QvResult (*TrimPath)(QvKestruneService* self, QvString path, QvString* result);
};

struct QvKestruneService {
    const QvKestruneServiceVtbl* vtbl;
};

}  // extern "C"

namespace qv::component {

// clsService {145B8710-9350-411D-AB0A-841E5E6E0251}
inline constexpr QvGuid kClsidKestruneService = {
    0x145B8710, 0x9350, 0x411D, {0xAB, 0x0A, 0x84, 0x1E, 0x5E, 0x6E, 0x02, 0x51}};
// _clsService {AD7B923C-3289-45A4-A8B8-E97870B0573B}
inline constexpr QvGuid kIidKestruneService = {
    0xAD7B923C, 0x3289, 0x45A4, {0xA8, 0xB8, 0xE9, 0x78, 0x70, 0xB0, 0x57, 0x3B}};

// Dispatch ids of the operations (by name through GetIDsOfNames), in slot order.
inline constexpr const char16_t* kKestruneOperationNames[] = {
    u"EncryptByte", u"EncryptString", u"DecryptByte", u"DecryptString", u"EncryptFile",
    u"DecryptFile", u"Key",           u"FileExist",   u"TrimPath"};

}  // namespace qv::component
