// Which sound a command names: id, then key name, then exact title, the
// first in library order within each rule.
#include "board/soundlookup.h"

#include <QTest>

class TestSoundLookup : public QObject
{
    Q_OBJECT

private:
    // Nine sounds whose ids, titles and hotkeys overlap on purpose, so a query can satisfy more
    // than one rule and the answer shows which was tried first. List order matters, since ties
    // within a rule go to the earlier entry.
    static QList<Music> library()
    {
        auto music = [](const char *id, const char *title, const char *hotkey) {
            Music m;
            m.id = QString::fromUtf8(id);
            m.title = QString::fromUtf8(title);
            m.hotkey = QString::fromUtf8(hotkey);
            return m;
        };
        return {
            music("101", "笑声", "A"),
            music("102", "掌声", "A"),         // second with A: never picked by key
            music("103", "A", ""),             // titled like a key name
            music("104", "Pad 1", "Pad 1"),
            music("105", "101", "B"),          // titled like another's id
            music("106", "门铃", "没有匹配的, 需要增加了"), // an unknown-key hotkey
            music("107", "门铃", "C"),         // second with the same title
            music("108", "a", "Z"),
            music("109", "Space", ""),
        };
    }

private slots:
    void findsBy_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("id"); // empty: no match
        QTest::addColumn<int>("by");
        // Carried as int so that rows without a match can put 0 in the column; that 0 is not
        // compared.
        const int id = int(soundlookup::MatchedBy::Id);
        const int key = int(soundlookup::MatchedBy::Hotkey);
        const int title = int(soundlookup::MatchedBy::Title);

        QTest::newRow("id") << "102" << "102" << id;
        QTest::newRow("id wins over a title") << "101" << "101" << id;
        // "A" is the hotkey of 101 and 102 and the title of 103: the key rule goes before titles,
        // and 101 stands before 102.
        QTest::newRow("key: first in library order") << "A" << "101" << key;
        QTest::newRow("keypad key") << "Pad 1" << "104" << key;
        // Sound 109 has this title but no hotkey, and no other sound has Space as its key, so the
        // search goes on to titles.
        QTest::newRow("key name with no sound falls to title") << "Space" << "109" << title;
        QTest::newRow("key names are exact: lower case is a title") << "a" << "108" << title;
        QTest::newRow("title: first in library order") << "门铃" << "106" << title;
        QTest::newRow("a hotkey outside the key table is not a key")
            << "没有匹配的, 需要增加了" << "" << 0;
        QTest::newRow("title is exact") << "门" << "" << 0;
        QTest::newRow("surrounding space is not trimmed") << " 102" << "" << 0;
        QTest::newRow("empty") << "" << "" << 0;
        QTest::newRow("SQL-looking text is only text") << "' or 1=1 --" << "" << 0;
        QTest::newRow("path-looking text is only text") << "/etc/passwd" << "" << 0;
    }
    void findsBy()
    {
        QFETCH(QString, what);
        QFETCH(QString, id);
        QFETCH(int, by);
        const std::optional<soundlookup::Match> match = soundlookup::find(library(), what);
        // An empty expected id demands no match at all; the rule is compared just where there is a
        // match to look into.
        QCOMPARE(match.has_value(), !id.isEmpty());
        if (match) {
            QCOMPARE(match->music.id, id);
            QCOMPARE(int(match->by), by);
        }
    }
};

QTEST_GUILESS_MAIN(TestSoundLookup)
#include "tst_soundlookup.moc"
