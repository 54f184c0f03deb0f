#pragma once

#include "app/appearance.h"
#include "app/appearanceportal.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QtQml/qqmlregistration.h>

// The colours everything but the tiles is drawn in. It sets the
// application's palette, so Qt's own controls and QML's SystemPalette follow,
// and hands QML the few colours a palette has no role for (the focus ring,
// separators). Tiles keep the colours of their records in either look.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The theme is owned by the application")

    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
    Q_PROPERTY(QColor window READ window NOTIFY changed)
    Q_PROPERTY(QColor windowText READ windowText NOTIFY changed)
    Q_PROPERTY(QColor base READ base NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(QColor highlight READ highlight NOTIFY changed)
    Q_PROPERTY(QColor highlightedText READ highlightedText NOTIFY changed)
    Q_PROPERTY(QColor mid READ mid NOTIFY changed)
    Q_PROPERTY(QColor placeholderText READ placeholderText NOTIFY changed)
    // The rest of the palette, for the windows' own palettes, which Qt's
    // controls are drawn in.
    Q_PROPERTY(QColor alternateBase READ alternateBase NOTIFY changed)
    Q_PROPERTY(QColor button READ button NOTIFY changed)
    Q_PROPERTY(QColor brightText READ brightText NOTIFY changed)
    Q_PROPERTY(QColor light READ light NOTIFY changed)
    Q_PROPERTY(QColor midlight READ midlight NOTIFY changed)
    Q_PROPERTY(QColor dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY changed)
    Q_PROPERTY(QColor toolTipBase READ toolTipBase NOTIFY changed)
    Q_PROPERTY(QColor toolTipText READ toolTipText NOTIFY changed)
    Q_PROPERTY(QColor link READ link NOTIFY changed)
    Q_PROPERTY(QColor linkVisited READ linkVisited NOTIFY changed)
    Q_PROPERTY(QColor disabledText READ disabledText NOTIFY changed)
    Q_PROPERTY(QColor disabledButtonText READ disabledButtonText NOTIFY changed)
    Q_PROPERTY(QColor disabledWindowText READ disabledWindowText NOTIFY changed)
    // The ring around whatever the keyboard is on: stands out from the
    // window in both looks.
    Q_PROPERTY(QColor focusRing READ focusRing NOTIFY changed)
    // Hairlines between areas (under the toolbar, beside the sidebar).
    Q_PROPERTY(QColor separator READ separator NOTIFY changed)

public:
    // systemPalette: the platform's own palette, used as it is where it
    // already has the wanted lightness.
    Theme(AppearancePortal &portal, const QPalette &systemPalette, QObject *parent = nullptr);

    void setChoice(Appearance::Choice choice);
    Appearance::Choice choice() const { return m_choice; }

    bool isDark() const { return m_dark; }
    const QPalette &palette() const { return m_palette; }
    QColor window() const { return m_palette.color(QPalette::Window); }
    QColor windowText() const { return m_palette.color(QPalette::WindowText); }
    QColor base() const { return m_palette.color(QPalette::Base); }
    QColor text() const { return m_palette.color(QPalette::Text); }
    QColor buttonText() const { return m_palette.color(QPalette::ButtonText); }
    QColor highlight() const { return m_palette.color(QPalette::Highlight); }
    QColor highlightedText() const { return m_palette.color(QPalette::HighlightedText); }
    QColor mid() const { return m_palette.color(QPalette::Mid); }
    QColor placeholderText() const { return m_palette.color(QPalette::PlaceholderText); }
    QColor alternateBase() const { return m_palette.color(QPalette::AlternateBase); }
    QColor button() const { return m_palette.color(QPalette::Button); }
    QColor brightText() const { return m_palette.color(QPalette::BrightText); }
    QColor light() const { return m_palette.color(QPalette::Light); }
    QColor midlight() const { return m_palette.color(QPalette::Midlight); }
    QColor dark() const { return m_palette.color(QPalette::Dark); }
    QColor shadow() const { return m_palette.color(QPalette::Shadow); }
    QColor toolTipBase() const { return m_palette.color(QPalette::ToolTipBase); }
    QColor toolTipText() const { return m_palette.color(QPalette::ToolTipText); }
    QColor link() const { return m_palette.color(QPalette::Link); }
    QColor linkVisited() const { return m_palette.color(QPalette::LinkVisited); }
    QColor disabledText() const { return m_palette.color(QPalette::Disabled, QPalette::Text); }
    QColor disabledButtonText() const
    {
        return m_palette.color(QPalette::Disabled, QPalette::ButtonText);
    }
    QColor disabledWindowText() const
    {
        return m_palette.color(QPalette::Disabled, QPalette::WindowText);
    }
    QColor focusRing() const;
    QColor separator() const;

    // Whether a palette reads as dark: light text on a darker window.
    [[nodiscard]] static bool isDarkPalette(const QPalette &palette);
    [[nodiscard]] static QPalette lightPalette();
    [[nodiscard]] static QPalette darkPalette();

signals:
    void changed();

private:
    void update();

    AppearancePortal &m_portal;
    QPalette m_systemPalette;
    Appearance::Choice m_choice = Appearance::Choice::FollowSystem;
    bool m_dark = false;
    QPalette m_palette;
};
