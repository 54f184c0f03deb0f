// Dropping 500 sound files (a folder of them) onto a category page of a
// 10,000-sound library: how long the window's thread is busy at the drop,
// how long until the sounds are in, and the longest the window's event loop
// went without a turn meanwhile (what the user would feel as a stall).
#include "benchlibrary.h"
#include "board/backgroundqueue.h"
#include "common/console.h"
#include "library/database.h"
#include "library/store.h"
#include "views/soundimport.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int fileCount = 500;

// Half a second of a quiet 16-bit mono tone.
bool writeWav(const QString &path, int variant)
{
    const quint32 rate = 44100;
    const quint32 frames = rate / 2;
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + frames * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(frames * 2);
    for (quint32 i = 0; i < frames; ++i)
        out << qint16((i * (97 + variant)) % 2000);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

struct Figures
{
    double dropCallMs = 0;
    double untilAddedMs = 0;
    double longestStallMs = 0;
    int added = 0;
};

Figures dropOnce(const QString &libraryPath, const QString &folder)
{
    Database db(libraryPath);
    Store store(db);
    BackgroundQueue queue(BackgroundQueue::Priority::Normal);
    SoundImport import(store, queue);
    const int before = store.count();

    Figures f;
    QElapsedTimer sinceTurn;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        f.longestStallMs = std::max(f.longestStallMs, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
    });
    bool done = false;
    QObject::connect(&import, &SoundImport::finished, [&] { done = true; });

    QElapsedTimer total;
    total.start();
    sinceTurn.start();
    ticker.start();
    import.drop({QUrl::fromLocalFile(folder)}, 3);
    f.dropCallMs = total.nsecsElapsed() / 1e6;
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    f.untilAddedMs = total.nsecsElapsed() / 1e6;
    // The turn that delivered the result (and wrote the library) counts too.
    f.longestStallMs = std::max(f.longestStallMs, sinceTurn.nsecsElapsed() / 1e6);
    f.added = store.count() - before;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    console::setSink([](const QString &) {});
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("pack"));
    QDir().mkpath(folder);
    for (int i = 0; i < fileCount; ++i) {
        if (!writeWav(folder + QStringLiteral("/sound %1.wav").arg(i), i)) {
            std::fputs("could not write the sounds\n", stderr);
            return 1;
        }
    }
    constexpr int rounds = 3;
    std::printf("drop of a folder of %d files on a 10,000-sound library (%d rounds)\n", fileCount,
                rounds);
    std::printf("%8s %14s %16s %18s\n", "added", "drop call ms", "until added ms",
                "longest stall ms");
    for (int round = 0; round < rounds; ++round) {
        const QString library = dir.filePath(QStringLiteral("Vornelle%1.db").arg(round));
        if (!writeBenchLibrary(library, 10000)) {
            std::fputs("could not write the library\n", stderr);
            return 1;
        }
        const Figures f = dropOnce(library, folder);
        std::printf("%8d %14.3f %16.1f %18.1f\n", f.added, f.dropCallMs, f.untilAddedMs,
                    f.longestStallMs);
    }
    benchmark::Shutdown();
    return 0;
}
