#include "app/scenegraph.h"

#include "common/safefile.h"

#include <EGL/egl.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>

#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scenegraph {

bool isSoftwareRasterizer(QStringView renderer)
{
    for (const char *name : {"llvmpipe", "softpipe", "swrast"}) {
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool userChoseBackend(const QProcessEnvironment &env)
{
    // QMLSCENE_DEVICE is the older name Qt still reads.
    for (const char *name : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"}) {
        if (!env.value(QLatin1String(name)).isEmpty())
            return true;
    }
    return false;
}

QString platformName(const QProcessEnvironment &env)
{
    // "xcb:option=value;wayland": the first platform, without its options.
    const QString asked = env.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (!asked.isEmpty())
        return asked.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
    if (env.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland") &&
        !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return QStringLiteral("wayland");
    if (!env.value(QStringLiteral("DISPLAY")).isEmpty())
        return QStringLiteral("xcb");
    return {};
}

Choice choose(const QProcessEnvironment &env, const QString &renderer)
{
    if (userChoseBackend(env))
        return Choice::AsConfigured;
    return isSoftwareRasterizer(renderer) ? Choice::Software : Choice::AsConfigured;
}

namespace {

// In the child: makes a context on the window system's EGL display and
// writes GL_RENDERER to fd. Everything is looked up at run time, so that the
// board links no OpenGL library for it.
// The answer is also kept in a small file for the next start, written to a
// fresh file then renamed over the name: a reader never sees half of it, and
// whatever else is under the name (a symlink, a pipe) is replaced, never
// written through.
void remember(const char *file, const char *identity, const char *renderer)
{
    const std::string text = std::string(identity) + '\n' + renderer + '\n';
    [[maybe_unused]] const bool kept = safefile::replaceWith(file, text.data(), text.size());
}

// The child stays connected to the display until the parent lets go of
// `hold`, which it does once it has its own connection: an X server that
// resets when its last client leaves (Xvfb does) would otherwise reset
// right under the board's first connection.
[[noreturn]] void exitWhenReleased(int hold, int code)
{
    char byte = 0;
    while (read(hold, &byte, 1) > 0) {
    }
    _exit(code);
}

[[noreturn]] void probeAndExit(int fd, int hold, int go, const char *eglPlatform,
                               const char *cacheFolder, const char *cacheFile,
                               const char *identity)
{
    // Only refreshing a kept answer: that waits until the board has shown
    // its first frame, so as not to take a core from it while it starts.
    // Told nothing (the board ended first), it leaves without probing.
    if (go >= 0) {
        char byte = 0;
        if (read(go, &byte, 1) != 1)
            _exit(0);
        close(go);
    }
    // The driver's complaints are not the board's.
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        dup2(devNull, STDERR_FILENO);
        dup2(devNull, STDOUT_FILENO);
    }
    setenv("EGL_PLATFORM", eglPlatform, 1);
    void *library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        _exit(1);
    const auto getProcAddress =
        reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(library, "eglGetProcAddress"));
    if (!getProcAddress)
        _exit(1);
    const auto getDisplay =
        reinterpret_cast<PFNEGLGETDISPLAYPROC>(getProcAddress("eglGetDisplay"));
    const auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(getProcAddress("eglInitialize"));
    const auto bindApi = reinterpret_cast<PFNEGLBINDAPIPROC>(getProcAddress("eglBindAPI"));
    const auto chooseConfig =
        reinterpret_cast<PFNEGLCHOOSECONFIGPROC>(getProcAddress("eglChooseConfig"));
    const auto createContext =
        reinterpret_cast<PFNEGLCREATECONTEXTPROC>(getProcAddress("eglCreateContext"));
    const auto createPbuffer =
        reinterpret_cast<PFNEGLCREATEPBUFFERSURFACEPROC>(getProcAddress("eglCreatePbufferSurface"));
    const auto makeCurrent =
        reinterpret_cast<PFNEGLMAKECURRENTPROC>(getProcAddress("eglMakeCurrent"));
    using GetString = const unsigned char *(*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(getProcAddress("glGetString"));
    if (!getDisplay || !initialize || !bindApi || !chooseConfig || !createContext ||
        !createPbuffer || !makeCurrent || !getString)
        _exit(1);

    EGLDisplay display = getDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !initialize(display, nullptr, nullptr) ||
        !bindApi(EGL_OPENGL_ES_API))
        _exit(1);
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!chooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1)
        _exit(1);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = createContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    EGLSurface surface = createPbuffer(display, config, surfaceAttributes);
    if (context == EGL_NO_CONTEXT || surface == EGL_NO_SURFACE ||
        !makeCurrent(display, surface, surface, context))
        _exit(1);
    constexpr unsigned int glRenderer = 0x1F01; // GL_RENDERER
    const auto *name = reinterpret_cast<const char *>(getString(glRenderer));
    if (!name)
        _exit(1);
    const size_t length = strnlen(name, 512);
    const bool written = write(fd, name, length) == ssize_t(length);
    // Kept before the pipe closes: the parent reads to the end.
    if (*cacheFile && !std::memchr(name, '\n', length)) {
        mkdir(cacheFolder, 0700);
        remember(cacheFile, identity, std::string(name, length).c_str());
    }
    close(fd);
    exitWhenReleased(hold, written ? 0 : 1);
}

} // namespace

RendererProbe::~RendererProbe()
{
    reap();
}

void RendererProbe::start(const QProcessEnvironment &env)
{
    if (m_child > 0 || userChoseBackend(env))
        return;
    const QString platform = platformName(env);
    const char *eglPlatform = platform == QLatin1String("xcb")       ? "x11"
                              : platform == QLatin1String("wayland") ? "wayland"
                                                                     : nullptr;
    if (!eglPlatform)
        return;
    // The last answer for this display, if there is one, is used at once;
    // the probe then only refreshes it for the next start, once told to
    // (refresh()).
    const QString display = platform == QLatin1String("xcb")
                                ? env.value(QStringLiteral("DISPLAY"))
                                : env.value(QStringLiteral("WAYLAND_DISPLAY"));
    const QByteArray identity = (platform + QLatin1Char(' ') + display).toUtf8();
    QString cacheBase = env.value(QStringLiteral("XDG_CACHE_HOME"));
    if (cacheBase.isEmpty() && !env.value(QStringLiteral("HOME")).isEmpty())
        cacheBase = env.value(QStringLiteral("HOME")) + QStringLiteral("/.cache");
    QByteArray cacheFolder, cacheFile;
    if (!cacheBase.isEmpty() && !identity.contains('\n')) {
        cacheFolder = QFile::encodeName(cacheBase + QStringLiteral("/Vornelle"));
        cacheFile = cacheFolder + "/gl-renderer";
        m_remembered = rememberedRenderer(QString::fromLocal8Bit(cacheFile), identity);
    }

    int fds[2];
    int hold[2] = {-1, -1};
    int go[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    if (pipe2(hold, O_CLOEXEC) != 0 || (!m_remembered.isEmpty() && pipe2(go, O_CLOEXEC) != 0)) {
        for (const int fd : {fds[0], fds[1], hold[0], hold[1]})
            close(fd);
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        close(hold[1]);
        if (go[1] >= 0)
            close(go[1]);
        probeAndExit(fds[1], hold[0], go[0], eglPlatform, cacheFolder.constData(),
                     cacheFile.constData(), identity.constData());
    }
    close(fds[1]);
    close(hold[0]);
    if (go[0] >= 0)
        close(go[0]);
    if (child < 0) {
        close(fds[0]);
        close(hold[1]);
        if (go[1] >= 0)
            close(go[1]);
        return;
    }
    m_child = child;
    m_pipe = fds[0];
    m_hold = hold[1];
    m_go = go[1];
}

void RendererProbe::refresh()
{
    if (m_go < 0)
        return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(m_go, &byte, 1);
    close(m_go);
    m_go = -1;
}

QString RendererProbe::rememberedRenderer(const QString &file, const QByteArray &identity)
{
    // Read on the window's thread at start: only a regular file, opened
    // without waiting (a pipe under this name would never answer).
    QFile remembered;
    if (!safefile::openForReading(remembered, file))
        return {};
    const QList<QByteArray> lines = remembered.read(2048).split('\n');
    if (lines.size() < 2 || lines.at(0) != identity)
        return {};
    return QString::fromUtf8(lines.at(1)).trimmed();
}

QString RendererProbe::renderer(int timeoutMs)
{
    // Called once the board has its own connection to the display.
    release();
    if (!m_remembered.isEmpty())
        return m_remembered;
    if (m_read || m_pipe < 0)
        return m_renderer;
    m_read = true;
    QByteArray answer;
    QDeadlineTimer deadline(timeoutMs);
    pollfd fd{m_pipe, POLLIN, 0};
    while (poll(&fd, 1, int(deadline.remainingTime())) > 0) {
        char buffer[256];
        const ssize_t n = read(m_pipe, buffer, sizeof buffer);
        if (n <= 0)
            break; // the child has said all it will
        answer.append(buffer, n);
    }
    m_renderer = QString::fromUtf8(answer).trimmed();
    reap();
    return m_renderer;
}

void RendererProbe::release()
{
    if (m_hold >= 0) {
        close(m_hold);
        m_hold = -1;
    }
}

void RendererProbe::reap()
{
    release();
    if (m_go >= 0) {
        // Never told to refresh: it leaves without touching the display.
        close(m_go);
        m_go = -1;
    }
    if (m_pipe >= 0) {
        close(m_pipe);
        m_pipe = -1;
    }
    if (m_child > 0) {
        // A probe still at work (a board closed within a second of its
        // start) gets a moment to finish, so that it leaves the display
        // before the board does, as the last client; a driver that hangs
        // is not waited for.
        const QDeadlineTimer deadline(2000);
        while (waitpid(m_child, nullptr, WNOHANG) == 0) {
            if (deadline.hasExpired()) {
                kill(m_child, SIGKILL);
                waitpid(m_child, nullptr, 0);
                break;
            }
            usleep(10000);
        }
        m_child = 0;
    }
}

} // namespace scenegraph
