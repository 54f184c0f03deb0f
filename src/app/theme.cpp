/*
 * Works out whether the look is dark from the user's choice, the portal's preference and the
 * system palette, then applies a matching palette to the application. Every change of input goes
 * through update(), which stores the look and palette together and emits changed() only when one
 * of them differs. The colours outside QPalette are computed on request from that stored state.
 */
#include "app/theme.h"

#include <QGuiApplication>

namespace {

// One colour for every group of a role, then the disabled group's own.
void fill(QPalette &palette, QPalette::ColorRole role, const QColor &color,
          const QColor &disabled = QColor())
{
    // All covers the disabled group too, so the disabled colour has to be set second. Light
    // WindowText, for example, ends as #1C1C1E when active or inactive and #8A8A8A when disabled.
    palette.setColor(QPalette::All, role, color);
    palette.setColor(QPalette::Disabled, role, disabled.isValid() ? disabled : color);
}

} // namespace

Theme::Theme(AppearancePortal &portal, const QPalette &systemPalette, QObject *parent)
    : QObject(parent), m_portal(portal), m_systemPalette(systemPalette)
{
    connect(&m_portal, &AppearancePortal::preferenceChanged, this, &Theme::update);
    // This first update runs before anyone can connect to changed(), so a new user of the theme
    // must read its state once.
    update();
}

void Theme::setChoice(Appearance::Choice choice)
{
    if (choice == m_choice)
        return;
    m_choice = choice;
    update();
}

bool Theme::isDarkPalette(const QPalette &palette)
{
    // Judged by contrast, not by a fixed threshold: the light palette's window (about 0.94) is
    // lighter than its text (about 0.11), so it is not dark. Equal values count as light.
    return palette.color(QPalette::Window).lightnessF()
           < palette.color(QPalette::WindowText).lightnessF();
}

QPalette Theme::lightPalette()
{
    QPalette palette;
    fill(palette, QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    fill(palette, QPalette::WindowText, QColor(0x1C, 0x1C, 0x1E), QColor(0x8A, 0x8A, 0x8A));
    // A disabled field takes the Window colour and so blends into its surroundings; darkPalette()
    // does the same.
    fill(palette, QPalette::Base, Qt::white, QColor(0xEF, 0xEF, 0xEF));
    fill(palette, QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
    fill(palette, QPalette::Text, QColor(0x1C, 0x1C, 0x1E), QColor(0x8A, 0x8A, 0x8A));
    fill(palette, QPalette::Button, QColor(0xEF, 0xEF, 0xEF));
    fill(palette, QPalette::ButtonText, QColor(0x1C, 0x1C, 0x1E), QColor(0x8A, 0x8A, 0x8A));
    fill(palette, QPalette::BrightText, Qt::white);
    fill(palette, QPalette::Highlight, QColor(0x1C, 0x6F, 0xD0), QColor(0x91, 0x91, 0x91));
    fill(palette, QPalette::HighlightedText, Qt::white);
    fill(palette, QPalette::PlaceholderText, QColor(0x70, 0x70, 0x74));
    fill(palette, QPalette::Light, Qt::white);
    fill(palette, QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3));
    fill(palette, QPalette::Mid, QColor(0xB8, 0xB8, 0xB8));
    fill(palette, QPalette::Dark, QColor(0x9F, 0x9F, 0x9F));
    fill(palette, QPalette::Shadow, QColor(0x76, 0x76, 0x76));
    fill(palette, QPalette::ToolTipBase, Qt::white);
    fill(palette, QPalette::ToolTipText, QColor(0x1C, 0x1C, 0x1E));
    fill(palette, QPalette::Link, QColor(0x1A, 0x5F, 0xB4));
    fill(palette, QPalette::LinkVisited, QColor(0x61, 0x35, 0x83));
    return palette;
}

QPalette Theme::darkPalette()
{
    QPalette palette;
    fill(palette, QPalette::Window, QColor(0x2A, 0x2A, 0x2C));
    fill(palette, QPalette::WindowText, QColor(0xEE, 0xEE, 0xF0), QColor(0x80, 0x80, 0x84));
    fill(palette, QPalette::Base, QColor(0x1E, 0x1E, 0x20), QColor(0x2A, 0x2A, 0x2C));
    fill(palette, QPalette::AlternateBase, QColor(0x26, 0x26, 0x28));
    fill(palette, QPalette::Text, QColor(0xEE, 0xEE, 0xF0), QColor(0x80, 0x80, 0x84));
    fill(palette, QPalette::Button, QColor(0x3A, 0x3A, 0x3D));
    fill(palette, QPalette::ButtonText, QColor(0xEE, 0xEE, 0xF0), QColor(0x80, 0x80, 0x84));
    fill(palette, QPalette::BrightText, Qt::white);
    fill(palette, QPalette::Highlight, QColor(0x35, 0x84, 0xE4), QColor(0x55, 0x55, 0x58));
    fill(palette, QPalette::HighlightedText, Qt::white);
    fill(palette, QPalette::PlaceholderText, QColor(0x9A, 0x9A, 0x9E));
    fill(palette, QPalette::Light, QColor(0x4A, 0x4A, 0x4E));
    fill(palette, QPalette::Midlight, QColor(0x40, 0x40, 0x43));
    // Unlike in lightPalette(), Mid is brighter here than Light and Midlight, so don't rely on
    // these roles running from light to dark.
    fill(palette, QPalette::Mid, QColor(0x5A, 0x5A, 0x5E));
    fill(palette, QPalette::Dark, QColor(0x1A, 0x1A, 0x1B));
    fill(palette, QPalette::Shadow, QColor(0x0A, 0x0A, 0x0A));
    fill(palette, QPalette::ToolTipBase, QColor(0x3A, 0x3A, 0x3D));
    fill(palette, QPalette::ToolTipText, QColor(0xEE, 0xEE, 0xF0));
    fill(palette, QPalette::Link, QColor(0x78, 0xAE, 0xED));
    fill(palette, QPalette::LinkVisited, QColor(0xC0, 0x97, 0xE0));
    return palette;
}

QColor Theme::focusRing() const
{
    // The accent, lifted a little in the dark look so it keeps its weight
    // against a dark window.
    const QColor accent = highlight();
    // 125 raises the colour's HSV value by a quarter.
    return m_dark ? accent.lighter(125) : accent;
}

QColor Theme::separator() const
{
    // The alpha is out of 255: about 14% white on dark, about 24% black on light.
    return m_dark ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 60);
}

void Theme::update()
{
    // The system palette decides only while following the system with no portal preference; the
    // cases below override it otherwise.
    bool dark = isDarkPalette(m_systemPalette);
    switch (m_choice) {
    case Appearance::Choice::FollowSystem:
        if (m_portal.preference() != AppearancePortal::Preference::None)
            dark = m_portal.preference() == AppearancePortal::Preference::Dark;
        break;
    case Appearance::Choice::Light:
        dark = false;
        break;
    case Appearance::Choice::Dark:
        dark = true;
        break;
    }
    // The platform's palette where it already looks as wanted (it carries
    // the desktop's accent), else the board's own.
    const QPalette palette = isDarkPalette(m_systemPalette) == dark
                                 ? m_systemPalette
                                 : (dark ? darkPalette() : lightPalette());
    // The palette is compared as well, since it can differ while the look stays the same.
    if (dark == m_dark && palette == m_palette)
        return;
    // State and application palette are set before changed() goes out, so its listeners read the
    // new values.
    m_dark = dark;
    m_palette = palette;
    // Setting a palette needs a GUI application; with none, or only a core one, the cast gives
    // null and just the theme's own state changes.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setPalette(m_palette);
    emit changed();
}
