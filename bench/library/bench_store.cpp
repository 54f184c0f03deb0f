// Store operations on a generated 10,000-sound library in a real file.
#include "library/console.h"
#include "library/database.h"
#include "library/store.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int librarySize = 10000;

QString makeLibrary(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("Vornelle.db"));
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "create table tb_music (type integer, id text unique, [index] integer, "
                 "title text, hotkey text, src text not null, backcolor text, forecolor text, "
                 "favorite integer, user integer); begin;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "insert into tb_music values (?,?,?,?,?,?,'#FECF0F','#000000',?,0)",
                       -1, &insert, nullptr);
    for (int i = 0; i < librarySize; ++i) {
        const QByteArray id = QByteArray("ID-") + QByteArray::number(i);
        const QByteArray title = QStringLiteral("音效 %1").arg(i).toUtf8();
        const QByteArray src = QByteArray("sound") + QByteArray::number(i) + ".ogg";
        sqlite3_bind_int(insert, 1, 1 + i % 16);
        sqlite3_bind_text(insert, 2, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, i + 1);
        sqlite3_bind_text(insert, 4, title.constData(), -1, SQLITE_TRANSIENT);
        // Only the very last sound carries the hotkey: the worst case for a lookup.
        sqlite3_bind_text(insert, 5, i == librarySize - 1 ? "Pad 9" : "", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 6, src.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 7, i % 4 == 0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

struct Library
{
    Library()
    {
        console::setSink([](const QString &) {});
        path = makeLibrary(dir);
        db = std::make_unique<Database>(path);
        store = std::make_unique<Store>(*db);
    }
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
    m.id = QStringLiteral("BENCH-%1").arg(n);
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

void BM_MarkPlaying(benchmark::State &state)
{
    Store &store = *library().store;
    const Music a = store.musics().at(100);
    const Music b = store.musics().at(9000);
    bool flip = false;
    for (auto _ : state) {
        store.markPlaying(flip ? a : b);
        flip = !flip;
    }
}
BENCHMARK(BM_MarkPlaying)->Unit(benchmark::kMicrosecond);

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
        store.addMusic(m);
        store.deleteMusic(m);
    }
    state.counters["writes"] = benchmark::Counter(2, benchmark::Counter::kIsIterationInvariant);
}
BENCHMARK(BM_AddThenDelete)->Unit(benchmark::kMillisecond);

void BM_Update(benchmark::State &state)
{
    Store &store = *library().store;
    Music m = store.musics().at(5000);
    int n = 0;
    for (auto _ : state) {
        m.title = QStringLiteral("改名 %1").arg(n++);
        store.updateMusic(m);
    }
}
BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond);

void BM_PasteWithListStep(benchmark::State &state)
{
    Store &store = *library().store;
    for (auto _ : state) {
        store.setCutMusic(store.musics().at(10));
        store.setOldMusic(store.musics().at(9990));
        store.swapIndexInTable();
        store.setPaste(true);
        store.commitPending();
    }
}
BENCHMARK(BM_PasteWithListStep)->Unit(benchmark::kMillisecond);

void BM_PasteListStepOnly(benchmark::State &state)
{
    Store &store = *library().store;
    for (auto _ : state) {
        store.setCutMusic(store.musics().at(10));
        store.setOldMusic(store.musics().at(9990));
        store.swapIndexInList();
    }
}
BENCHMARK(BM_PasteListStepOnly)->Unit(benchmark::kMicrosecond);

void BM_FavouriteWithListStep(benchmark::State &state)
{
    Store &store = *library().store;
    for (auto _ : state) {
        store.toggleFavoriteInTable(store.musics().at(7777));
        store.setFavorite(true);
        store.commitPending();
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
        Statement s = lib.db->prepare("update tb_music set title = ?1 where id = ?2");
        s.bind(1, QStringLiteral("改名 %1").arg(n++));
        s.bind(2, QStringLiteral("ID-5000"));
        s.run();
    }
}
BENCHMARK(BM_BareSqliteUpdate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
