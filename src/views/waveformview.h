#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class MusicDraft;

// The sound's waveform in the editor, painted from the peaks its draft holds:
// one line from the lowest to the highest sample per pixel column, the part
// outside the start and end dimmed. A painted item, so it draws under the
// software scene graph as well.
class WaveformView : public QQuickPaintedItem
{
    Q_OBJECT
    Q_MOC_INCLUDE("views/musicdraft.h")
    QML_ELEMENT

    Q_PROPERTY(MusicDraft *draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor dimColor READ dimColor WRITE setDimColor NOTIFY colorsChanged)

public:
    explicit WaveformView(QQuickItem *parent = nullptr);

    MusicDraft *draft() const { return m_draft; }
    void setDraft(MusicDraft *draft);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor dimColor() const { return m_dimColor; }
    void setDimColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void draftChanged();
    void colorsChanged();

private:
    QPointer<MusicDraft> m_draft;
    QColor m_color{0x3a, 0x6e, 0xa5};
    QColor m_dimColor{0xb0, 0xb0, 0xb0};
};
