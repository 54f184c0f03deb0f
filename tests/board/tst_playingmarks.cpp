#include "board/playingmarks.h"

#include <QSignalSpy>
#include <QTest>

// The stop button's state and the rows to redraw: each change names exactly
// the records that gained or lost the mark, and anyChanged comes only when
// something starts or stops being marked.
class TestPlayingMarks : public QObject
{
    Q_OBJECT

private slots:
    void changesNameExactlyTheRecordsThatMoved()
    {
        PlayingMarks marks;
        QSignalSpy changed(&marks, &PlayingMarks::changed);
        QSignalSpy any(&marks, &PlayingMarks::anyChanged);
        QVERIFY(!marks.any());

        QCOMPARE(marks.set({"A"}), QSet<QString>{});
        QVERIFY(marks.any());
        QCOMPARE(changed.takeFirst().at(0).value<QSet<QString>>(), QSet<QString>{"A"});
        // Replaced: A loses its mark, C gains one; still something marked.
        QCOMPARE(marks.set({"C"}), QSet<QString>{"A"});
        QCOMPARE(changed.takeFirst().at(0).value<QSet<QString>>(), (QSet<QString>{"A", "C"}));
        QCOMPARE(marks.set({"B", "C"}), QSet<QString>{});
        QCOMPARE(any.size(), 1);

        QCOMPARE(marks.set({"B", "C"}), QSet<QString>{}); // no change, no signal
        QCOMPARE(changed.size(), 1);
        QCOMPARE(marks.set({}), (QSet<QString>{"B", "C"}));
        QVERIFY(!marks.any());
        QCOMPARE(any.size(), 2);
        QVERIFY(!marks.contains("B"));
    }
};

QTEST_GUILESS_MAIN(TestPlayingMarks)
#include "tst_playingmarks.moc"
