/*
 * Keeps the backend's bound combinations equal to the hotkeys in the library plus Space and P, and
 * turns each press reported back into a stop, a pause or a sound. Changes of the store, of the
 * switch and of the modifiers lead to rebind(), which works out the wanted key names and compares
 * them with m_bound before it asks the backend for anything. Presses return through the activated
 * signal to activate(), while refusals and failures return as signals that end in statusChanged.
 */
#include "board/globalhotkeys.h"

#include "board/boardplayer.h"
#include "board/boardstate.h"
#include "board/keycodes.h"
#include "board/keymonitor.h"
#include "board/portalshortcuts.h"
#include "board/x11hotkeys.h"
#include "library/store.h"

QString HotkeyModifiers::label(Combination combination)
{
    switch (combination) {
    case Combination::CtrlAlt:
        return QStringLiteral("Ctrl+Alt");
    case Combination::CtrlShift:
        return QStringLiteral("Ctrl+Shift");
    case Combination::AltShift:
        return QStringLiteral("Alt+Shift");
    case Combination::Super:
        return QStringLiteral("Super");
    }
    return {};
}

QList<HotkeyModifiers::Combination> HotkeyModifiers::all()
{
    return {Combination::CtrlAlt, Combination::CtrlShift, Combination::AltShift,
            Combination::Super};
}

GlobalHotkeys::GlobalHotkeys(Store &store, const BoardState &state, KeyMonitor &keyMonitor,
                             BoardPlayer &player, std::unique_ptr<GlobalShortcutBackend> backend,
                             QObject *parent)
    : QObject(parent), m_store(store), m_state(state), m_keyMonitor(keyMonitor), m_player(player),
      m_backend(std::move(backend))
{
    // Without a backend nothing is connected and this text stays: rebind() returns at once, though
    // the switch and the modifiers can still be set.
    if (!m_backend) {
        m_problem = tr("此桌面不提供全局快捷键；可在桌面的快捷键设置中绑定命令 "
                       "vornelle play <音效>");
        return;
    }
    connect(m_backend.get(), &GlobalShortcutBackend::activated, this, &GlobalHotkeys::activate);
    connect(m_backend.get(), &GlobalShortcutBackend::refusedChanged, this,
            [this](const QStringList &combinations) {
                QStringList lines;
                for (const QString &combination : combinations)
                    lines.append(tr("%1 已被其他程序占用").arg(combination));
                if (lines == m_conflicts)
                    return;
                m_conflicts = lines;
                emit statusChanged();
            });
    connect(m_backend.get(), &GlobalShortcutBackend::failed, this, [this](const QString &reason) {
        m_problem = reason;
        emit statusChanged();
    });

    // Any change that can add, change or remove a hotkey; rebinding compares
    // sets, so a change that leaves them alone costs no request.
    connect(&m_store, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                // An empty role list is Qt's way of saying that every role may have changed.
                if (roles.isEmpty() || roles.contains(Store::HotkeyRole))
                    rebind();
            });
    connect(&m_store, &QAbstractItemModel::rowsInserted, this, &GlobalHotkeys::rebind);
    connect(&m_store, &QAbstractItemModel::rowsRemoved, this, &GlobalHotkeys::rebind);
    connect(&m_store, &QAbstractItemModel::modelReset, this, &GlobalHotkeys::rebind);
}

GlobalHotkeys::~GlobalHotkeys()
{
    if (m_backend)
        m_backend->releaseAll();
}

std::unique_ptr<GlobalShortcutBackend> GlobalHotkeys::backendForPlatform(const QString &platform)
{
    if (platform == QLatin1String("xcb"))
        return X11HotkeyGrabber::connectToDisplay();
    if (platform.startsWith(QLatin1String("wayland")))
        return std::make_unique<PortalShortcuts>();
    return nullptr;
}

void GlobalHotkeys::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    // Set before rebind(), which reads it: switched off, the wanted set is empty and everything is
    // released.
    m_enabled = on;
    rebind();
    emit enabledChanged();
}

void GlobalHotkeys::setModifiers(HotkeyModifiers::Combination modifiers)
{
    if (modifiers == m_modifiers)
        return;
    m_modifiers = modifiers;
    if (m_backend && m_enabled) {
        // Every combination changes: release all, then bind the new ones.
        m_backend->releaseAll();
        // m_bound holds bare key names, so the same keys under new modifiers would compare equal
        // and rebind() would return early. Emptying it makes sure bind() is reached.
        m_bound.clear();
        rebind();
    }
}

void GlobalHotkeys::rebind()
{
    if (!m_backend)
        return;
    QSet<QString> keys;
    if (m_enabled) {
        for (const Music &music : m_store.musics()) {
            // The set folds duplicates: two sounds on "A" need one binding.
            if (keycodes::isKeyName(music.hotkey))
                keys.insert(music.hotkey);
        }
        // With these two the set is never empty while the switch is on, so an empty set below
        // means it is off.
        keys.insert(QStringLiteral("Space"));
        keys.insert(pauseKey());
    }
    if (keys == m_bound && !m_bound.isEmpty())
        return;
    m_bound = keys;
    if (keys.isEmpty()) {
        m_backend->releaseAll();
        // Nothing is asked for any more, so no conflict can remain; m_problem is left as it is.
        if (!m_conflicts.isEmpty()) {
            m_conflicts.clear();
            emit statusChanged();
        }
        return;
    }
    m_backend->bind(m_modifiers, keys);
}

void GlobalHotkeys::activate(const QString &keyName)
{
    // Edit mode does not release the combinations, it only makes their presses do nothing.
    if (!m_enabled || m_state.isEditMode())
        return;
    if (keyName == QLatin1String("Space"))
        m_player.stop();
    else if (keyName == pauseKey())
        m_player.togglePause();
    else
        m_keyMonitor.playHotkey(keyName);
}
