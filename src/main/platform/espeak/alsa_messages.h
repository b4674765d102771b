// ALSA's library prints its own diagnostics on stderr (a missing card, an
// unknown PCM in the configuration) each time the speech output is opened.
// The program reports a missing sound device itself, once, in its own words.
#pragma once

namespace qv::espeak {

// Replaces ALSA's message handler by one that prints nothing, when the ALSA
// library is loaded in this process or can be; otherwise does nothing.
void silenceAlsaMessages();

}  // namespace qv::espeak
