// Search on a 10,000-sound library with varied Chinese titles: making every
// title's keys, and the filter pass one keystroke costs (the results model
// matching every title against the new text).
#include "benchlibrary.h"
#include "common/console.h"
#include "library/database.h"
#include "library/store.h"
#include "views/musicsearchmodel.h"
#include "views/searchindex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <memory>

namespace {

constexpr int librarySize = 10000;

// Common characters of sound titles; a title takes two to six of them, now
// and then with a Latin word, and the last one is 哈哈大笑.
const char16_t commonCharacters[] =
    u"哈笑大声音效掌雷动钟铃鼓号角枪炮爆炸风雨雷电水火猫狗鸟马牛羊鸡鸭虎狼龙"
    u"门车船飞机警报开关敲打拍手欢呼叫喊哭唱歌舞曲乐琴笛箫锣钹铜铁木石玻璃碎"
    u"心跳脚步呼吸咳嗽打喷嚏喝吃饭睡觉起床上下左右前后快慢高低长短轻重新旧好坏"
    u"开场结束过渡转场片头片尾提示成功失败错误正确答对答错倒计时秒分钟小时天"
    u"恐怖鬼怪尖叫惊吓神秘魔法游戏金币升级跳跃攻击受伤死亡复活胜利";

QString makeTitle(QRandomGenerator &random)
{
    static const QString characters = QString::fromUtf16(commonCharacters);
    static const QStringList words{"DJ", "OK", "Boom", "Wow", "Yeah", "Remix"};
    QString title;
    const int length = 2 + int(random.bounded(5));
    for (int i = 0; i < length; ++i)
        title.append(characters.at(random.bounded(characters.size())));
    if (random.bounded(8) == 0)
        title.insert(0, words.at(random.bounded(words.size())) + QLatin1Char(' '));
    return title;
}

bool giveVariedTitles(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt *update = nullptr;
    bool ok = sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "update tb_music set title = ? where [index] = ?", -1, &update,
                                 nullptr) == SQLITE_OK;
    QRandomGenerator random(13);
    for (int i = 1; ok && i <= librarySize; ++i) {
        const QByteArray title =
            (i == librarySize ? QStringLiteral("哈哈大笑") : makeTitle(random)).toUtf8();
        sqlite3_bind_text(update, 1, title.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(update, 2, i);
        ok = sqlite3_step(update) == SQLITE_DONE;
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

struct Library
{
    Library()
    {
        console::setSink([](const QString &) {});
        path = dir.filePath(QStringLiteral("Vornelle.db"));
        if (!writeBenchLibrary(path, librarySize) || !giveVariedTitles(path))
            qFatal("could not write the benchmark library");
        db = std::make_unique<Database>(path);
        store = std::make_unique<Store>(*db);
        index = std::make_unique<SearchIndex>(*store);
        QElapsedTimer timer;
        timer.start();
        index->prepare();
        index->waitForKeys();
        firstKeysMs = double(timer.nsecsElapsed()) / 1e6;
        model = std::make_unique<MusicSearchModel>();
        model->setStore(store.get());
        model->setSearchIndex(index.get());
    }
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
    std::unique_ptr<Store> store;
    std::unique_ptr<SearchIndex> index;
    std::unique_ptr<MusicSearchModel> model;
    double firstKeysMs = 0;
};

Library &library()
{
    static Library lib;
    return lib;
}

// The keys of 10,000 titles, in a process where ICU has loaded its rules
// already (the first time, with the rules, is reported as first_ms).
void BM_MakeKeys(benchmark::State &state)
{
    Library &lib = library();
    for (auto _ : state) {
        SearchIndex index(*lib.store);
        index.prepare();
        index.waitForKeys();
    }
    state.counters["first_ms"] = lib.firstKeysMs;
}
BENCHMARK(BM_MakeKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

// What one keystroke costs: the text changes and every title is matched
// again (the count forces the pass, as a view asking for rows does).
void keystroke(benchmark::State &state, const QString &before, const QString &text)
{
    Library &lib = library();
    int found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lib.model->setText(before);
        lib.model->rowCount();
        state.ResumeTiming();
        lib.model->setText(text);
        found = lib.model->rowCount();
    }
    state.counters["found"] = found;
}

void BM_Keystroke(benchmark::State &state)
{
    static const QList<std::pair<QString, QString>> steps{
        {QString(), QStringLiteral("h")},
        {QStringLiteral("h"), QStringLiteral("hh")},
        {QStringLiteral("hh"), QStringLiteral("hhd")},
        {QStringLiteral("hhd"), QStringLiteral("hhdx")},
        {QStringLiteral("hahadax"), QStringLiteral("hahadaxiao")},
        {QString(), QStringLiteral("哈")},
        {QStringLiteral("哈哈"), QStringLiteral("哈哈d")},
        {QStringLiteral("x"), QStringLiteral("xi")},
        {QStringLiteral("qqq"), QStringLiteral("qqqq")},
        {QStringLiteral("dj"), QStringLiteral("dj ")},
    };
    const auto &[before, text] = steps.at(state.range(0));
    state.SetLabel(text.toStdString());
    keystroke(state, before, text);
}
BENCHMARK(BM_Keystroke)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
