#pragma once

#include "board/boardcontrol.h"
#include "command/boardbus.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QThread;

// The board on the session bus: the well-known name that makes it the one
// board of the session, and the calls the command line and desktop
// shortcuts use. Arguments are data: a text to compare with the library,
// never a path to open or a query to build.
//
// Callers are not trusted to be few or polite. The calls are received on a
// thread of their own and queued; the window's thread takes them in small
// batches, each behind whatever input has arrived meanwhile, so that a flood
// of calls never holds up a key press. Of a batch's plays and stops only the
// last is acted on (each would replace the one before at once); every call
// still gets its own answer, in order. The queue is bounded: beyond it a call
// is refused at once with org.vornelle.Vornelle.Error.Busy.
class BoardService : public QObject
{
    Q_OBJECT

public:
    // Board windows the bus may have open at once; NewWindow beyond that is
    // refused with org.vornelle.Vornelle.Error.TooManyWindows.
    static constexpr int maxWindows = 8;
    // Calls taken per turn of the window's event loop.
    static constexpr int batchSize = 64;
    // Calls waiting at most, and the most text they may hold together.
    static constexpr int maxQueued = 20000;
    static constexpr qsizetype maxQueuedChars = qsizetype(16) << 20;
    // How much of a Play's text a NoMatch error repeats.
    static constexpr qsizetype echoedChars = 64;

    explicit BoardService(BoardControl &control, QObject *parent = nullptr);
    ~BoardService() override;

    // Puts the calls on the bus at objectPath().
    [[nodiscard]] bool publish(QDBusConnection bus);

    // How many board windows are open now; by default the application's
    // visible windows named "boardWindow" (Main.qml's).
    void setWindowCounter(std::function<int()> count);
    [[nodiscard]] int openWindows() const;

    struct Request;
    class Queue;

signals:
    // Opens another board window, as Ctrl+N does.
    void newWindowRequested();
    // Ends the board (the caller has had its answer).
    void quitRequested();

private:
    void drain();
    void answer(Request &request);
    void scheduleDrain();

    BoardControl &m_control;
    std::function<int()> m_windowCount;
    std::shared_ptr<Queue> m_queue;
    std::unique_ptr<QThread> m_thread;
    QObject *m_front = nullptr; // lives on m_thread
};
