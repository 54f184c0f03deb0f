/*
 * Grabs key combinations on the X root window and reports their presses through activated() by key
 * name. bind() brings the grabs in line with the wanted names, and m_grabbed maps each held name
 * to its keycode so that unchanged keys are left alone. A socket notifier runs readEvents() when
 * the server has sent something. ungrab() rebuilds its requests from m_mask, so the mask may
 * change only after the held keys are released. Once the connection is broken the notifier is off
 * and bind() returns early.
 */
#include "board/x11hotkeys.h"

#include "board/keycodes.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace {

// The lock modifiers a grab must not depend on: Caps Lock, Num Lock.
constexpr std::array<quint16, 4> lockVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                               XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// xcb hands out events and errors in malloc'ed memory, which must go back through free(), not
// delete.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};

} // namespace

std::unique_ptr<X11HotkeyGrabber> X11HotkeyGrabber::connectToDisplay(const QByteArray &display)
{
    xcb_connection_t *connection =
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    // xcb_connect returns an object even when it fails, so the error has to be asked for and the
    // object still disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11HotkeyGrabber>(new X11HotkeyGrabber(connection, screen->root));
}

X11HotkeyGrabber::X11HotkeyGrabber(xcb_connection_t *connection, xcb_window_t root)
    : m_connection(connection), m_root(root),
      m_notifier(std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection),
                                                   QSocketNotifier::Read))
{
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11HotkeyGrabber::readEvents);
}

X11HotkeyGrabber::~X11HotkeyGrabber()
{
    releaseAll();
}

// Mod1 and Mod4 are Alt and Super in the usual X modifier mapping. bind() takes a mask of 0 to
// mean that none has been set yet.
quint16 X11HotkeyGrabber::modifierMask(HotkeyModifiers::Combination modifiers)
{
    using C = HotkeyModifiers::Combination;
    switch (modifiers) {
    case C::CtrlAlt:
        return XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    case C::CtrlShift:
        return XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
    case C::AltShift:
        return XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT;
    case C::Super:
        return XCB_MOD_MASK_4;
    }
    return 0;
}

bool X11HotkeyGrabber::connectionLost()
{
    if (!xcb_connection_has_error(m_connection.get()))
        return false;
    // The socket of a closed connection stays readable, so an enabled notifier would fire without
    // end. The server drops a client's grabs when its connection closes, hence the cleared map.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_grabbed.clear();
        emit failed(tr("与 X 服务器的连接已断开，全局快捷键已停用"));
    }
    return true;
}

// X compares the modifier state exactly, so one key needs four grabs: with neither lock, with Caps
// Lock, with Num Lock and with both. All four requests are sent before the first check, so they
// share one wait for the server.
bool X11HotkeyGrabber::grab(xcb_keycode_t keycode)
{
    xcb_connection_t *c = m_connection.get();
    std::array<xcb_void_cookie_t, lockVariants.size()> cookies{};
    for (size_t i = 0; i < lockVariants.size(); ++i) {
        cookies[i] = xcb_grab_key_checked(c, 0, m_root, quint16(m_mask | lockVariants[i]), keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    bool held = true;
    for (const xcb_void_cookie_t cookie : cookies) {
        // BadAccess: another client holds this combination.
        std::unique_ptr<xcb_generic_error_t, FreeReply> error(xcb_request_check(c, cookie));
        if (error)
            held = false;
    }
    if (!held)
        ungrab(keycode); // the variants we did get would be a half-working key
    return held;
}

// X ignores the release of a combination this client does not hold, so grab() can call this after
// getting only some of the variants.
void X11HotkeyGrabber::ungrab(xcb_keycode_t keycode)
{
    for (const quint16 variant : lockVariants)
        xcb_ungrab_key(m_connection.get(), keycode, m_root, quint16(m_mask | variant));
}

void X11HotkeyGrabber::bind(HotkeyModifiers::Combination modifiers, const QSet<QString> &keyNames)
{
    if (connectionLost())
        return;
    // The old keys are released while m_mask still holds the mask they were grabbed with.
    if (modifiers != m_modifiers || m_mask == 0) {
        releaseAll();
        m_modifiers = modifiers;
        m_mask = modifierMask(modifiers);
    }
    for (auto it = m_grabbed.begin(); it != m_grabbed.end();) {
        if (keyNames.contains(it.key())) {
            ++it;
        } else {
            ungrab(it.value());
            it = m_grabbed.erase(it);
        }
    }
    QSet<QString> refused;
    for (const QString &name : keyNames) {
        // A name refused earlier is not in m_grabbed, so each bind() tries it again.
        if (m_grabbed.contains(name))
            continue;
        const std::optional<quint32> keycode = keycodes::xkbKeycodeOfName(name);
        // Keycodes in the X core protocol have 8 bits. A name without a usable one is skipped and
        // not reported as refused.
        if (!keycode || *keycode > 255)
            continue;
        if (grab(xcb_keycode_t(*keycode)))
            m_grabbed.insert(name, xcb_keycode_t(*keycode));
        else
            refused.insert(name);
    }
    // The ungrab requests may still sit in xcb's output buffer; this sends them.
    xcb_flush(m_connection.get());
    if (connectionLost())
        return;
    m_refused = refused;
    QStringList combinations;
    for (const QString &name : refused)
        combinations.append(HotkeyModifiers::label(m_modifiers) + QLatin1Char('+') + name);
    // A QSet has no fixed order, so sorting keeps the list stable. It is emitted even when empty,
    // which tells listeners that nothing is refused any more.
    combinations.sort();
    emit refusedChanged(combinations);
}

void X11HotkeyGrabber::releaseAll()
{
    if (xcb_connection_has_error(m_connection.get()))
        return;
    for (const xcb_keycode_t keycode : std::as_const(m_grabbed))
        ungrab(keycode);
    m_grabbed.clear();
    m_refused.clear();
    xcb_flush(m_connection.get());
}

void X11HotkeyGrabber::readEvents()
{
    xcb_connection_t *c = m_connection.get();
    // The queue is drained until it is empty, because events xcb has already read do not make the
    // socket readable again.
    std::unique_ptr<xcb_generic_event_t, FreeReply> event(xcb_poll_for_event(c));
    while (event) {
        std::unique_ptr<xcb_generic_event_t, FreeReply> next(xcb_poll_for_event(c));
        // The top bit marks events sent by another client with SendEvent and is not part of the
        // type.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_RELEASE && next && (next->response_type & 0x7f) == XCB_KEY_PRESS) {
            // A held key repeats as release + press at the same moment: one
            // press plays once, as in the window.
            const auto *release = reinterpret_cast<xcb_key_release_event_t *>(event.get());
            const auto *press = reinterpret_cast<xcb_key_press_event_t *>(next.get());
            // Press at 100, release and press both at 600, release at 630: the pair at 600 is
            // dropped, so activated() is emitted once, for the press at 100.
            if (release->detail == press->detail && release->time == press->time) {
                event.reset(xcb_poll_for_event(c));
                continue;
            }
        }
        if (type == XCB_KEY_PRESS) {
            const auto *press = reinterpret_cast<xcb_key_press_event_t *>(event.get());
            const std::optional<int> code = keycodes::codeOfXkbKeycode(press->detail);
            if (const std::optional<QString> name =
                    code ? keycodes::nameOfCode(*code) : std::nullopt)
                emit activated(*name);
        }
        event = std::move(next);
    }
    // Polling returns null for a broken connection as well as for an empty queue, so the two are
    // told apart here.
    connectionLost();
}
