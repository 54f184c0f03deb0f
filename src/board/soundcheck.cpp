#include "board/soundcheck.h"

#include "audio/decoder.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <array>

namespace soundcheck {

QString missingText()
{
    return QCoreApplication::translate("SoundCheck", "找不到音效文件");
}

QString problemOf(const QString &path)
{
    if (!QFileInfo::exists(path))
        return missingText();
    // The rate only matters for how the samples come out, not whether they
    // do; the device's usual rate keeps the resampler's work small.
    QString error;
    const std::unique_ptr<Decoder> decoder = Decoder::open(path, 48000, &error);
    if (!decoder)
        return error;
    // A header alone proves little: the first samples must decode. A few
    // hundred milliseconds are enough to meet the first audio packets.
    std::array<float, 1024 * Decoder::channels> chunk{};
    for (int tries = 0; tries < 16; ++tries) {
        if (decoder->read(chunk.data(), 1024) > 0)
            return {};
        if (decoder->atEnd())
            break;
    }
    if (decoder->lastError() != 0)
        return Decoder::errorText(decoder->lastError());
    return Decoder::notAudioText();
}

} // namespace soundcheck
