// A stand-in for another implementation of clsService: a component library
// offering the default interface _clsService and nothing else, so that the
// program's keystream path can be seen to fall back. Its cipher operations
// are not implemented; only creation, QueryInterface and counting work.
#include <atomic>
#include <new>

#include "component/guid.h"
#include "component/kestrune_interface.h"

using namespace qv::component;

namespace {

// Counts objects made by createInstance and not yet deleted. DllCanUnloadNow answers kOk only
// while it is zero.
std::atomic<long> gLiveObjects{0};

// base must stay the first member, because self casts a QvKestruneService pointer back to the
// Object that holds it, and that cast relies on the two sharing one address.
struct Object {
    QvKestruneService base;
    // Starts at one, for the reference held by whoever created the object.
    std::atomic<uint32_t> references{1};
};

Object* self(QvKestruneService* p) { return reinterpret_cast<Object*>(p); }

// Answers only for the unknown, dispatch and kestrune service interfaces. A success adds a
// reference, so every pointer handed out must be released once. *object is cleared before the
// check, so a refusal never leaves a stale pointer behind.
QvResult queryInterface(QvKestruneService* p, const QvGuid* iid, void** object) {
    if (!object || !iid) return kPointer;
    *object = nullptr;
    if (!(*iid == kIidUnknown || *iid == kIidDispatch || *iid == kIidKestruneService)) return kNoInterface;
    self(p)->references.fetch_add(1);
    *object = p;
    return kOk;
}
uint32_t addRef(QvKestruneService* p) { return self(p)->references.fetch_add(1) + 1; }
// fetch_sub returns the count from before the decrement, so subtracting one gives the references
// left. The release that reaches zero deletes the object and lowers the live count.
uint32_t release(QvKestruneService* p) {
    const uint32_t left = self(p)->references.fetch_sub(1) - 1;
    if (left == 0) {
        delete self(p);
        gLiveObjects.fetch_sub(1);
    }
    return left;
}

// One template fills every cipher slot. Each instantiation matches that slot's parameter list and
// ignores its arguments.
template <typename... Args>
QvResult notImplemented(Args...) {
    return kNotImplemented;
}

// Slots follow the order of QvKestruneServiceVtbl: the three unknown methods, then the four
// dispatch methods in the inner braces, then nine service methods, each of which answers
// kNotImplemented.
constexpr QvKestruneServiceVtbl kVtbl = {
    queryInterface,
    addRef,
    release,
    {notImplemented<void*, uint32_t*>, notImplemented<void*, uint32_t, uint32_t, void**>,
     notImplemented<void*, const QvGuid*, const char16_t* const*, uint32_t, uint32_t, int32_t*>,
     notImplemented<void*, int32_t, const QvGuid*, uint32_t, uint16_t, void*, void*, void*, uint32_t*>},
    notImplemented<QvKestruneService*, QvByteArray*, QvString*>,
    notImplemented<QvKestruneService*, QvString*, QvString*, QvString*>,
    notImplemented<QvKestruneService*, QvByteArray*, QvString*>,
    notImplemented<QvKestruneService*, QvString*, QvString*, QvString*>,
    notImplemented<QvKestruneService*, QvString*, QvString*, QvString*>,
    notImplemented<QvKestruneService*, QvString*, QvString*, QvString*>,
    notImplemented<QvKestruneService*, QvString*>,
    notImplemented<QvKestruneService*, QvString*, QvBool*>,
    notImplemented<QvKestruneService*, QvString, QvString*>,
};

// Aggregation is refused. The object is born with one reference, and queryInterface adds a second
// on success. The release that follows drops the creator's reference, so the caller ends up
// holding the only one. With an unknown iid the object is deleted at once and the live count
// returns to its old value.
QvResult createInstance(QvClassFactory*, QvUnknown* outer, const QvGuid* iid, void** object) {
    if (!object) return kPointer;
    *object = nullptr;
    if (outer) return kNoAggregation;
    auto* created = new (std::nothrow) Object{{&kVtbl}, {1}};
    if (!created) return kOutOfMemory;
    gLiveObjects.fetch_add(1);
    const QvResult result = queryInterface(&created->base, iid, object);
    release(&created->base);
    return result;
}
QvResult factoryQueryInterface(QvClassFactory* p, const QvGuid* iid, void** object) {
    if (!object || !iid) return kPointer;
    *object = (*iid == kIidUnknown || *iid == kIidClassFactory) ? p : nullptr;
    return *object ? kOk : kNoInterface;
}
// The factory is one static object that is never deleted, so its counts are fixed numbers and it
// is not counted in gLiveObjects.
uint32_t factoryAddRef(QvClassFactory*) { return 2; }
uint32_t factoryRelease(QvClassFactory*) { return 1; }
QvResult lockServer(QvClassFactory*, int32_t) { return kOk; }

constexpr QvClassFactoryVtbl kFactoryVtbl = {factoryQueryInterface, factoryAddRef, factoryRelease, createInstance,
                                             lockServer};
QvClassFactory gFactory = {&kFactoryVtbl};

}  // namespace

extern "C" {

// Hands out the single static factory, and only for kClsidKestruneService. Any other class id gets
// kClassNotAvailable, and *object stays null.
__attribute__((visibility("default"))) QvResult DllGetClassObject(const QvGuid* clsid, const QvGuid* iid,
                                                                  void** object) {
    if (!object || !clsid || !iid) return kPointer;
    *object = nullptr;
    if (!(*clsid == kClsidKestruneService)) return kClassNotAvailable;
    return factoryQueryInterface(&gFactory, iid, object);
}

// Only live service objects keep the library loaded. Taking references on the factory does not.
__attribute__((visibility("default"))) QvResult DllCanUnloadNow(void) {
    return gLiveObjects.load() == 0 ? kOk : kFalse;
}
__attribute__((visibility("default"))) QvResult DllRegisterServer(void) { return kNotImplemented; }
__attribute__((visibility("default"))) QvResult DllUnregisterServer(void) { return kNotImplemented; }

}  // extern "C"
