/*
 * Probes the audio output through pcaudiolib as espeak-ng's playback would. It creates a device
 * object, which needs a sound server or ALSA, and opens it for 16-bit little-endian mono at the
 * given rate. It returns a readable reason only when one of these steps fails.
 */
#include "main/platform/espeak/audio_output.h"

#include <pcaudiolib/audio.h>

#include <cerrno>

#include "common/text.h"

namespace qv::espeak {

std::optional<std::u16string> audioOutputProblem(const std::string& device, int sampleRate) {
    // An empty device name becomes nullptr, which leaves the choice of the default output to
    // pcaudiolib.
    const char* name = device.empty() ? nullptr : device.c_str();
    audio_object* output = create_audio_device_object(name, "Quorvane", "Speech");
    if (output == nullptr)
        return u"No audio output: neither a sound server nor an ALSA device is available.";
    const int error = audio_object_open(output, AUDIO_OBJECT_FORMAT_S16LE, static_cast<std::uint32_t>(sampleRate), 1);
    std::optional<std::u16string> problem;
    // A successful open is closed at once, because only the ability to open it is being tested.
    if (error == 0) {
        audio_object_close(output);
    } else if (error != -EBUSY) {  // ALSA reports a device in use as -EBUSY
        const char* reason = audio_object_strerror(output, error);
        problem = u"No audio output: the sound device cannot be opened (" +
                  fromUtf8(reason != nullptr ? reason : "unknown error") +
                  u"). Start the sound server or connect a sound card.";
    }
    // Reached on every path after a successful create, so the object is destroyed whether or not
    // the open worked.
    audio_object_destroy(output);
    return problem;
}

}  // namespace qv::espeak
