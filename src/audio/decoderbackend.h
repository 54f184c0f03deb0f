#pragma once

#include "decoder.h"

#include <QString>

#include <memory>

// What a decoding module gives the player: decoders for files, and the words
// for its error codes. The module is built with the player from the same
// sources, so the interface is plain C++; only the entry point is C, so that
// it can be found by name. The version keeps a module left over from another
// build from being used.
class DecoderBackend
{
public:
    static constexpr int interfaceVersion = 2;

    DecoderBackend() = default;
    DecoderBackend(const DecoderBackend &) = delete;
    DecoderBackend &operator=(const DecoderBackend &) = delete;

    // Thread-safe: called from the main thread and the decoding threads.
    virtual std::unique_ptr<Decoder> open(const QString &path, int outputRate,
                                          QString *error) const = 0;
    virtual QString errorText(int errorCode) const = 0;
    virtual QString notAudioText() const = 0;

protected:
    // The module owns its backend; it lives as long as the module is loaded.
    virtual ~DecoderBackend() = default;
};

// The one function a decoding module exports: its backend, or nullptr when
// the module was built for another interface version. The player finds it by
// the name below and never links it.
extern "C" Q_DECL_EXPORT const DecoderBackend *vornelle_decoder_backend(int interfaceVersion);
using DecoderBackendEntry = decltype(&vornelle_decoder_backend);
inline constexpr char decoderBackendEntryName[] = "vornelle_decoder_backend";
