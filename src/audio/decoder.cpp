/*
 * Forwards each static call to the decoding module's backend, so whichever comes first may block
 * while the module loads.
 */
#include "decoder.h"

#include "decoderbackend.h"
#include "decodermodule.h"

std::unique_ptr<Decoder> Decoder::open(const QString &path, int outputRate, QString *error)
{
    QString problem;
    const DecoderBackend *backend = decodermodule::backend(&problem);
    if (!backend) {
        if (error)
            *error = problem;
        return nullptr;
    }
    return backend->open(path, outputRate, error);
}

QString Decoder::errorText(int errorCode)
{
    QString problem;
    const DecoderBackend *backend = decodermodule::backend(&problem);
    // Without a backend nothing can word the code, so the reason the module failed to load is
    // returned instead.
    return backend ? backend->errorText(errorCode) : problem;
}

QString Decoder::notAudioText()
{
    QString problem;
    const DecoderBackend *backend = decodermodule::backend(&problem);
    return backend ? backend->notAudioText() : problem;
}
