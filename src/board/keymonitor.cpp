#include "keymonitor.h"

#include "avplayer.h"
#include "keycodes.h"
#include "library/store.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>

KeyMonitor::KeyMonitor(Store &store, AVPlayer &player, QObject *parent)
    : QObject(parent), m_store(store), m_player(player)
{
}

void KeyMonitor::installKeyMonitor()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QString KeyMonitor::keyName(const QKeyEvent &event)
{
    const std::optional<int> code = keycodes::codeOfEvent(event, QGuiApplication::platformName());
    return code ? keycodes::nameOfCode(*code) : keycodes::unknownKeyName();
}

bool KeyMonitor::handleKeyDown(const QKeyEvent &event)
{
    const QString name = keyName(event);
    if (m_store.isEditMode())
        return false;
    if (name == QLatin1String("Space"))
        m_player.stop();
    else
        playHotkey(name);
    // Outside edit mode every key-down belongs to the board, matched or not.
    return true;
}

void KeyMonitor::playHotkey(const QString &name)
{
    if (const Music *bound = m_store.firstWithHotkey(name))
        m_player.playMusic(bound->id);
}

bool KeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // A key event travels from the window to the focused item and up its
    // parents, passing this filter at each; it is acted on once, at the
    // window, before any item sees it.
    if (event->type() != QEvent::KeyPress || !qobject_cast<QQuickWindow *>(watched))
        return false;
    return handleKeyDown(*static_cast<QKeyEvent *>(event));
}
