/*
 * Implements Decipherer over Kestrune's clsService object. It converts glossary text and password
 * into runtime-owned counted strings, calls DecryptString through the interface's slot and raises
 * any failure as an error. newText and decipher keep a glossary in one counted string from filling
 * to deciphering, and the keystream view comes from the same object. ensureKestruneRegistered
 * checks the registration first and registers a trusted copy found near the executable only when
 * it is missing or untrusted.
 */
#include "component/kestrune_client.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "component/component_error.h"
#include "component/huge_pages.h"
#include "component/kestrune_creation.h"
#include "component/kestrune_interface.h"
#include "component/library_trust.h"

namespace qv {

namespace {

using namespace component;

// A counted string owned by the caller.
class CountedString {
public:
    // Lengths travel as 32-bit counts, so longer text raises Overflow before allocating; a failed
    // allocation raises error 7.
    explicit CountedString(std::u16string_view text) {
        if (text.size() > UINT32_MAX) raise(err::Overflow);
        value_ = QvStringAlloc(text.data(), static_cast<uint32_t>(text.size()));
        if (!value_) raise(7, u"Out of memory");
    }
    CountedString() = default;
    CountedString(const CountedString&) = delete;
    CountedString& operator=(const CountedString&) = delete;
    ~CountedString() { QvStringFree(value_); }

    // Passed as the in/out pointer the interface expects; the string stays owned here and is freed
    // by the destructor, including one written as a result.
    QvString* out() { return &value_; }
    // Hands the string to a new owner so the destructor no longer frees it.
    QvString release() {
        QvString value = value_;
        value_ = nullptr;
        return value;
    }
    std::u16string text() const { return std::u16string(value_ ? value_ : u"", QvStringLength(value_)); }

private:
    QvString value_ = nullptr;
};

// A counted string as the loader's cipher buffer: filled in place, handed to
// DecryptString as it is.
class ComponentText final : public CipherText {
public:
    explicit ComponentText(QvString value) : value_(value) {}
    ~ComponentText() override { QvStringFree(value_); }
    ComponentText(const ComponentText&) = delete;
    ComponentText& operator=(const ComponentText&) = delete;
    char16_t* data() override { return value_; }
    std::size_t size() const override { return QvStringLength(value_); }
    QvString* value() { return &value_; }

private:
    QvString value_;
};

// Owns the one reference createKestruneObject returned and releases it on destruction.
class KestruneDecipherer final : public Decipherer {
public:
    explicit KestruneDecipherer(QvKestruneService* service) : service_(service) {}
    ~KestruneDecipherer() override { service_->vtbl->Release(service_); }
    KestruneDecipherer(const KestruneDecipherer&) = delete;
    KestruneDecipherer& operator=(const KestruneDecipherer&) = delete;

    std::u16string decryptString(const std::u16string& text, const std::u16string& password) override {
        CountedString textIn(text);
        CountedString passwordIn(password);
        CountedString result;
        const QvResult status = service_->vtbl->DecryptString(service_, textIn.out(), passwordIn.out(), result.out());
        if (failed(status)) raiseFailure(status);
        return result.text();
    }

    // The advice only pays off for large buffers: 4 Mi characters are 8 MiB, the smallest size
    // adviseHugePages acts on.
    std::unique_ptr<CipherText> newText(std::size_t size) override {
        if (size > UINT32_MAX) raise(err::Overflow);
        QvString value = QvStringAlloc(nullptr, static_cast<uint32_t>(size));
        if (!value) raise(7, u"Out of memory");
        adviseHugePages(value, size * sizeof(char16_t));
        return std::make_unique<ComponentText>(value);
    }

    std::unique_ptr<CipherText> decipher(std::unique_ptr<CipherText> text, const std::u16string& password) override {
        // A buffer not made by newText is not a counted string, so it takes the base class's
        // copying path.
        auto* in = dynamic_cast<ComponentText*>(text.get());
        if (!in) return Decipherer::decipher(std::move(text), password);
        CountedString passwordIn(password);
        CountedString result;
        const QvResult status = service_->vtbl->DecryptString(service_, in->value(), passwordIn.out(), result.out());
        // Freed before the status check, so the input buffer is released on failure as well as on
        // success.
        text.reset();  // the input is not needed once the result exists
        if (failed(status)) raiseFailure(status);
        return std::make_unique<ComponentText>(result.release());
    }

    std::unique_ptr<Keystream> keystream() override { return keystreamOf(service_); }

private:
    QvKestruneService* service_;
};

std::string executableFolder() {
    std::string path(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return {};
    path.resize(static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

// The strdup'd path is freed with std::free; an unreadable registration yields null and so false.
bool registeredToExistingLibrary() {
    char* library = QvRegisteredLibrary(&kClsidKestruneService);
    // An entry that may not be loaded is as good as none: it is replaced.
    const bool ok = library && !component::untrustedLibraryReason(library);
    std::free(library);
    return ok;
}

// Opening the library runs its code, so callers check trust first; error info left by
// DllRegisterServer is cleared so a later call does not pick it up.
bool registerLibrary(const std::string& path) {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    auto registerServer = reinterpret_cast<QvDllRegisterServerFn>(::dlsym(handle, "DllRegisterServer"));
    const bool ok = registerServer && !failed(registerServer());
    QvClearErrorInfo();
    ::dlclose(handle);
    return ok;
}

}  // namespace

QvKestruneService* component::createKestruneObject() {
    void* object = nullptr;
    const QvResult status = QvCreateInstance(&kClsidKestruneService, &kIidKestruneService, &object);
    if (failed(status) || !object) {
        // A success status with a null object still needs a failing code for takeError, so
        // kPointer is passed instead.
        const std::u16string reason = takeError(failed(status) ? status : kPointer).second;
        raise(kCannotCreateObjectNumber,
              u"Cannot create the cipher component clsService of the library Kestrune (libkestrune.so): " + reason +
                  u" Start Quorvane again to register the library of this installation, or reinstall Quorvane.");
    }
    return static_cast<QvKestruneService*>(object);
}

std::unique_ptr<Decipherer> createKestruneService() {
    return std::make_unique<KestruneDecipherer>(createKestruneObject());
}

bool ensureKestruneRegistered() {
    if (registeredToExistingLibrary()) return true;
    const std::string folder = executableFolder();
    if (folder.empty()) return false;
    std::vector<std::string> candidates = {folder + "/libkestrune.so", folder + "/../lib/quorvane/libkestrune.so"};
#ifdef QV_MULTIARCH
    // QV_MULTIARCH is a string literal; the test skips this candidate when it is empty.
    if (*QV_MULTIARCH) candidates.push_back(folder + "/../lib/" QV_MULTIARCH "/quorvane/libkestrune.so");
#endif
    // Candidates are tried in order, and the loop stops at the first trusted one that registers;
    // the result comes from checking the registration again, not from the loop.
    for (const auto& candidate : candidates) {
        if (!component::untrustedLibraryReason(candidate) && registerLibrary(candidate)) break;
    }
    return registeredToExistingLibrary();
}

}  // namespace qv
