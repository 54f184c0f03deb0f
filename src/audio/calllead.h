#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>

// How far the call side's stream runs behind the mix. The output hands the
// call side a period at a time and the audio server takes from it in its own
// rhythm; the lead between the two must cover a period and the jitter of
// both, or the call hears a dropout at each miss. The lead is all the delay
// the call side adds, so it is kept no larger: when the queue stays above it
// for a while (the output stalled, then caught up), the excess is dropped
// once from what arrives next. A burst that drains by itself costs nothing.
class CallLead
{
public:
    CallLead(size_t periodFrames, int rate)
        : m_period(std::max<size_t>(periodFrames, 1)),
          m_lead(m_period + std::max(m_period / 2, size_t(rate) * 2 / 1000)),
          m_window(size_t(rate) / 5), m_granted(tlength())
    {
    }

    size_t period() const { return m_period; }
    // Frames queued before the stream starts, and kept.
    size_t lead() const { return m_lead; }
    // What to ask the server to hold: the lead with a fresh period on top,
    // and room for one more so a write is never refused.
    size_t tlength() const { return m_lead + 2 * m_period; }
    // What the server agreed to hold (it may choose less).
    void setGranted(size_t frames) { m_granted = std::max<size_t>(frames, 1); }

    // Before writing: how many of the waiting frames to drop. writable is
    // what the server takes now; waiting, what the mix has handed over.
    [[nodiscard]] size_t toDrop(size_t writable, size_t waiting)
    {
        const size_t level = queued(writable) + waiting;
        if (level > m_lead + stallPeriods * m_period) {
            // A stall: everything beyond a fresh period on the lead goes now.
            m_debt = 0;
            return std::min(waiting, level - (m_lead + m_period));
        }
        const size_t paid = std::min(m_debt, waiting);
        m_debt -= paid;
        return paid;
    }

    // After writing: frames written, and the queue's level then.
    void wrote(size_t frames, size_t writable, size_t waiting)
    {
        m_lowest = std::min(m_lowest, queued(writable) + waiting);
        m_seen += frames;
        if (m_seen < m_window)
            return;
        if (m_lowest > m_lead + m_period / 2)
            m_debt = m_lowest - m_lead;
        m_seen = 0;
        m_lowest = std::numeric_limits<size_t>::max();
    }

private:
    static constexpr size_t stallPeriods = 4;

    size_t queued(size_t writable) const { return m_granted - std::min(writable, m_granted); }

    size_t m_period;
    size_t m_lead;
    size_t m_window; // frames between looks at the lowest level
    size_t m_granted;
    size_t m_debt = 0;
    size_t m_seen = 0;
    size_t m_lowest = std::numeric_limits<size_t>::max();
};
