// Registration and creation by class id, the runtime's exported entry points.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "component/guid.h"
#include "component/library_trust.h"
#include "component/runtime/registration_file.h"

using namespace qv::component;

namespace {

// Failures are reported two ways: the description, converted to UTF-16, goes into the error info
// with its number, and the returned code tells the caller the call failed.
QvResult fail(QvResult code, int32_t number, const std::string& description) {
    const std::u16string text = qv::fromUtf8(description);
    QvSetErrorInfo(number, text.data(), static_cast<uint32_t>(text.size()));
    return code;
}

// Libraries loaded for creation stay loaded until QvFreeUnusedLibraries
// finds them unused; one handle per path.
std::mutex gLibrariesMutex;
// Keyed by the registered path, so creating many objects from one library opens it once.
std::map<std::string, void*> gLibraries;

// A cached handle is returned without touching error; only a failed dlopen fills error, with
// dlerror's text.
void* loadLibrary(const std::string& path, std::string& error) {
    std::lock_guard lock(gLibrariesMutex);
    if (auto it = gLibraries.find(path); it != gLibraries.end()) return it->second;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* message = ::dlerror();
        error = message ? message : "unknown reason";
        return nullptr;
    }
    gLibraries.emplace(path, handle);
    return handle;
}

// Records (or, without a path, removes) a class's library in the
// registration file; a failure is left in the error info.
QvResult writeRegistration(const QvGuid& clsid, std::optional<std::string> libraryPath) {
    // A qv::Error keeps its own number and description; any other exception becomes kFail with its
    // what() text.
    try {
        updateRegistration(clsid, std::move(libraryPath));
        return kOk;
    } catch (const qv::Error& e) {
        QvSetErrorInfo(e.number(), e.description().data(), static_cast<uint32_t>(e.description().size()));
        return kCannotWriteRegistration;
    } catch (const std::exception& e) {
        return fail(kFail, kFail, e.what());
    }
}

}  // namespace

extern "C" {

// Error info is cleared first, so a caller never takes info left by an earlier call.
QvResult QvRegisterClass(const QvGuid* clsid, const char* libraryPath) {
    QvClearErrorInfo();
    // Relative library paths are refused, in line with the absolute-path rule that loading checks
    // later.
    if (!clsid || !libraryPath || libraryPath[0] != '/') return kInvalidArgument;
    return writeRegistration(*clsid, std::string(libraryPath));
}

QvResult QvUnregisterClass(const QvGuid* clsid) {
    QvClearErrorInfo();
    if (!clsid) return kInvalidArgument;
    return writeRegistration(*clsid, std::nullopt);
}

char* QvRegisteredLibrary(const QvGuid* clsid) {
    if (!clsid) return nullptr;
    try {
        auto path = registeredLibrary(*clsid);
        // The copy is malloc'd and the caller frees it with free; null means the class is not
        // registered.
        return path ? ::strdup(path->c_str()) : nullptr;
    } catch (const std::exception&) {
        return nullptr;  // an unreadable registration file registers nothing
    }
}

QvResult QvCreateInstance(const QvGuid* clsid, const QvGuid* iid, void** object) {
    QvClearErrorInfo();
    if (!clsid || !iid || !object) return kPointer;
    *object = nullptr;
    try {
        const std::string id = formatGuid(*clsid);
        const auto library = registeredLibrary(*clsid);
        if (!library) {
            return fail(kClassNotRegistered, kCannotCreateObjectNumber,
                        "The class " + id + " is not registered in " + registrationFilePath() + ".");
        }
        // Checked before trust, so a missing file is reported as kLibraryNotFound with its own
        // message rather than as untrusted.
        if (!qv::fileExists(*library)) {
            return fail(kLibraryNotFound, kCannotCreateObjectNumber,
                        "The library " + *library + " registered for the class " + id + " does not exist.");
        }
        // Never load (and so run) a library that someone else could have placed.
        if (const auto reason = untrustedLibraryReason(*library)) {
            return fail(kClassNotRegistered, kCannotCreateObjectNumber,
                        "The library " + *library + " registered for the class " + id + " is not trusted: " +
                            *reason + ".");
        }
        std::string loadError;
        void* handle = loadLibrary(*library, loadError);
        if (!handle) {
            return fail(kLibraryNotFound, kCannotCreateObjectNumber,
                        "The library " + *library + " registered for the class " + id + " cannot be loaded: " +
                            loadError);
        }
        auto getClassObject = reinterpret_cast<QvDllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
        if (!getClassObject) {
            return fail(kEntryPointNotFound, kCannotCreateObjectNumber,
                        "The library " + *library + " is not a component library (no DllGetClassObject).");
        }
        QvClassFactory* factory = nullptr;
        // DllGetClassObject is asked for the class factory interface; a success with a null
        // factory still fails, as kClassNotAvailable.
        QvResult result = getClassObject(clsid, &kIidClassFactory, reinterpret_cast<void**>(&factory));
        if (failed(result) || !factory) {
            return fail(failed(result) ? result : kClassNotAvailable, kCannotCreateObjectNumber,
                        "The library " + *library + " does not provide the class " + id + ".");
        }
        result = factory->vtbl->CreateInstance(factory, nullptr, iid, object);
        // The factory comes with a reference of its own, released once the object is made, whether
        // or not creation succeeded.
        factory->vtbl->Release(factory);
        if (failed(result)) {
            int32_t number = 0;
            QvString description = nullptr;
            // Error info the component set during CreateInstance takes precedence; taking it
            // clears it, so it is set again for the caller.
            if (QvTakeErrorInfo(&number, &description)) {
                // The component explained the failure itself: pass it on.
                QvSetErrorInfo(number, description, QvStringLength(description));
                QvStringFree(description);
                return result;
            }
            // kNoInterface gets a message naming the missing interface id; any other failure gets
            // a generic one.
            return fail(result, kCannotCreateObjectNumber,
                        result == kNoInterface ? "The class " + id + " does not offer the interface " +
                                                     formatGuid(*iid) + "."
                                               : "The class " + id + " could not create an object.");
        }
        return kOk;
    } catch (const std::bad_alloc&) {
        return fail(kOutOfMemory, 7, "Out of memory");
    } catch (const std::exception& e) {
        return fail(kFail, kCannotCreateObjectNumber, e.what());
    }
}

// Each library is asked through DllCanUnloadNow; one without that export, or answering other than
// kOk, stays loaded, and erase yields the next entry to visit.
void QvFreeUnusedLibraries(void) {
    std::lock_guard lock(gLibrariesMutex);
    for (auto it = gLibraries.begin(); it != gLibraries.end();) {
        auto canUnload = reinterpret_cast<QvDllCanUnloadNowFn>(::dlsym(it->second, "DllCanUnloadNow"));
        if (canUnload && canUnload() == kOk) {
            ::dlclose(it->second);
            it = gLibraries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // extern "C"
