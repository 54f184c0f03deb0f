#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringView>

#include <sys/types.h>

// Which scene graph draws the window. Qt Quick's OpenGL renderer pays off
// with a GPU; on a software rasteriser (Mesa's llvmpipe, softpipe, swrast)
// it costs about 80 MB and a slower first frame for nothing, and Qt Quick's
// own software renderer draws the board the same. A backend the user chose
// (QT_QUICK_BACKEND, QSG_RHI_BACKEND) always stands.
namespace scenegraph {

enum class Choice { AsConfigured, Software };

// Whether this GL_RENDERER string names a rasteriser that runs on the CPU.
[[nodiscard]] bool isSoftwareRasterizer(QStringView renderer);
// Whether the environment names a scene graph backend of its own.
[[nodiscard]] bool userChoseBackend(const QProcessEnvironment &env);
// The window system Qt will use, as far as the environment tells before Qt
// starts: "xcb", "wayland", or another platform's name ("" when none).
[[nodiscard]] QString platformName(const QProcessEnvironment &env);
// The rule: what the user chose, else software when the only OpenGL there is
// is a software rasteriser. renderer is the probe's answer, "" when unknown
// (unknown keeps Qt's own choice).
[[nodiscard]] Choice choose(const QProcessEnvironment &env, const QString &renderer);

// Asks the system for its OpenGL renderer in a child process, so that a
// driver the board will not use is never loaded into it. Started first thing
// and read just before the window is made, it runs while the board starts.
// Loading a driver takes longer than the board takes to get there (llvmpipe:
// a third of a second), so the answer is kept in the cache folder: a later
// start on the same display uses the last answer at once while the probe
// refreshes it. Only on X11 and Wayland, and only when the user has not
// chosen a backend.
class RendererProbe
{
public:
    RendererProbe() = default;
    ~RendererProbe();
    RendererProbe(const RendererProbe &) = delete;
    RendererProbe &operator=(const RendererProbe &) = delete;

    // Forks the child; must run before the process has threads of its own.
    void start(const QProcessEnvironment &env);
    // The renderer's name, waiting at most timeoutMs for it; "" when there
    // was no probe, no OpenGL, or no answer in time. Call it once the
    // board is connected to the display: the probe holds its connection
    // until then.
    [[nodiscard]] QString renderer(int timeoutMs);
    // With an answer kept from an earlier start, the probe that refreshes it
    // waits for this (call it once the first frame is shown).
    void refresh();

private:
    // The answer kept for this display (identity) by an earlier probe.
    static QString rememberedRenderer(const QString &file, const QByteArray &identity);
    void release();
    void reap();

    pid_t m_child = 0;
    int m_pipe = -1;
    int m_hold = -1; // open while the child must keep its connection
    int m_go = -1;   // written to let a refreshing child start
    bool m_read = false;
    QString m_renderer;
    QString m_remembered;
};

} // namespace scenegraph
