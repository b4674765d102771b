// Whether an audio output can be opened, checked before speaking: espeak-ng's
// own playback drops the audio silently when there is no device.
#pragma once

#include <optional>
#include <string>

namespace qv::espeak {

// Opens and closes the output (the sound server, else ALSA; device "" is the
// default one) the way espeak-ng's playback does. Returns why it cannot be
// used, or nullopt when it can. A device busy with our own speech counts as
// usable.
std::optional<std::u16string> audioOutputProblem(const std::string& device, int sampleRate);

}  // namespace qv::espeak
