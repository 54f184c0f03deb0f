#include "app/boardservice.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QMutex>
#include <QThread>
#include <QWindow>

#include <deque>
#include <optional>

struct BoardService::Request
{
    enum class Kind { Play, Stop, List, ListOptions, NewWindow, Quit };
    Kind kind = Kind::Play;
    QString what;
    QDBusMessage call;
    QDBusConnection bus{QString()};
};

// Requests between the bus thread, which adds, and the window's thread,
// which takes. `scheduled` says a drain is on its way to the window's
// thread, so that a flood posts one, not one per call.
class BoardService::Queue
{
public:
    enum class Added { Queued, QueuedAndWake, Full };

    Added add(Request request)
    {
        const QMutexLocker lock(&m_mutex);
        if (m_requests.size() >= size_t(maxQueued) ||
            m_chars + request.what.size() > maxQueuedChars)
            return Added::Full;
        m_chars += request.what.size();
        m_requests.push_back(std::move(request));
        if (m_scheduled)
            return Added::Queued;
        m_scheduled = true;
        return Added::QueuedAndWake;
    }

    // Up to `count` requests, oldest first.
    std::vector<Request> take(int count)
    {
        const QMutexLocker lock(&m_mutex);
        std::vector<Request> taken;
        while (!m_requests.empty() && int(taken.size()) < count) {
            m_chars -= m_requests.front().what.size();
            taken.push_back(std::move(m_requests.front()));
            m_requests.pop_front();
        }
        return taken;
    }

    // After a batch: whether more wait (a drain stays scheduled), or the
    // next request must wake the window's thread.
    bool keepDraining()
    {
        const QMutexLocker lock(&m_mutex);
        m_scheduled = !m_requests.empty();
        return m_scheduled;
    }

private:
    QMutex m_mutex;
    std::deque<Request> m_requests;
    qsizetype m_chars = 0;
    bool m_scheduled = false;
};

namespace {

QString busyError()
{
    return QStringLiteral("org.vornelle.Vornelle.Error.Busy");
}

// What a NoMatch error repeats of the request: enough to recognise it.
QString echoed(const QString &what)
{
    if (what.size() <= BoardService::echoedChars)
        return what;
    qsizetype cut = BoardService::echoedChars;
    if (what.at(cut - 1).isHighSurrogate())
        --cut;
    return what.left(cut) + QStringLiteral("…");
}

} // namespace

// The object on the bus, on the bus thread: it only queues. Every call is
// answered later, from the window's thread, once it has been carried out.
class BoardBusFront : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornelle.Vornelle")

public:
    BoardBusFront(std::shared_ptr<BoardService::Queue> queue, std::function<void()> wake)
        : m_queue(std::move(queue)), m_wake(std::move(wake))
    {
    }

public slots:
    // Plays a sound by record id, key name ("A", "Pad 1") or exact title;
    // an org.vornelle.Vornelle.Error.NoMatch error when none matches.
    Q_SCRIPTABLE void Play(const QString &what) { queue(BoardService::Request::Kind::Play, what); }
    Q_SCRIPTABLE void Stop() { queue(BoardService::Request::Kind::Stop); }
    // Every sound in library order: (category, title, hotkey, id).
    Q_SCRIPTABLE QList<SoundListing> List()
    {
        queue(BoardService::Request::Kind::List);
        return {};
    }
    // Each sound's options by record id: a map of gainDb, startMs, endMs
    // (absent: the file's end), loop, fadeInMs, fadeOutMs, pressAgainStops.
    Q_SCRIPTABLE QVariantMap ListOptions()
    {
        queue(BoardService::Request::Kind::ListOptions);
        return {};
    }
    // Opens another board window, as Ctrl+N does, up to the limit.
    Q_SCRIPTABLE void NewWindow() { queue(BoardService::Request::Kind::NewWindow); }
    // Ends the board, as its Quit menu entry does; answered first.
    Q_SCRIPTABLE void Quit() { queue(BoardService::Request::Kind::Quit); }

private:
    void queue(BoardService::Request::Kind kind, const QString &what = QString())
    {
        setDelayedReply(true);
        switch (m_queue->add({kind, what, message(), connection()})) {
        case BoardService::Queue::Added::Queued:
            break;
        case BoardService::Queue::Added::QueuedAndWake:
            m_wake();
            break;
        case BoardService::Queue::Added::Full:
            connection().send(
                message().createErrorReply(busyError(), QStringLiteral("音效板正忙，请稍后再试")));
            break;
        }
    }

    std::shared_ptr<BoardService::Queue> m_queue;
    std::function<void()> m_wake;
};

BoardService::BoardService(BoardControl &control, QObject *parent)
    : QObject(parent), m_control(control), m_queue(std::make_shared<Queue>()),
      m_thread(std::make_unique<QThread>())
{
    boardbus::registerSoundListingType();
    m_windowCount = [] {
        int count = 0;
        for (const QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() && window->objectName() == QLatin1String("boardWindow"))
                ++count;
        }
        return count;
    };
    m_thread->setObjectName(QStringLiteral("board bus"));
    auto *front = new BoardBusFront(m_queue, [this] { scheduleDrain(); });
    front->moveToThread(m_thread.get());
    connect(m_thread.get(), &QThread::finished, front, &QObject::deleteLater);
    m_front = front;
    m_thread->start();
}

BoardService::~BoardService()
{
    // Calls still queued are dropped; their callers see the board leave.
    m_thread->quit();
    m_thread->wait();
}

bool BoardService::publish(QDBusConnection bus)
{
    // Registered from the thread the object lives on: the bus ties helpers
    // of its own to it there.
    bool published = false;
    QMetaObject::invokeMethod(
        m_front,
        [&] {
            published = bus.registerObject(boardbus::objectPath(), m_front,
                                           QDBusConnection::ExportScriptableSlots);
        },
        Qt::BlockingQueuedConnection);
    return published;
}

void BoardService::setWindowCounter(std::function<int()> count)
{
    m_windowCount = std::move(count);
}

int BoardService::openWindows() const
{
    return m_windowCount ? m_windowCount() : 0;
}

void BoardService::scheduleDrain()
{
    // From the bus thread, or from drain() itself: a posted call, so the
    // window's input queued meanwhile comes first.
    QMetaObject::invokeMethod(this, &BoardService::drain, Qt::QueuedConnection);
}

void BoardService::drain()
{
    std::vector<Request> batch = m_queue->take(batchSize);
    // Each play or stop would replace the one before it at once: only the
    // batch's last is carried out, after every call has its answer.
    std::optional<Request> lastPlayback;
    for (Request &request : batch) {
        switch (request.kind) {
        case Request::Kind::Play:
            if (!m_control.matches(request.what)) {
                request.bus.send(request.call.createErrorReply(
                    boardbus::noMatchError(),
                    QStringLiteral("没有找到音效：%1").arg(echoed(request.what))));
                break;
            }
            request.bus.send(request.call.createReply());
            lastPlayback = std::move(request);
            break;
        case Request::Kind::Stop:
            request.bus.send(request.call.createReply());
            lastPlayback = std::move(request);
            break;
        case Request::Kind::List:
        case Request::Kind::ListOptions:
        case Request::Kind::NewWindow:
            answer(request);
            break;
        case Request::Kind::Quit:
            request.bus.send(request.call.createReply());
            emit quitRequested();
            break;
        }
    }
    if (lastPlayback) {
        if (lastPlayback->kind == Request::Kind::Stop)
            m_control.stop();
        else
            (void)m_control.play(lastPlayback->what);
    }
    if (m_queue->keepDraining())
        scheduleDrain();
}

void BoardService::answer(Request &request)
{
    if (request.kind == Request::Kind::List) {
        request.bus.send(request.call.createReply(QVariant::fromValue(m_control.list())));
        return;
    }
    if (request.kind == Request::Kind::ListOptions) {
        request.bus.send(request.call.createReply(m_control.listOptions()));
        return;
    }
    if (openWindows() >= maxWindows) {
        request.bus.send(request.call.createErrorReply(
            boardbus::tooManyWindowsError(),
            QStringLiteral("已经打开了 %1 个音效板窗口，不能再多开").arg(maxWindows)));
        return;
    }
    emit newWindowRequested();
    request.bus.send(request.call.createReply());
}

#include "boardservice.moc"
