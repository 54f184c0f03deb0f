// A press moves the playing mark between two records of a 10,000-sound
// library: the mark itself, and the rows a category page and an idle search
// announce for it.
#include "benchlibrary.h"
#include "board/playingmarks.h"
#include "common/console.h"
#include "library/database.h"
#include "library/store.h"
#include "views/musicpagemodel.h"
#include "views/musicsearchmodel.h"
#include "views/searchindex.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_MarkPlaying(benchmark::State &state)
{
    console::setSink([](const QString &) {});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vornelle.db"));
    writeBenchLibrary(path, 10000, nullptr, "Pad 9");
    Database db(path);
    Store store(db);
    PlayingMarks marks;
    MusicPageModel page;
    page.setStore(&store);
    page.setMarks(&marks, nullptr);
    page.setTypeIndex(int(store.musics().at(100).type));
    MusicSearchModel search;
    search.setStore(&store);
    search.setMarks(&marks, nullptr);
    const QString a = store.musics().at(100).id;
    const QString b = store.musics().at(9000).id;
    bool flip = false;
    for (auto _ : state) {
        marks.set({flip ? a : b});
        flip = !flip;
    }
    state.counters["page_rows"] = page.rowCount();
}
BENCHMARK(BM_MarkPlaying)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
