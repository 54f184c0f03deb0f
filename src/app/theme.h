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

    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
    Q_PROPERTY(QColor window READ window NOTIFY changed)
    Q_PROPERTY(QColor windowText READ windowText NOTIFY changed)
    Q_PROPERTY(QColor base READ base NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(QColor highlight READ highlight NOTIFY changed)
    Q_PROPERTY(QColor highlightedText READ highlightedText NOTIFY changed)
    Q_PROPERTY(QColor mid READ mid NOTIFY changed)
    Q_PROPERTY(QColor placeholderText READ placeholderText NOTIFY changed)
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
