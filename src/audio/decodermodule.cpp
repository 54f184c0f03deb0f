#include "decodermodule.h"

#include "decoderbackend.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct LibraryCloser
{
    void operator()(void *handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// The folders to look in, first match wins.
QStringList searchFolders()
{
    const QString fromEnvironment = qEnvironmentVariable("VORNELLE_PLUGIN_DIR");
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment};
    QStringList folders;
    // The executable's own path, read here rather than from the application
    // object: this runs on any thread, also where there is no such object.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!executable.isEmpty()) {
        folders.append(QDir::cleanPath(QFileInfo(executable).absolutePath() + QLatin1Char('/') +
                                       QStringLiteral(VORNELLE_MODULE_RELATIVE_DIR)));
    }
    // Tests and benchmarks run from their own folders of the build tree.
    folders.append(QStringLiteral(VORNELLE_BUILD_MODULE_DIR));
    folders.removeDuplicates();
    return folders;
}

class Module
{
public:
    static Module &instance()
    {
        static Module module;
        return module;
    }

    Module() = default;
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;
    ~Module()
    {
        // A process that quits right after its first frame may still be
        // loading; the library must not go away under the loading thread.
        // A loader still parked is let go.
        {
            std::lock_guard lock(m_startMutex);
            m_quit = true;
        }
        m_wake.notify_all();
        if (m_loader.joinable())
            m_loader.join();
    }

    void startLoader()
    {
        std::lock_guard lock(m_startMutex);
        if (!m_loader.joinable())
            m_loader = std::thread([this] { runLoader(); });
    }

    void preload()
    {
        std::lock_guard lock(m_startMutex);
        m_wanted = true;
        if (!m_loader.joinable())
            m_loader = std::thread([this] { runLoader(); });
        m_wake.notify_all();
    }

    const DecoderBackend *backend(QString *problem)
    {
        {
            // With a loader started, the load is its to do: this thread may
            // be one of idle priority, which must not hold the dynamic
            // loader's lock.
            std::unique_lock lock(m_startMutex);
            if (m_loader.joinable() && !m_loadedByLoader && !m_quit) {
                m_wanted = true;
                m_wake.notify_all();
                m_wake.wait(lock, [this] { return m_loadedByLoader || m_quit; });
            }
        }
        loadOnce();
        if (!m_backend && problem)
            *problem = m_problem;
        return m_backend;
    }

private:
    // The loader thread: waits until a load is wanted (at once after
    // preload()), loads, and says so.
    void runLoader()
    {
        {
            std::unique_lock lock(m_startMutex);
            m_wake.wait(lock, [this] { return m_wanted || m_quit; });
            if (!m_wanted)
                return;
        }
        loadOnce();
        {
            std::lock_guard lock(m_startMutex);
            m_loadedByLoader = true;
        }
        m_wake.notify_all();
    }

    void loadOnce()
    {
        std::call_once(m_loaded, [this] { load(); });
    }

    void load()
    {
        const QString fileName = QStringLiteral(VORNELLE_DECODER_MODULE_FILE);
        QString problem;
        for (const QString &folder : searchFolders()) {
            const QString path = folder + QLatin1Char('/') + fileName;
            QString why;
            if (tryLoad(path, &why))
                return;
            // A module that is there but does not load says more than one
            // missing from a folder that was only a guess; it is also the
            // one meant to be used, so the search ends there.
            const bool present = QFileInfo::exists(path);
            if (problem.isEmpty() || present)
                problem = why;
            if (present)
                break;
        }
        m_problem = QStringLiteral("音频解码模块无法加载: ") + problem;
    }

    bool tryLoad(const QString &path, QString *problem)
    {
        // Every symbol is bound now, on the loading thread, rather than at
        // the first key press. The code stays mapped after the handle is
        // closed at exit: a decoder freed late by a finishing thread still
        // needs it.
        const QByteArray file = QFile::encodeName(path);
        LibraryHandle library(dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
        if (!library) {
            const char *why = dlerror();
            *problem = why ? QString::fromLocal8Bit(why) : path;
            return false;
        }
        dlerror();
        auto entry =
            reinterpret_cast<DecoderBackendEntry>(dlsym(library.get(), decoderBackendEntryName));
        if (!entry) {
            const char *why = dlerror();
            *problem = why ? QString::fromLocal8Bit(why) : path;
            return false;
        }
        const DecoderBackend *backend = entry(DecoderBackend::interfaceVersion);
        if (!backend) {
            *problem = path + QStringLiteral(": built for another version of the player");
            return false;
        }
        m_library = std::move(library);
        m_backend = backend;
        return true;
    }

    std::once_flag m_loaded;
    LibraryHandle m_library;
    const DecoderBackend *m_backend = nullptr;
    QString m_problem;

    std::mutex m_startMutex;
    std::condition_variable m_wake;
    bool m_wanted = false;         // a load was asked for
    bool m_loadedByLoader = false; // the loader thread's load is done
    bool m_quit = false;
    std::thread m_loader;
};

} // namespace

namespace decodermodule {

void startLoader()
{
    Module::instance().startLoader();
}

void preload()
{
    Module::instance().preload();
}

const DecoderBackend *backend(QString *problem)
{
    return Module::instance().backend(problem);
}

} // namespace decodermodule
