#include "board/keymonitor.h"

#include "board/boardplayer.h"
#include "board/boardstate.h"
#include "board/keycodes.h"
#include "library/store.h"

#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

KeyMonitor::KeyMonitor(Store &store, const BoardState &state, BoardPlayer &player, QObject *parent)
    : QObject(parent), m_store(store), m_state(state), m_player(player)
{
}

void KeyMonitor::installKeyMonitor()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

std::optional<QString> KeyMonitor::keyName(const QKeyEvent &event)
{
    const std::optional<int> code = keycodes::codeOfEvent(event, QGuiApplication::platformName());
    return code ? keycodes::nameOfCode(*code) : std::nullopt;
}

bool KeyMonitor::takesTyping(QObject *focusObject)
{
    if (!focusObject)
        return false;
    // The question Qt's input methods ask: a read-only field answers no.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focusObject, &query);
    return query.value(Qt::ImEnabled).toBool();
}

bool KeyMonitor::takesSpace(QObject *focusObject)
{
    if (!focusObject)
        return false;
    // Qt's own buttons, switches, menu entries and lists press or open with
    // Space, as everywhere on the desktop, once Tab has brought the keyboard
    // to them.
    return focusObject->property(takesSpaceProperty).toBool()
           || focusObject->inherits("QQuickAbstractButton")
           || focusObject->inherits("QQuickComboBox");
}

bool KeyMonitor::handleKeyDown(const QKeyEvent &event, QObject *focusObject)
{
    if (m_state.isEditMode() || takesTyping(focusObject))
        return false;
    // A key without a name plays nothing, whatever the library holds: it
    // moves or uses the keyboard focus instead.
    const std::optional<QString> name = keyName(event);
    if (!name)
        return false;
    if (*name == QLatin1String("Space")) {
        if (takesSpace(focusObject))
            return false;
        m_player.stop();
    } else if (event.modifiers() & Qt::ShiftModifier) {
        playHotkey(*name, AudioOutput::Start::OnTop);
    } else {
        playHotkey(*name);
    }
    // Outside edit mode every key of the table belongs to the board, matched
    // or not.
    return true;
}

void KeyMonitor::playHotkey(const QString &name, AudioOutput::Start how)
{
    // Only the table's names are keys: a stored hotkey holding any other text
    // (an old version's placeholder, a hand-edited library) is never pressed.
    if (!keycodes::isKeyName(name))
        return;
    const Music *bound = m_store.firstWithHotkey(name);
    if (!bound)
        return;
    m_player.playRecord(*bound, how);
}

bool KeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // A key event travels from the window to the focused item and up its
    // parents, passing this filter at each; it is acted on once, at the
    // window, before any item sees it.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *window = qobject_cast<QQuickWindow *>(watched);
    if (!window)
        return false;
    return handleKeyDown(*static_cast<QKeyEvent *>(event), window->focusObject());
}
