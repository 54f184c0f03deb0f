#pragma once

#include <QString>

// A question put to the PulseAudio server before SDL is handed to it. SDL's
// PulseAudio driver reads the server's default playback and recording
// devices' names without checking that there are any, and a server that
// holds no sink (the only output unplugged, a fresh virtual machine) makes it
// crash. The answer is read with libpulse, opened on demand, on a main loop
// of its own that waits a bounded time.
namespace pulseprobe {

// Whether SDL may pick a driver that plays through the desktop's audio
// server (PulseAudio or PipeWire): SDL_AUDIODRIVER unset, or naming one
// that is not the silent dummy or the disk writer the tests use.
[[nodiscard]] bool sdlMayUseServer();

// What the server says of itself.
struct ServerAnswer
{
    bool answered = false;    // a server answered within the time given
    bool hasSink = false;     // a default playback device that is not the board's own
    bool hasSource = false;   // a default recording device
    QString serverName;       // "pulseaudio", "PulseAudio (on PipeWire 0.3.65)"
    [[nodiscard]] bool isPipeWire() const;
};
[[nodiscard]] ServerAnswer askServer(int timeoutMs = 2000);

// Whether the output plays through PipeWire's own API: the server says it
// runs on PipeWire, or there is no PulseAudio server but a PipeWire socket;
// SDL_AUDIODRIVER, when set, chooses (only "pipewire" keeps this way), and
// VORNELLE_AUDIO_OUTPUT=sdl leaves every server to SDL's drivers.
[[nodiscard]] bool playsOnPipeWire(const ServerAnswer &answer);
// Whether the output plays through libpulse on a PulseAudio server (or
// PipeWire's PulseAudio side, asked for with SDL_AUDIODRIVER=pulseaudio):
// SDL_AUDIODRIVER unset or naming PulseAudio, and not VORNELLE_AUDIO_OUTPUT=sdl.
[[nodiscard]] bool playsOnPulse();

// Why the PulseAudio server that SDL would reach has no default playback
// device, in a sentence; empty when it has one, and also when no server
// answers within timeoutMs or libpulse is missing (SDL then finds no server
// either, and tries its other drivers by itself).
[[nodiscard]] QString missingPlaybackDevice(int timeoutMs = 2000);
// The same, from an answer already had.
[[nodiscard]] QString missingPlaybackDevice(const ServerAnswer &answer);

} // namespace pulseprobe
