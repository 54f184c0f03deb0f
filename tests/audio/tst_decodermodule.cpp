// Who loads the decoding module. Loading it holds the dynamic loader's lock,
// which every library load and every thread start of the process waits for,
// the window's thread included; a load on a thread of idle priority, starved
// by whatever else keeps the processor busy, would freeze them all. Each way
// of asking runs in a process of its own, since a process loads the module
// once.
#include "audio/decodermodule.h"

#include <QTest>

#include <atomic>
#include <cstring>
#include <thread>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The scheduling policy of the thread that opened the decoding module; -1
// while nobody has.
std::atomic<int> g_policyOfLoad{-1};

} // namespace

// Every dlopen of this process passes here first; the one of the decoding
// module notes its thread's policy.
extern "C" void *dlopen(const char *file, int mode)
{
    using Real = void *(*)(const char *, int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "dlopen"));
    if (file && std::strstr(file, VORNELLE_DECODER_MODULE_FILE))
        g_policyOfLoad = sched_getscheduler(0);
    return real(file, mode);
}

namespace {

enum class Ask { Backend, Preload };

void lowerToIdle()
{
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}

// In a child process: the loader is started from this (ordinary) thread, then
// a thread of idle priority asks for the module. Exits 0 when the module was
// opened by a thread of ordinary priority, 1 when by an idle one, 2 when not
// at all.
[[noreturn]] void askFromAnIdleThread(Ask ask)
{
    decodermodule::startLoader();
    std::thread idle([ask] {
        lowerToIdle();
        if (ask == Ask::Backend) {
            QString problem;
            (void)decodermodule::backend(&problem);
        } else {
            decodermodule::preload();
        }
    });
    idle.join();
    QString problem;
    (void)decodermodule::backend(&problem); // waits for a preload under way
    const int policy = g_policyOfLoad;
    _exit(policy == SCHED_OTHER ? 0 : policy == SCHED_IDLE ? 1 : 2);
}

} // namespace

class TestDecoderModule : public QObject
{
    Q_OBJECT

private slots:
    void aThreadOfIdlePriorityNeverLoadsTheModule_data()
    {
        QTest::addColumn<Ask>("ask");
        QTest::newRow("asks for a decoder") << Ask::Backend;
        QTest::newRow("asks for the module ahead") << Ask::Preload;
    }

    void aThreadOfIdlePriorityNeverLoadsTheModule()
    {
        QFETCH(Ask, ask);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0)
            askFromAnIdleThread(ask);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_GUILESS_MAIN(TestDecoderModule)
#include "tst_decodermodule.moc"
