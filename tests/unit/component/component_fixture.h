// A private per-user configuration folder (XDG_CONFIG_HOME) for registration
// tests, and direct access to the entry points of the built libkestrune.so.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "component/abi.h"

namespace qv::test {

// Gives each test its own temporary XDG_CONFIG_HOME, so registrations never touch the real user's
// configuration, and loads the built library with RTLD_NOW so unresolved symbols fail in SetUp
// rather than in a later call.
class ComponentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the buffer must be writable and
        // afterwards holds the new folder's path.
        char pattern[] = "/tmp/qv-component-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        configHome_ = pattern;
        ::setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
        library_ = ::dlopen(KESTRUNE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << ::dlerror();
    }
    void TearDown() override {
        if (library_) ::dlclose(library_);
        ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(configHome_);
    }

    template <typename Function>
    Function entryPoint(const char* name) {
        // dlsym returns an untyped pointer, so the caller names the function type it expects.
        return reinterpret_cast<Function>(::dlsym(library_, name));
    }
    QvResult registerServer() { return entryPoint<QvDllRegisterServerFn>("DllRegisterServer")(); }
    QvResult unregisterServer() { return entryPoint<QvDllUnregisterServerFn>("DllUnregisterServer")(); }

    // Where registrations land inside the private configuration folder.
    std::string registrationFile() const { return configHome_ + "/quorvane/components.conf"; }
    std::string registrationText() const {
        std::ifstream file(registrationFile());
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    // canonical resolves links and relative parts, giving the form a registration is compared
    // with.
    static std::string libraryPath() { return std::filesystem::canonical(KESTRUNE_LIBRARY).string(); }

    std::string configHome_;
    void* library_ = nullptr;
};

}  // namespace qv::test
