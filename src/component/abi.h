// The binary interface of Quorvane's in-process components: class and
// interface ids, result codes, interface tables of plain C function pointers,
// counted 16-bit strings and the per-thread error info. A component library
// and its client share nothing but this header and the component runtime
// (libquorvane-component.so), which owns string memory, error info and the
// per-user registration of classes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(QV_COMPONENT_RUNTIME_BUILD)
#define QV_RUNTIME_API __attribute__((visibility("default")))
#else
#define QV_RUNTIME_API
#endif

extern "C" {

// ---- Identities and result codes -------------------------------------------

struct QvGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

// Negative values are failures; 0 and 1 are the two kinds of success.
typedef int32_t QvResult;

// ---- Counted strings --------------------------------------------------------
// A QvString points at the first of its 16-bit characters; the character
// count is stored just before them and a 0 follows them, so a string may hold
// the character 0 itself. A null QvString is the empty string. Only the
// runtime allocates and frees them; the receiver of an out parameter owns it.

typedef char16_t* QvString;

QV_RUNTIME_API QvString QvStringAlloc(const char16_t* chars, uint32_t length);  // chars null: zero-filled
QV_RUNTIME_API void QvStringFree(QvString s);
QV_RUNTIME_API uint32_t QvStringLength(QvString s);

// A counted byte array (in/out parameters of byte operations). The runtime
// allocates and frees data.
struct QvByteArray {
    uint8_t* data;
    uint32_t length;
};

QV_RUNTIME_API QvResult QvByteArrayAlloc(QvByteArray* array, const uint8_t* bytes, uint32_t length);
QV_RUNTIME_API void QvByteArrayFree(QvByteArray* array);  // empties the array

// ---- Error info --------------------------------------------------------------
// The description of the last failure on this thread, set by the failing
// component before it returns a failure code, taken by the caller.

QV_RUNTIME_API void QvSetErrorInfo(int32_t number, const char16_t* description, uint32_t length);
QV_RUNTIME_API void QvClearErrorInfo(void);
// Returns 1 and hands over number and description (caller frees) when error
// info is present, and clears it; returns 0 otherwise.
QV_RUNTIME_API int QvTakeErrorInfo(int32_t* number, QvString* description);

// ---- Interfaces ---------------------------------------------------------------
// Every interface pointer points at an object whose first member is a pointer
// to its table of operations. Tables begin with the three operations of
// QvUnknownVtbl; dispatch interfaces continue with the four of QvDispatchVtbl.

struct QvUnknown;

struct QvUnknownVtbl {
    QvResult (*QueryInterface)(QvUnknown* self, const QvGuid* iid, void** object);
    uint32_t (*AddRef)(QvUnknown* self);
    uint32_t (*Release)(QvUnknown* self);
};

struct QvUnknown {
    const QvUnknownVtbl* vtbl;
};

// The four name-based operations of a dual interface, after the three above.
struct QvDispatchSlots {
    QvResult (*GetTypeInfoCount)(void* self, uint32_t* count);
    QvResult (*GetTypeInfo)(void* self, uint32_t index, uint32_t locale, void** typeInfo);
    QvResult (*GetIDsOfNames)(void* self, const QvGuid* reserved, const char16_t* const* names, uint32_t nameCount,
                              uint32_t locale, int32_t* dispatchIds);
    QvResult (*Invoke)(void* self, int32_t dispatchId, const QvGuid* reserved, uint32_t locale, uint16_t flags,
                       void* params, void* result, void* exceptionInfo, uint32_t* argumentError);
};

struct QvClassFactory;

struct QvClassFactoryVtbl {
    QvResult (*QueryInterface)(QvClassFactory* self, const QvGuid* iid, void** object);
    uint32_t (*AddRef)(QvClassFactory* self);
    uint32_t (*Release)(QvClassFactory* self);
    QvResult (*CreateInstance)(QvClassFactory* self, QvUnknown* outer, const QvGuid* iid, void** object);
    QvResult (*LockServer)(QvClassFactory* self, int32_t lock);
};

struct QvClassFactory {
    const QvClassFactoryVtbl* vtbl;
};

// The four entry points every component library exports.
typedef QvResult (*QvDllGetClassObjectFn)(const QvGuid* clsid, const QvGuid* iid, void** object);
typedef QvResult (*QvDllCanUnloadNowFn)(void);
typedef QvResult (*QvDllRegisterServerFn)(void);
typedef QvResult (*QvDllUnregisterServerFn)(void);

// ---- Registration and creation ---------------------------------------------
// The per-user registration file, $XDG_CONFIG_HOME/quorvane/components.conf
// (default ~/.config/...), maps class ids to absolute library paths.

// Records (or replaces) clsid -> libraryPath (UTF-8, absolute).
QV_RUNTIME_API QvResult QvRegisterClass(const QvGuid* clsid, const char* libraryPath);
// Removes clsid's record; succeeds when there is none.
QV_RUNTIME_API QvResult QvUnregisterClass(const QvGuid* clsid);
// The registered library path of clsid (UTF-8, caller frees with free()), or null.
QV_RUNTIME_API char* QvRegisteredLibrary(const QvGuid* clsid);

// Creates an object of class clsid and returns its interface iid: reads the
// registration, loads the library, asks its class factory. On failure sets
// error info with a description the user can act on.
QV_RUNTIME_API QvResult QvCreateInstance(const QvGuid* clsid, const QvGuid* iid, void** object);
// Unloads the libraries loaded by QvCreateInstance whose DllCanUnloadNow says so.
QV_RUNTIME_API void QvFreeUnusedLibraries(void);

}  // extern "C"

// ---- Well-known values ------------------------------------------------------

namespace qv::component {

inline constexpr QvResult kOk = 0;
inline constexpr QvResult kFalse = 1;
inline constexpr QvResult kNotImplemented = static_cast<QvResult>(0x80004001u);
inline constexpr QvResult kNoInterface = static_cast<QvResult>(0x80004002u);
inline constexpr QvResult kPointer = static_cast<QvResult>(0x80004003u);
inline constexpr QvResult kFail = static_cast<QvResult>(0x80004005u);
inline constexpr QvResult kOutOfMemory = static_cast<QvResult>(0x8007000Eu);
inline constexpr QvResult kInvalidArgument = static_cast<QvResult>(0x80070057u);
inline constexpr QvResult kLibraryNotFound = static_cast<QvResult>(0x8007007Eu);
inline constexpr QvResult kEntryPointNotFound = static_cast<QvResult>(0x8007007Fu);
inline constexpr QvResult kUnknownName = static_cast<QvResult>(0x80020006u);
inline constexpr QvResult kNoAggregation = static_cast<QvResult>(0x80040110u);
inline constexpr QvResult kClassNotAvailable = static_cast<QvResult>(0x80040111u);
inline constexpr QvResult kClassNotRegistered = static_cast<QvResult>(0x80040154u);
inline constexpr QvResult kCannotWriteRegistration = static_cast<QvResult>(0x80040201u);
// Failures carrying a classic error number n use the code 0x800A0000 | n.
inline constexpr QvResult kClassicErrorBase = static_cast<QvResult>(0x800A0000u);

// The classic number that a failed object creation shows ("ActiveX component
// can't create object" in the programs this layer stands in for).
inline constexpr int32_t kCannotCreateObjectNumber = 429;

constexpr bool failed(QvResult r) { return r < 0; }

inline constexpr QvGuid kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr QvGuid kIidDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr QvGuid kIidClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

}  // namespace qv::component
