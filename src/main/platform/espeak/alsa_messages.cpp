#include "main/platform/espeak/alsa_messages.h"

#include <dlfcn.h>

namespace qv::espeak {

namespace {

// Same signature as ALSA's snd_lib_error_handler_t.
void quietHandler(const char*, int, const char*, int, const char*, ...) {}

using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);

}  // namespace

void silenceAlsaMessages() {
    // Looked up at run time: the audio library links ALSA, we need no
    // development files for one function.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(quietHandler);
    // The library stays loaded: its handler pointer must stay valid.
}

}  // namespace qv::espeak
