#pragma once

#include "board/globalhotkeys.h"

#include <QHash>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <memory>

// Global hotkeys on X11: key grabs on the root window through a connection
// of our own, so that the combinations reach the board whichever window has
// the focus, and that window never sees them. Each combination is grabbed
// with and without Num Lock and Caps Lock; one another client holds is
// reported and left alone while the rest work.
class X11HotkeyGrabber : public GlobalShortcutBackend
{
    Q_OBJECT

public:
    // nullptr when the display (empty: $DISPLAY) cannot be reached.
    [[nodiscard]] static std::unique_ptr<X11HotkeyGrabber>
    connectToDisplay(const QByteArray &display = {});
    ~X11HotkeyGrabber() override;

    void bind(HotkeyModifiers::Combination modifiers, const QSet<QString> &keyNames) override;
    void releaseAll() override;

    // The X modifier mask of a combination.
    static quint16 modifierMask(HotkeyModifiers::Combination modifiers);

private:
    struct Disconnect
    {
        void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
    };

    X11HotkeyGrabber(xcb_connection_t *connection, xcb_window_t root);
    [[nodiscard]] bool grab(xcb_keycode_t keycode);
    void ungrab(xcb_keycode_t keycode);
    void readEvents();
    bool connectionLost();

    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    xcb_window_t m_root;
    std::unique_ptr<QSocketNotifier> m_notifier;
    quint16 m_mask = 0;
    HotkeyModifiers::Combination m_modifiers = HotkeyModifiers::Combination::CtrlAlt;
    // Key names we hold, by their keycodes.
    QHash<QString, xcb_keycode_t> m_grabbed;
    // Key names another client holds.
    QSet<QString> m_refused;
};
