#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class BoardPlayer;
class KeyMonitor;
class BoardState;
class Store;

// The modifiers held together with a sound's hotkey for it to play from any
// application.
class HotkeyModifiers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Only the enum is used")

public:
    enum class Combination { CtrlAlt, CtrlShift, AltShift, Super };
    Q_ENUM(Combination)

    // "Ctrl+Alt", ... as the settings show them and messages name them.
    static QString label(Combination combination);
    // Every combination, in the order the settings offer them.
    static QList<Combination> all();
};

// A way of receiving key combinations while another application has the
// focus: X11 key grabs, or the desktop's global shortcuts portal.
class GlobalShortcutBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Makes exactly these key names (with the modifiers) the bound set;
    // only what differs from the current set is bound or released.
    virtual void bind(HotkeyModifiers::Combination modifiers, const QSet<QString> &keyNames) = 0;
    virtual void releaseAll() = 0;

signals:
    // A bound combination was pressed: the key's name from the key table.
    void activated(const QString &keyName);
    // The combinations ("Ctrl+Alt+Z") another program holds, after each bind.
    void refusedChanged(const QStringList &combinations);
    // The backend cannot work (no portal, bus gone, session refused): why.
    void failed(const QString &reason);
};

// Global hotkeys: with the switch on, the modifiers plus a sound's hotkey
// play that sound from any application, by the same first-match rule as a
// key in the window; Space with the modifiers stops, P pauses and resumes
// (a sound whose hotkey is P plays from the window's key only). The bound set follows
// the library as hotkeys are added, changed and deleted.
class GlobalHotkeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Global hotkeys are owned by the application")

    // False when this desktop offers no way to bind them.
    Q_PROPERTY(bool available READ isAvailable NOTIFY statusChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)
    // Why they cannot work, or what went wrong; empty when all is well.
    Q_PROPERTY(QString problem READ problem NOTIFY statusChanged)
    // One line per combination another program holds.
    Q_PROPERTY(QStringList conflicts READ conflicts NOTIFY statusChanged)

public:
    // backend: nullptr when the desktop offers none; the object takes it.
    GlobalHotkeys(Store &store, const BoardState &state, KeyMonitor &keyMonitor, BoardPlayer &player,
                  std::unique_ptr<GlobalShortcutBackend> backend, QObject *parent = nullptr);
    ~GlobalHotkeys() override;

    // X11 grabs under xcb, the portal under Wayland, else none.
    static std::unique_ptr<GlobalShortcutBackend> backendForPlatform(const QString &platform);

    void setEnabled(bool on);
    void setModifiers(HotkeyModifiers::Combination modifiers);

    bool isAvailable() const { return m_backend != nullptr; }
    bool isEnabled() const { return m_enabled; }
    HotkeyModifiers::Combination modifiers() const { return m_modifiers; }
    QString problem() const { return m_problem; }
    QStringList conflicts() const { return m_conflicts; }
    // The key names bound now: every hotkey in the library, Space and P.
    QSet<QString> boundKeys() const { return m_bound; }

    // The key that, with the modifiers, pauses and resumes everything.
    static QString pauseKey() { return QStringLiteral("P"); }

    // Acts on a combination, as the window does on the bare key.
    void activate(const QString &keyName);

signals:
    void enabledChanged();
    void statusChanged();

private:
    void rebind();

    Store &m_store;
    const BoardState &m_state;
    KeyMonitor &m_keyMonitor;
    BoardPlayer &m_player;
    std::unique_ptr<GlobalShortcutBackend> m_backend;
    bool m_enabled = false;
    HotkeyModifiers::Combination m_modifiers = HotkeyModifiers::Combination::CtrlAlt;
    QSet<QString> m_bound;
    QString m_problem;
    QStringList m_conflicts;
};
