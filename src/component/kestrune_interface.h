// The interface _clsService of the cipher library Kestrune and the ids of its
// one class, clsService. Its table: the three QvUnknown operations, the four
// dispatch operations, then the cipher operations in this fixed order; the
// main program calls DecryptString by its slot, so the order is binary
// interface. Parameters marked in/out are passed by pointer (only ByteArray is
// written back); an omitted optional string may be a null pointer.
//
// The same object offers a second interface of its own, _clsServiceKeystream:
// the keystream of the built-in key for opening glossaries without
// deciphering them whole. QueryInterface on either interface answers both.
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

struct QvKestruneKeystream;

// _clsServiceKeystream: the three QvUnknown operations, then these two in
// this order (no dispatch operations). Failures set error info with number
// and description, as the operations of _clsService do.
struct QvKestruneKeystreamVtbl {
    QvResult (*QueryInterface)(QvKestruneKeystream* self, const QvGuid* iid, void** object);
    uint32_t (*AddRef)(QvKestruneKeystream* self);
    uint32_t (*Release)(QvKestruneKeystream* self);

    // The sealed RC4 states of the built-in key at byte offsets 0, interval,
    // 2*interval, ... below length (one record at least), each
    // kKestruneSealedStateSize bytes, concatenated into states (in/out: an
    // empty array or one of the runtime, which is freed and replaced).
    // interval: a multiple of 256 from 256 to 1 MiB, else error 5.
    QvResult (*KeystreamStates)(QvKestruneKeystream* self, uint32_t interval, uint64_t length, QvByteArray* states);
    // Deciphers in place count cipher bytes read from a glossary at offset,
    // from the record KeystreamStates gave for stateOffset (offset at least
    // stateOffset and less than 16 MiB past it). A record that is not that
    // one, whole and unchanged, is refused with error 5.
    QvResult (*DecipherAt)(QvKestruneKeystream* self, const uint8_t* sealedState, uint32_t stateSize,
                           uint64_t stateOffset, uint64_t offset, uint8_t* bytes, uint32_t count);
};

struct QvKestruneKeystream {
    const QvKestruneKeystreamVtbl* vtbl;
};

}  // extern "C"

namespace qv::component {

// clsService {145B8710-9350-411D-AB0A-841E5E6E0251}
inline constexpr QvGuid kClsidKestruneService = {
    0x145B8710, 0x9350, 0x411D, {0xAB, 0x0A, 0x84, 0x1E, 0x5E, 0x6E, 0x02, 0x51}};
// _clsService {AD7B923C-3289-45A4-A8B8-E97870B0573B}
inline constexpr QvGuid kIidKestruneService = {
    0xAD7B923C, 0x3289, 0x45A4, {0xA8, 0xB8, 0xE9, 0x78, 0x70, 0xB0, 0x57, 0x3B}};

// _clsServiceKeystream {C357EC1D-C45F-4D8A-A268-188BBD9A2D92}
inline constexpr QvGuid kIidKestruneKeystream = {
    0xC357EC1D, 0xC45F, 0x4D8A, {0xA2, 0x68, 0x18, 0x8B, 0xBD, 0x9A, 0x2D, 0x92}};
// The size of one sealed state record of _clsServiceKeystream.
inline constexpr uint32_t kKestruneSealedStateSize = 266;

// Dispatch ids of the operations (by name through GetIDsOfNames), in slot order.
inline constexpr const char16_t* kKestruneOperationNames[] = {
    u"EncryptByte", u"EncryptString", u"DecryptByte", u"DecryptString", u"EncryptFile",
    u"DecryptFile", u"Key",           u"FileExist",   u"TrimPath"};

}  // namespace qv::component
