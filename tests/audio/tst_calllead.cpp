// The call side's lead: what it asks the server for, and when it drops
// frames. A steady queue and a burst that drains by itself lose nothing (each
// drop is a click in the call); a backlog that stays is cut back to the lead
// once; a stall is cut at once.
#include "audio/calllead.h"

#include <QTest>

#include <vector>

namespace {

constexpr size_t period = 256;
constexpr int rate = 48000;

// The call side's queue, period by period: the output hands over what it
// mixed (a period each time, or nothing while it stalls, or several when it
// catches up), then the server takes a period in four requests. The reader
// feeds at each: it drops what the lead says, then writes what fits.
struct Queue
{
    CallLead lead{period, rate};
    size_t onServer = 0;
    size_t waiting = 0;
    size_t dropped = 0;

    explicit Queue(size_t start) : onServer(start) {}

    void feed()
    {
        const size_t granted = lead.tlength();
        const size_t drop = lead.toDrop(granted - onServer, waiting);
        dropped += drop;
        waiting -= drop;
        const size_t written = std::min(waiting, granted - onServer);
        onServer += written;
        waiting -= written;
        lead.wrote(written, granted - onServer, waiting);
    }
    void run(const std::vector<size_t> &arrivals)
    {
        for (const size_t frames : arrivals) {
            waiting += frames;
            feed();
            for (int request = 0; request < 4; ++request) {
                onServer -= std::min(onServer, period / 4);
                feed();
            }
        }
    }
};

} // namespace

class TestCallLead : public QObject
{
    Q_OBJECT

private slots:
    void asksForALeadOfAPeriodAndItsJitter_data()
    {
        QTest::addColumn<int>("periodFrames");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("lead");
        QTest::newRow("5.33 ms at 48 kHz: half a period of jitter") << 256 << 48000 << 384;
        QTest::newRow("a short period: at least 2 ms of jitter") << 64 << 48000 << 64 + 96;
        QTest::newRow("44.1 kHz") << 512 << 44100 << 768;
    }
    void asksForALeadOfAPeriodAndItsJitter()
    {
        QFETCH(int, periodFrames);
        QFETCH(int, rate);
        QFETCH(int, lead);
        const CallLead callLead(size_t(periodFrames), rate);
        QCOMPARE(callLead.lead(), size_t(lead));
        // Never refused a period on top of the lead and the next one.
        QCOMPARE(callLead.tlength(), size_t(lead + 2 * periodFrames));
    }

    void dropsOnlyABacklogThatStays_data()
    {
        QTest::addColumn<std::vector<size_t>>("arrivals");
        QTest::addColumn<size_t>("dropped");

        // A fifth of a second at 48 kHz is about 38 periods.
        auto periods = [](int count, size_t frames = period) {
            return std::vector<size_t>(size_t(count), frames);
        };
        auto join = [](std::initializer_list<std::vector<size_t>> parts) {
            std::vector<size_t> all;
            for (const auto &part : parts)
                all.insert(all.end(), part.begin(), part.end());
            return all;
        };
        QTest::newRow("steady") << periods(200) << size_t(0);
        QTest::newRow("late, then caught up")
            << join({periods(40), {0, 0, 3 * period}, periods(120)}) << size_t(0);
        QTest::newRow("early, then nothing")
            << join({periods(40), {3 * period, 0, 0}, periods(120)}) << size_t(0);
        // One period more than the lead from then on: cut back once.
        QTest::newRow("a backlog that stays")
            << join({periods(40), {2 * period}, periods(120)}) << period;
        // Six periods at once after the queue ran dry: all but a period on
        // the lead go at once.
        QTest::newRow("a stall")
            << join({periods(40), periods(6, 0), {6 * period}, periods(120)})
            << 6 * period - (384 + period);
    }
    void dropsOnlyABacklogThatStays()
    {
        QFETCH(std::vector<size_t>, arrivals);
        QFETCH(size_t, dropped);
        Queue queue(CallLead(period, rate).lead());
        queue.run(arrivals);
        QCOMPARE(queue.dropped, dropped);
    }
};

QTEST_GUILESS_MAIN(TestCallLead)
#include "tst_calllead.moc"
