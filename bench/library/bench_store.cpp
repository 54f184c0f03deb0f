// Store operations on a generated 10,000-sound library in a real file.
#include "benchlibrary.h"
#include "common/console.h"
#include "library/database.h"
#include "library/store.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times loading, hotkey lookup and small writes of a Store on one database file that all the
// benchmarks here share. The first of them to call library() builds the file and the store before
// its timed loop, and what one benchmark leaves written is there for the next. The swap and
// favourite benchmarks write to the table first and then call showWrittenChanges() for the list,
// so the two costs can be told apart.
constexpr int librarySize = 10000;

struct Library
{
    Library()
    {
        console::setSink([](const QString &) {});
        path = dir.filePath(QStringLiteral("Vornelle.db"));
        // BM_HotkeyLookupLastOf10000 searches for this same key text, so the two must change
        // together.
        writeBenchLibrary(path, librarySize, nullptr, "Pad 9");
        db = std::make_unique<Database>(path);
        store = std::make_unique<Store>(*db);
    }
    // The order matters, as destruction runs backwards: the store goes before the database it was
    // built on, and the folder is removed last.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
    std::unique_ptr<Store> store;
};

Library &library()
{
    static Library lib;
    return lib;
}

Music userSound(int n)
{
    Music m;
    m.id = QStringLiteral("USER-%1").arg(n);
    m.type = 3;
    m.index = 1;
    m.title = QStringLiteral("新音效");
    m.src = QStringLiteral("/home/u/new.ogg");
    m.backcolor = QStringLiteral("#FECF0F");
    m.forecolor = QStringLiteral("#000000");
    return m;
}

void BM_Load(benchmark::State &state)
{
    Library &lib = library();
    for (auto _ : state)
        lib.store->loadMusics();
    state.counters["sounds"] = lib.store->count();
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_HotkeyLookupLastOf10000(benchmark::State &state)
{
    Store &store = *library().store;
    const QString key = QStringLiteral("Pad 9");
    for (auto _ : state)
        benchmark::DoNotOptimize(store.firstWithHotkey(key));
}
BENCHMARK(BM_HotkeyLookupLastOf10000)->Unit(benchmark::kMicrosecond);

void BM_AddThenDelete(benchmark::State &state)
{
    Store &store = *library().store;
    int n = 0;
    for (auto _ : state) {
        const Music m = userSound(n++);
        // The delete runs only if the add succeeded, and takes the new sound out again, so the
        // library does not grow with the iterations.
        if (!store.addMusic(m) || !store.deleteMusic(m))
            state.SkipWithError("a write was refused");
    }
    // The report multiplies this by the iteration count: 100 iterations show 200 writes.
    state.counters["writes"] = benchmark::Counter(2, benchmark::Counter::kIsIterationInvariant);
}
BENCHMARK(BM_AddThenDelete)->Unit(benchmark::kMillisecond);

void BM_Update(benchmark::State &state)
{
    Store &store = *library().store;
    Music m = store.musics().at(5000);
    int n = 0;
    for (auto _ : state) {
        // Within a run the number makes each title differ from the one before, so no update
        // repeats the last.
        m.title = QStringLiteral("改名 %1").arg(n++);
        if (!store.updateMusic(m))
            state.SkipWithError("a write was refused");
    }
}
BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond);

void BM_PasteWithListStep(benchmark::State &state)
{
    Store &store = *library().store;
    for (auto _ : state) {
        // The ids are read by position each time, so the pair is right even if the last round
        // moved the records.
        if (store.swap(store.musics().at(10).id, store.musics().at(9990).id)
            != Store::SwapOutcome::Swapped)
            state.SkipWithError("a write was refused");
        store.showWrittenChanges();
    }
}
BENCHMARK(BM_PasteWithListStep)->Unit(benchmark::kMillisecond);

void BM_PasteListStepOnly(benchmark::State &state)
{
    Store &store = *library().store;
    for (auto _ : state) {
        // The table write is not what this measures.
        state.PauseTiming();
        // Still needed in each round, to give showWrittenChanges() a fresh change.
        if (store.swap(store.musics().at(10).id, store.musics().at(9990).id)
            != Store::SwapOutcome::Swapped)
            state.SkipWithError("a write was refused");
        state.ResumeTiming();
        store.showWrittenChanges();
    }
}
BENCHMARK(BM_PasteListStepOnly)->Unit(benchmark::kMicrosecond);

void BM_FavouriteWithListStep(benchmark::State &state)
{
    Store &store = *library().store;
    for (auto _ : state) {
        if (!store.toggleFavoriteInTable(store.musics().at(7777)))
            state.SkipWithError("a write was refused");
        store.showWrittenChanges();
    }
}
BENCHMARK(BM_FavouriteWithListStep)->Unit(benchmark::kMillisecond);

// The same single-row write through SQLite alone: what the store adds on top
// of it is the difference.
void BM_BareSqliteUpdate(benchmark::State &state)
{
    Library &lib = library();
    int n = 0;
    for (auto _ : state) {
        // Prepared inside the loop, so each iteration pays for compiling the SQL as well as for
        // the write.
        Statement s = lib.db->prepare("update tb_music set title = ?1 where id = ?2");
        s.bind(1, QStringLiteral("改名 %1").arg(n++));
        s.bind(2, QStringLiteral("BENCH-5000"));
        s.run();
    }
}
BENCHMARK(BM_BareSqliteUpdate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
