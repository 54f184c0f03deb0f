// Exec to first frame: the board (seed library, generated 10,000- and
// 100,000-sound libraries) against a bare Qt Quick window, each started
// afresh as a process under Xvfb and on a session bus of the run's own, with
// the OpenGL scene graph, with the software one, and with the board's own
// choice. Reports wall time to the first frame with tiles; the process's peak
// resident memory once it has stayed up 10 s (the board's warm-up done), of
// the first start to warm up and of a later one; and the memory that is the
// process's alone then. Ratios and differences to the bare window at the end,
// and to the bare window showing one line of Chinese text.
#include "benchlibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct Outcome
{
    bool ok = false;
    double milliseconds = 0;
    double peakMiB = 0;
    // Of a start kept up: the memory that is the process's alone (pages of
    // libraries and files shared with others left out), near its end.
    double privateMiB = 0;
};

// Private_Clean + Private_Dirty of a running process, in MiB.
double privateMiBOf(pid_t pid)
{
    FILE *rollup = std::fopen(("/proc/" + std::to_string(pid) + "/smaps_rollup").c_str(), "r");
    if (!rollup)
        return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, rollup)) {
        long value = 0;
        if (std::sscanf(line, "Private_Clean: %ld kB", &value) == 1 ||
            std::sscanf(line, "Private_Dirty: %ld kB", &value) == 1)
            kib += double(value);
    }
    std::fclose(rollup);
    return kib / 1024.0;
}

using Environment = std::map<std::string, std::string>;

std::vector<std::string> mergedEnvironment(const Environment &overrides)
{
    Environment all;
    for (char **entry = environ; *entry; ++entry) {
        const char *eq = std::strchr(*entry, '=');
        if (eq)
            all[std::string(*entry, size_t(eq - *entry))] = eq + 1;
    }
    for (const auto &[key, value] : overrides)
        all[key] = value;
    std::vector<std::string> list;
    for (const auto &[key, value] : all)
        list.push_back(key + '=' + value);
    return list;
}

// Starts `program`, waits for `marker` on its stderr, then for its exit.
// With `stayMs` the program is asked to stay up that long after its first
// frame, so that its peak memory includes what it does after start-up.
Outcome runUntilMarker(const std::string &program, const std::vector<std::string> &arguments,
                       Environment overrides, const std::string &marker, int stayMs = 0)
{
    if (stayMs > 0)
        overrides["VORNELLE_STAY_AFTER_FIRST_FRAME_MS"] = std::to_string(stayMs);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::vector<std::string> env = mergedEnvironment(overrides);
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    Outcome outcome;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return {};
    }

    std::string seen;
    char buffer[4096];
    pollfd fd{pipeFds[0], POLLIN, 0};
    while (poll(&fd, 1, 60000) > 0) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, size_t(n));
        if (seen.find(marker) != std::string::npos) {
            outcome.ok = true;
            outcome.milliseconds = std::chrono::duration<double, std::milli>(
                                       std::chrono::steady_clock::now() - start)
                                       .count();
            break;
        }
    }
    if (outcome.ok && stayMs > 1000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(stayMs - 1000));
        outcome.privateMiB = privateMiBOf(pid);
    }
    if (!outcome.ok) {
        kill(pid, SIGKILL);
        std::fprintf(stderr, "%s gave no \"%s\"; its stderr:\n%s\n", program.c_str(),
                     marker.c_str(), seen.c_str());
    }
    // Drain so the child never blocks on a full pipe while quitting.
    while (read(pipeFds[0], buffer, sizeof buffer) > 0) {
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    outcome.peakMiB = double(usage.ru_maxrss) / 1024.0;
    return outcome;
}

// One Xvfb for the whole run, on a display number nobody uses.
class Xvfb
{
public:
    Xvfb()
    {
        for (int n = 190; n < 290; ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            if (access(socket.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0)
                continue;
            m_display = ":" + std::to_string(n);
            char *argv[] = {const_cast<char *>("Xvfb"), const_cast<char *>(m_display.c_str()),
                            const_cast<char *>("-noreset"), const_cast<char *>("-screen"), const_cast<char *>("0"),
                            const_cast<char *>("1280x800x24"), const_cast<char *>("-nolisten"),
                            const_cast<char *>("tcp"), nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv, environ);
            posix_spawn_file_actions_destroy(&actions);
            if (spawned != 0) {
                m_pid = 0;
                return;
            }
            for (int tries = 0; tries < 200 && access(socket.c_str(), F_OK) != 0; ++tries)
                usleep(25000);
            return;
        }
    }
    ~Xvfb()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool isRunning() const { return m_pid > 0; }
    const std::string &display() const { return m_display; }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

// A private session bus for the whole run, as every desktop session has one.
// Without it each start would try to launch a bus of its own through
// dbus-launch first, which no user's start does.
class SessionBus
{
public:
    SessionBus()
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        char *argv[] = {const_cast<char *>("dbus-daemon"), const_cast<char *>("--session"),
                        const_cast<char *>("--nofork"), const_cast<char *>("--nopidfile"),
                        const_cast<char *>("--print-address"), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const int spawned = posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            m_pid = 0;
            close(out[0]);
            return;
        }
        char buffer[512];
        pollfd fd{out[0], POLLIN, 0};
        while (m_address.find('\n') == std::string::npos && poll(&fd, 1, 5000) > 0) {
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_address.append(buffer, size_t(n));
        }
        close(out[0]);
        m_address = m_address.substr(0, m_address.find('\n'));
    }
    ~SessionBus()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string &address() const { return m_address; }

private:
    pid_t m_pid = 0;
    std::string m_address;
};

struct Subject
{
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    std::string marker;
    QString libraryFile; // empty: no library (the bare window)
};

struct Platform
{
    std::string name;
    Environment environment;
};

std::map<std::string, std::vector<double>> g_samples;
std::map<std::string, double> g_peakMiB;
std::map<std::string, double> g_firstPeakMiB;
std::map<std::string, double> g_privateMiB;

// How long a start is kept up for the memory figure: warm-up starts a second
// after the first frame and takes a few more.
constexpr int stayForMemoryMs = 10000;

void benchStart(benchmark::State &state, const Subject &subject, const Platform &platform,
                const std::string &key)
{
    QTemporaryDir home;
    Environment env = platform.environment;
    const QString data = home.filePath(QStringLiteral("data"));
    env["XDG_DATA_HOME"] = data.toStdString();
    env["XDG_CONFIG_HOME"] = home.filePath(QStringLiteral("config")).toStdString();
    env["XDG_CACHE_HOME"] = home.filePath(QStringLiteral("cache")).toStdString();
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env["XDG_RUNTIME_DIR"] = runtime.toStdString();
    env["SDL_AUDIODRIVER"] = "dummy";
    env["VORNELLE_EXIT_AFTER_FIRST_FRAME"] = "1";
    if (!subject.libraryFile.isEmpty()) {
        QDir().mkpath(data + QStringLiteral("/Vornelle"));
        QFile::copy(subject.libraryFile, data + QStringLiteral("/Vornelle/Vornelle.db"));
    }

    // One untimed start warms the file cache.
    if (!runUntilMarker(subject.program, subject.arguments, env, subject.marker).ok) {
        state.SkipWithError("the program did not reach its first frame");
        return;
    }
    for (auto _ : state) {
        const Outcome outcome =
            runUntilMarker(subject.program, subject.arguments, env, subject.marker);
        if (!outcome.ok) {
            state.SkipWithError("the program did not reach its first frame");
            return;
        }
        state.SetIterationTime(outcome.milliseconds / 1000.0);
        g_samples[key].push_back(outcome.milliseconds);
    }
    // Memory after warm-up: a start kept up for a while, the first one to
    // warm up (it decodes the sounds and keeps them in the cache folder),
    // then a later one, as every start after the first is.
    const Outcome first =
        runUntilMarker(subject.program, subject.arguments, env, subject.marker, stayForMemoryMs);
    const Outcome later =
        runUntilMarker(subject.program, subject.arguments, env, subject.marker, stayForMemoryMs);
    if (!first.ok || !later.ok) {
        state.SkipWithError("the program did not reach its first frame");
        return;
    }
    state.counters["peak_first_MiB"] = first.peakMiB;
    state.counters["peak_MiB"] = later.peakMiB;
    state.counters["private_MiB"] = later.privateMiB;
    g_firstPeakMiB[key] = first.peakMiB;
    g_peakMiB[key] = later.peakMiB;
    g_privateMiB[key] = later.privateMiB;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);

    QTemporaryDir libraries;
    std::vector<Subject> subjects = {
        {"bare_window", BARE_WINDOW_BINARY, {}, "first frame", {}},
        // The bare window with one line of Chinese: what showing any text
        // costs a Qt Quick window (fontconfig, the CJK font, shaping).
        {"bare_with_text", BARE_WINDOW_BINARY, {"--text"}, "first frame", {}},
        {"board_seed",
         VORNELLE_BINARY,
         {},
         "first frame with tiles",
         QStringLiteral(VORNELLE_DATA_DIR "/Vornelle.db")},
    };
    for (const int size : {10000, 100000}) {
        const QString file = libraries.filePath(QStringLiteral("sounds-%1.db").arg(size));
        if (!writeBenchLibrary(file, size)) {
            std::fprintf(stderr, "could not write the %d-sound library\n", size);
            return 1;
        }
        subjects.push_back(
            {"board_" + std::to_string(size), VORNELLE_BINARY, {}, "first frame with tiles", file});
    }

    Xvfb xvfb;
    if (!xvfb.isRunning()) {
        std::fputs("Xvfb did not start\n", stderr);
        return 1;
    }
    const SessionBus bus;
    if (bus.address().empty()) {
        std::fputs("dbus-daemon did not start\n", stderr);
        return 1;
    }
    const Environment x11 = {{"QT_QPA_PLATFORM", "xcb"},
                             {"DISPLAY", xvfb.display()},
                             {"DBUS_SESSION_BUS_ADDRESS", bus.address()}};
    Environment software = x11;
    software["QT_QUICK_BACKEND"] = "software";
    Environment opengl = x11;
    opengl["QSG_RHI_BACKEND"] = "opengl";
    // Unset: the board chooses for itself (from the renderer the first,
    // untimed start found out and kept).
    const std::vector<Platform> platforms = {
        {"xvfb-gl", opengl}, {"xvfb-software", software}, {"xvfb-auto", x11}};

    for (const Platform &platform : platforms) {
        for (const Subject &subject : subjects) {
            const std::string key = "startup/" + platform.name + "/" + subject.name;
            benchmark::RegisterBenchmark(key.c_str(),
                                         [subject, platform, key](benchmark::State &state) {
                                             benchStart(state, subject, platform, key);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nmedian exec-to-first-frame relative to the bare window (targets: seed <= 1.5, "
                "10,000 <= 1.8, 100,000 <= 3);\npeak RSS after %d s over the bare window (targets: "
                "seed <= +25 MiB, 10,000 <= +60, 100,000 <= +200), of a later start and (in\n"
                "brackets) of the very first; the memory that is the process's alone; and (text:)\n"
                "time and peak relative to the bare window that shows one line of Chinese\n",
                stayForMemoryMs / 1000);
    for (const Platform &platform : platforms) {
        const std::string bareKey = "startup/" + platform.name + "/bare_window";
        const std::string textKey = "startup/" + platform.name + "/bare_with_text";
        const double bare = median(g_samples[bareKey]);
        const double withText = median(g_samples[textKey]);
        const double barePeak = g_peakMiB[bareKey];
        const double barePrivate = g_privateMiB[bareKey];
        for (const Subject &subject : subjects) {
            const std::string key = "startup/" + platform.name + "/" + subject.name;
            const double ms = median(g_samples[key]);
            std::printf("  %-14s %-14s %8.1f ms  x%.2f  peak %6.1f MiB  %+6.1f MiB (%+6.1f)  "
                        "private %6.1f MiB  %+6.1f MiB  text: x%.2f %+6.1f MiB\n",
                        platform.name.c_str(), subject.name.c_str(), ms, bare > 0 ? ms / bare : 0.0,
                        g_peakMiB[key], g_peakMiB[key] - barePeak,
                        g_firstPeakMiB[key] - g_firstPeakMiB[bareKey], g_privateMiB[key],
                        g_privateMiB[key] - barePrivate, withText > 0 ? ms / withText : 0.0,
                        g_peakMiB[key] - g_peakMiB[textKey]);
        }
    }
    return 0;
}
