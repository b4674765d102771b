// Kestrune as an in-process component: the class clsService behind the
// interface _clsService and its second interface _clsServiceKeystream, its
// class factory and the four exported entry points. Only those four symbols
// leave the library (see exports.map).
#include <dlfcn.h>

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "cipher/keystream_states.h"
#include "cipher/service.h"
#include "common/casefold.h"
#include "common/error.h"
#include "common/text.h"
#include "component/guid.h"
#include "component/huge_pages.h"
#include "component/kestrune_interface.h"

using namespace qv::component;

namespace {

// Live objects and class factory locks; the library may be unloaded at zero.
std::atomic<long> gLiveObjects{0};
// LockServer(true) calls minus LockServer(false) calls; DllCanUnloadNow needs this and
// gLiveObjects both at zero.
std::atomic<long> gServerLocks{0};

// The record size promised by the interface must equal the one the cipher produces, checked at
// compile time.
static_assert(qv::kestrune::kSealedStateSize == kKestruneSealedStateSize);

// The object's two interface pointers, side by side: each points at its own
// table, and both lead back to the one object and its one reference count.
struct InterfacePointers {
    QvKestruneService base;  // first: a _clsService pointer is a ServiceObject pointer
    QvKestruneKeystream keystream;
};

struct ServiceObject {
    InterfacePointers interfaces;  // first, so the rule above holds
    // Starts at 1 for the factory's own hold, which factoryCreateInstance drops after
    // QueryInterface has added the caller's reference.
    std::atomic<uint32_t> references{1};
    qv::kestrune::Service service;
    // The built-in key's keystream, made at the first keystream call.
    std::mutex keystreamMutex;
    // Empty until keystreamOf fills it under keystreamMutex, so the built-in key's derivation runs
    // once per object rather than on every call.
    std::optional<qv::kestrune::KeystreamStates> keystream;
};

ServiceObject* self(QvKestruneService* p) { return reinterpret_cast<ServiceObject*>(p); }
// Steps back from the keystream member to the start of InterfacePointers, which is also the start
// of ServiceObject because interfaces is its first member.
ServiceObject* self(QvKestruneKeystream* p) {
    auto* interfaces = reinterpret_cast<InterfacePointers*>(reinterpret_cast<char*>(p) -
                                                            offsetof(InterfacePointers, keystream));
    return reinterpret_cast<ServiceObject*>(interfaces);
}

// A null pointer and a null string both read as empty text.
std::u16string_view view(const QvString* s) {
    return s && *s ? std::u16string_view(*s, QvStringLength(*s)) : std::u16string_view();
}
std::u16string text(const QvString* s) { return std::u16string(view(s)); }

// Negative numbers are already failure codes and pass through; classic error numbers keep their
// low 16 bits under kClassicErrorBase, so 5 becomes kClassicErrorBase | 5.
QvResult resultFor(int32_t number) {
    return number < 0 ? number : static_cast<QvResult>(kClassicErrorBase | (number & 0xFFFF));
}

void setError(int32_t number, std::u16string_view description) {
    QvSetErrorInfo(number, description.data(), static_cast<uint32_t>(description.size()));
}

// Runs one operation; a failure becomes error info (number and description
// unchanged) and a failure code, as no exception may cross the boundary.
template <typename Operation>
QvResult guarded(Operation&& operation) noexcept {
    // Cleared first, so a success never leaves an earlier call's error info behind.
    QvClearErrorInfo();
    try {
        operation();
        return kOk;
    } catch (const qv::Error& e) {
        setError(e.number(), e.description());
        return resultFor(e.number());
    } catch (const std::bad_alloc&) {
        setError(7, u"Out of memory");
        return kOutOfMemory;
    } catch (const std::exception& e) {
        setError(kFail, qv::fromUtf8(e.what()));
        return kFail;
    }
}

QvString newString(std::u16string_view s) {
    // QvStringAlloc takes a 32-bit length, so longer text raises Overflow rather than being cut
    // short.
    if (s.size() > UINT32_MAX) qv::raise(qv::err::Overflow);
    QvString out = QvStringAlloc(s.data(), static_cast<uint32_t>(s.size()));
    if (!out) throw std::bad_alloc();
    return out;
}

// ---- QvUnknown ----

// Both interfaces answer alike: IUnknown and IDispatch are the default
// interface, so the object's identity is one pointer whichever is asked.
QvResult queryObject(ServiceObject* target, const QvGuid* iid, void** object) {
    if (!object) return kPointer;
    *object = nullptr;
    if (!iid) return kPointer;
    if (*iid == kIidUnknown || *iid == kIidDispatch || *iid == kIidKestruneService) {
        *object = &target->interfaces.base;
    } else if (*iid == kIidKestruneKeystream) {
        *object = &target->interfaces.keystream;
    } else {
        return kNoInterface;
    }
    // The reference is added only on success; a refused interface leaves *object null and the
    // count unchanged.
    target->references.fetch_add(1);
    return kOk;
}

QvResult queryInterface(QvKestruneService* p, const QvGuid* iid, void** object) {
    return queryObject(self(p), iid, object);
}

uint32_t addRef(QvKestruneService* p) { return self(p)->references.fetch_add(1) + 1; }

uint32_t release(QvKestruneService* p) {
    // Both interfaces drop the same count. At zero, the whole object goes, with its service and
    // any keystream, and the live count falls so the library may unload.
    const uint32_t left = self(p)->references.fetch_sub(1) - 1;
    if (left == 0) {
        delete self(p);
        gLiveObjects.fetch_sub(1);
    }
    return left;
}

// ---- Dispatch: names resolve to ids; calls by id are not offered ----

QvResult getTypeInfoCount(void*, uint32_t* count) {
    if (!count) return kPointer;
    *count = 0;
    return kOk;
}

QvResult getTypeInfo(void*, uint32_t, uint32_t, void** typeInfo) {
    if (typeInfo) *typeInfo = nullptr;
    return kNotImplemented;
}

QvResult getIdsOfNames(void*, const QvGuid*, const char16_t* const* names, uint32_t nameCount, uint32_t,
                       int32_t* dispatchIds) {
    // Only the first name is looked up as an operation. Every later name (argument names) gets -1
    // and makes the result kUnknownName, as does an unknown first name.
    if ((nameCount > 0 && !names) || !dispatchIds) return kPointer;
    QvResult result = kOk;
    for (uint32_t n = 0; n < nameCount; ++n) {
        dispatchIds[n] = -1;
        if (n == 0 && names[0]) {
            int32_t id = 1;
            // Ids are 1-based positions in kKestruneOperationNames, matched without regard to
            // case.
            for (const char16_t* name : kKestruneOperationNames) {
                if (qv::equalsIgnoreCase(name, names[0])) dispatchIds[0] = id;
                ++id;
            }
        }
        if (dispatchIds[n] == -1) result = kUnknownName;
    }
    return result;
}

QvResult invoke(void*, int32_t, const QvGuid*, uint32_t, uint16_t, void*, void*, void*, uint32_t*) {
    // Every id is refused, so the operations run only through their vtable entries.
    return kNotImplemented;
}

// ---- The cipher operations ----

using Service = qv::kestrune::Service;

QvResult byteOperation(QvKestruneService* p, QvByteArray* byteArray, QvString* password,
                       void (Service::*operation)(std::string&, const std::u16string&)) {
    if (!byteArray) return kPointer;
    return guarded([&] {
        // The operation works on a copy, since it may change the length of the bytes.
        std::string bytes(reinterpret_cast<const char*>(byteArray->data), byteArray->length);
        (self(p)->service.*operation)(bytes, text(password));
        QvByteArray result{};
        if (failed(QvByteArrayAlloc(&result, reinterpret_cast<const uint8_t*>(bytes.data()),
                                    static_cast<uint32_t>(bytes.size()))))
            throw std::bad_alloc();
        // The caller's array is freed and replaced only after the operation and the new allocation
        // have both succeeded; any failure leaves it as it was.
        QvByteArrayFree(byteArray);
        *byteArray = result;
    });
}

QvResult stringOperation(QvKestruneService* p, QvString* textIn, QvString* password, QvString* result,
                         void (Service::*operation)(std::u16string_view, std::u16string_view, char16_t*)) {
    if (!result) return kPointer;
    return guarded([&] {
        const std::u16string_view in = view(textIn);
        // The result is written straight into the string handed back.
        QvString out = QvStringAlloc(nullptr, static_cast<uint32_t>(in.size()));
        if (!out) throw std::bad_alloc();
        adviseHugePages(out, in.size() * sizeof(char16_t));
        try {
            (self(p)->service.*operation)(in, view(password), out);
        } catch (...) {
            // Frees the string that will not be handed back before the failure reaches guarded,
            // which turns it into error info.
            QvStringFree(out);
            throw;
        }
        *result = out;
    });
}

QvResult encryptByte(QvKestruneService* p, QvByteArray* byteArray, QvString* password) {
    return byteOperation(p, byteArray, password, &Service::EncryptByte);
}
QvResult encryptString(QvKestruneService* p, QvString* textIn, QvString* password, QvString* result) {
    return stringOperation(p, textIn, password, result, &Service::EncryptStringInto);
}
QvResult decryptByte(QvKestruneService* p, QvByteArray* byteArray, QvString* password) {
    return byteOperation(p, byteArray, password, &Service::DecryptByte);
}
QvResult decryptString(QvKestruneService* p, QvString* textIn, QvString* password, QvString* result) {
    return stringOperation(p, textIn, password, result, &Service::DecryptStringInto);
}
QvResult encryptFile(QvKestruneService* p, QvString* sourceFile, QvString* destFile, QvString* key) {
    return guarded([&] { self(p)->service.EncryptFile(text(sourceFile), text(destFile), text(key)); });
}
QvResult decryptFile(QvKestruneService* p, QvString* sourceFile, QvString* destFile, QvString* key) {
    return guarded([&] { self(p)->service.DecryptFile(text(sourceFile), text(destFile), text(key)); });
}
QvResult putKey(QvKestruneService* p, QvString* newValue) {
    return guarded([&] { self(p)->service.Key(text(newValue)); });
}
QvResult fileExist(QvKestruneService* p, QvString* path, QvBool* result) {
    if (!result) return kPointer;
    // True is reported as -1, with all bits set, and false as 0.
    return guarded([&] { *result = self(p)->service.FileExist(text(path)) ? -1 : 0; });
}
QvResult trimPath(QvKestruneService* p, QvString path, QvString* result) {
    if (!result) return kPointer;
    // path arrives by value, so its address is what text reads.
    return guarded([&] { *result = newString(self(p)->service.TrimPath(text(&path))); });
}

// ---- The keystream interface ----

QvResult keystreamQueryInterface(QvKestruneKeystream* p, const QvGuid* iid, void** object) {
    return queryObject(self(p), iid, object);
}
// Both interfaces share one reference count, so the keystream entries forward to the service's.
uint32_t keystreamAddRef(QvKestruneKeystream* p) { return addRef(&self(p)->interfaces.base); }
uint32_t keystreamRelease(QvKestruneKeystream* p) { return release(&self(p)->interfaces.base); }

const qv::kestrune::KeystreamStates& keystreamOf(QvKestruneKeystream* p) {
    ServiceObject* object = self(p);
    // Two threads calling at once build the keystream only once. The reference stays usable after
    // unlocking, because the optional is never emptied once filled.
    std::lock_guard lock(object->keystreamMutex);
    if (!object->keystream) object->keystream.emplace(qv::kestrune::KeystreamStates::builtIn());
    return *object->keystream;
}

QvResult keystreamStates(QvKestruneKeystream* p, uint32_t interval, uint64_t length, QvByteArray* states) {
    if (!states) return kPointer;
    return guarded([&] {
        const std::string records = keystreamOf(p).sealedStates(interval, length);
        QvByteArray result{};
        if (failed(QvByteArrayAlloc(&result, reinterpret_cast<const uint8_t*>(records.data()),
                                    static_cast<uint32_t>(records.size()))))
            throw std::bad_alloc();
        QvByteArrayFree(states);
        *states = result;
    });
}

QvResult decipherAt(QvKestruneKeystream* p, const uint8_t* sealedState, uint32_t stateSize, uint64_t stateOffset,
                    uint64_t offset, uint8_t* bytes, uint32_t count) {
    // A null buffer is accepted only with a zero length. A null sealedState therefore becomes an
    // empty record, which unseal refuses by its size.
    if ((!sealedState && stateSize != 0) || (!bytes && count != 0)) return kPointer;
    return guarded([&] {
        const std::string_view sealed(reinterpret_cast<const char*>(sealedState), sealedState ? stateSize : 0);
        keystreamOf(p).decipherAt(sealed, stateOffset, offset, bytes, count);
    });
}

// Entry order must follow the interface's table layout, since callers index it by position.
constexpr QvKestruneKeystreamVtbl kKeystreamVtbl = {
    keystreamQueryInterface, keystreamAddRef, keystreamRelease, keystreamStates, decipherAt,
};

constexpr QvKestruneServiceVtbl kServiceVtbl = {
    queryInterface, addRef,      release,     {getTypeInfoCount, getTypeInfo, getIdsOfNames, invoke},
    encryptByte,    encryptString, decryptByte, decryptString,
    encryptFile,    decryptFile, putKey,      fileExist,
    trimPath,
};

// ---- Class factory (one static instance) ----

QvResult factoryQueryInterface(QvClassFactory* p, const QvGuid* iid, void** object) {
    if (!object) return kPointer;
    *object = nullptr;
    if (!iid) return kPointer;
    if (*iid == kIidUnknown || *iid == kIidClassFactory) {
        *object = p;
        return kOk;
    }
    return kNoInterface;
}

// The factory is one static object that is never freed, so fixed counts are returned instead of
// tracking references.
uint32_t factoryAddRef(QvClassFactory*) { return 2; }
uint32_t factoryRelease(QvClassFactory*) { return 1; }

QvResult factoryCreateInstance(QvClassFactory*, QvUnknown* outer, const QvGuid* iid, void** object) {
    if (!object) return kPointer;
    *object = nullptr;
    if (outer) return kNoAggregation;
    // The two tables go into the interface pointers and the count starts at 1; service, mutex and
    // keystream take their defaults.
    auto* created = new (std::nothrow) ServiceObject{{{&kServiceVtbl}, {&kKeystreamVtbl}}, {1}, {}, {}, {}};
    if (!created) return kOutOfMemory;
    gLiveObjects.fetch_add(1);
    // If the iid is refused, the release below brings the count to zero and deletes the new
    // object, and that failure is returned.
    const QvResult result = queryObject(created, iid, object);
    release(&created->interfaces.base);  // the caller's reference is the one QueryInterface added
    return result;
}

QvResult factoryLockServer(QvClassFactory*, int32_t lock) {
    if (lock) gServerLocks.fetch_add(1);
    else gServerLocks.fetch_sub(1);
    return kOk;
}

constexpr QvClassFactoryVtbl kFactoryVtbl = {factoryQueryInterface, factoryAddRef, factoryRelease,
                                             factoryCreateInstance, factoryLockServer};
QvClassFactory gFactory = {&kFactoryVtbl};

// The absolute path of this library, as the dynamic loader knows it.
std::string ownPath() {
    Dl_info info{};
    // dladdr on a function of this library finds the file that holds it; realpath then makes that
    // name absolute and resolves links.
    if (!::dladdr(reinterpret_cast<void*>(&ownPath), &info) || !info.dli_fname) return {};
    char* resolved = ::realpath(info.dli_fname, nullptr);
    if (!resolved) return {};
    std::string path = resolved;
    std::free(resolved);
    return path;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) QvResult DllGetClassObject(const QvGuid* clsid, const QvGuid* iid,
                                                                  void** object) {
    if (!object) return kPointer;
    *object = nullptr;
    if (!clsid || !iid) return kPointer;
    // Only the one class is served; any other class id is refused before the factory is touched.
    if (!(*clsid == kClsidKestruneService)) return kClassNotAvailable;
    return factoryQueryInterface(&gFactory, iid, object);
}

__attribute__((visibility("default"))) QvResult DllCanUnloadNow(void) {
    // kFalse tells the caller that objects or locks still keep the library in use.
    return gLiveObjects.load() == 0 && gServerLocks.load() == 0 ? kOk : kFalse;
}

__attribute__((visibility("default"))) QvResult DllRegisterServer(void) {
    const std::string path = ownPath();
    // Without its own path the class could not be registered to load this file, so the call fails
    // before any registration is written.
    if (path.empty()) {
        setError(kCannotWriteRegistration, u"Kestrune cannot find its own library file.");
        return kCannotWriteRegistration;
    }
    return QvRegisterClass(&kClsidKestruneService, path.c_str());
}

__attribute__((visibility("default"))) QvResult DllUnregisterServer(void) {
    return QvUnregisterClass(&kClsidKestruneService);
}

}  // extern "C"
