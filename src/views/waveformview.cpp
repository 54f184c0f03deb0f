/*
 * Paints the draft's peaks and schedules a repaint whenever the draft, its waveform, its options
 * or a colour changes. The setters only store, notify and call update(); painting reads the draft
 * afresh each time. The draft is not owned, and once it is destroyed the pointer reads null and
 * nothing is drawn.
 */
#include "views/waveformview.h"

#include "board/waveforms.h"
#include "library/store.h"
#include "views/musicdraft.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

WaveformView::WaveformView(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void WaveformView::setDraft(MusicDraft *draft)
{
    if (m_draft == draft)
        return;
    // Otherwise the former draft would go on triggering repaints here.
    if (m_draft)
        disconnect(m_draft, nullptr, this, nullptr);
    m_draft = draft;
    if (m_draft) {
        connect(m_draft, &MusicDraft::waveformChanged, this, [this] { update(); });
        connect(m_draft, &MusicDraft::optionsChanged, this, [this] { update(); });
    }
    emit draftChanged();
    update();
}

void WaveformView::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorsChanged();
    update();
}

void WaveformView::setDimColor(const QColor &color)
{
    if (m_dimColor == color)
        return;
    m_dimColor = color;
    emit colorsChanged();
    update();
}

void WaveformView::paint(QPainter *painter)
{
    const Waveform *waveform = m_draft ? m_draft->waveform() : nullptr;
    const int columns = int(std::floor(width()));
    // The shorter list sets the count, so one index is valid in both.
    const qsizetype buckets = waveform ? std::min(waveform->mins.size(), waveform->maxs.size()) : 0;
    if (buckets == 0 || columns <= 0 || height() <= 0)
        return;
    const double middle = height() / 2.0;
    // Leaves a pixel free above and below: height 42 gives a scale of 20 around 21.
    const double scale = (height() - 2.0) / 2.0;
    // Start rounds down and end rounds up, so partly covered columns count as inside.
    const int startColumn = int(m_draft->startFraction() * columns);
    const int endColumn = int(std::ceil(m_draft->endFraction() * columns));
    for (int column = 0; column < columns; ++column) {
        // The buckets this column covers; at least one, so a short sound
        // still fills the width.
        const qsizetype first = qsizetype(double(column) / columns * double(buckets));
        // With 4 columns, 1000 buckets put 250 to 499 in column 1, while 2 buckets are each drawn
        // twice.
        const qsizetype last =
            std::max(first + 1, qsizetype(double(column + 1) / columns * double(buckets)));
        // Starting at zero makes each line touch the middle.
        float low = 0.0f;
        float high = 0.0f;
        for (qsizetype b = first; b < std::min(last, buckets); ++b) {
            low = std::min(low, waveform->mins[b]);
            high = std::max(high, waveform->maxs[b]);
        }
        low = std::clamp(low, -1.0f, 1.0f);
        high = std::clamp(high, -1.0f, 1.0f);
        const bool inside = column >= startColumn && column < endColumn;
        painter->setPen(inside ? m_color : m_dimColor);
        const double top = middle - double(high) * scale;
        const double bottom = middle - double(low) * scale;
        // Half a pixel centres the line in its column; silence still gets a line one pixel long.
        painter->drawLine(QPointF(column + 0.5, top), QPointF(column + 0.5, std::max(bottom, top + 1.0)));
    }
}
