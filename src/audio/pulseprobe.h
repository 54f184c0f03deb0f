#pragma once

#include <QString>

// A question put to the PulseAudio server before SDL is handed to it. SDL's
// PulseAudio driver reads the server's default playback and recording
// devices' names without checking that there are any, and a server that
// holds no sink (the only output unplugged, a fresh virtual machine) makes it
// crash. The answer is read with libpulse, opened on demand, on a main loop
// of its own that waits a bounded time.
namespace pulseprobe {

// Whether SDL may pick its PulseAudio driver: SDL_AUDIODRIVER unset, or
// naming it.
[[nodiscard]] bool sdlMayUsePulse();

// Why the PulseAudio server that SDL would reach has no default playback
// device, in a sentence; empty when it has one, and also when no server
// answers within timeoutMs or libpulse is missing (SDL then finds no server
// either, and tries its other drivers by itself).
[[nodiscard]] QString missingPlaybackDevice(int timeoutMs = 2000);

} // namespace pulseprobe
