/*
 * Checks how a tile's look is worked out from what is stored for its sound: colours, action icons,
 * the corner label and the faded delete icon. The tests call functions of tilelook, icons and
 * TileAction directly and open no window. Most are table-driven: a slot ending in _data fills the
 * rows, and the slot of the same name runs once for each. They share no state, so they can run in
 * any order. One test reads the SQL of the built-in library to measure the real tiles.
 */
#include "views/icons.h"
#include "views/tilelook.h"

#include <QColor>
#include <QFile>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestTileLook : public QObject
{
    Q_OBJECT

private slots:
    void colours_data()
    {
        QTest::addColumn<QString>("backcolor");
        QTest::addColumn<QString>("forecolor");
        QTest::addColumn<bool>("isPlaying");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("ink");

        QTest::newRow("idle") << "#FECF0F" << "#000000" << false << QColor(0xFE, 0xCF, 0x0F)
                              << QColor(0, 0, 0);
        // The same two texts as in the idle row, with the results exchanged: a playing tile is
        // filled with its forecolor and drawn in its backcolor.
        QTest::newRow("playing swaps fill and ink")
            << "#FECF0F" << "#000000" << true << QColor(0, 0, 0) << QColor(0xFE, 0xCF, 0x0F);
        // In the short form each digit counts twice, so "#fff" is 255, 255, 255.
        QTest::newRow("lower case, short form") << "#fff" << "#3366cc" << false
                                                << QColor(255, 255, 255) << QColor(0x33, 0x66, 0xCC);
    }

    void colours()
    {
        QFETCH(QString, backcolor);
        QFETCH(QString, forecolor);
        QFETCH(bool, isPlaying);
        QFETCH(QColor, fill);
        QFETCH(QColor, ink);
        QCOMPARE(tilelook::fillColor(backcolor, forecolor, isPlaying), fill);
        QCOMPARE(tilelook::inkColor(backcolor, forecolor, isPlaying), ink);
    }

    // The fallback is one valid colour, whichever of the two texts can't be read. The text passed
    // as {} is the one that plays no part in the colour asked for.
    void unreadableColourTextGivesTheCodecsFallback()
    {
        const QColor fill = tilelook::fillColor(QStringLiteral("yellow-ish"), {}, false);
        QVERIFY(fill.isValid());
        QCOMPARE(fill, tilelook::inkColor({}, QStringLiteral("yellow-ish"), false));
    }

    // Every edit-mode icon can be told apart by eye and by ear: its own
    // glyph, drawn by the bundled font, and its own spoken name; the
    // play/pause and favourite icons show the state they would change.
    void everyActionIconIsDistinctAndShowsItsState()
    {
        // trailingActions() leaves out Play, so it is added here to cover the whole enum.
        QList<TileAction::Action> actions = tilelook::trailingActions();
        actions.prepend(TileAction::Play);
        const QMetaEnum every = QMetaEnum::fromType<TileAction::Action>();
        // Ties the list to the enum: an action added to TileAction but not to the list fails here
        // instead of going unchecked.
        QCOMPARE(actions.size(), every.keyCount());
        // Sets drop repeated values, so a set as large as the list of actions means that no two
        // actions share an entry.
        QSet<QString> glyphs;
        QSet<QString> captions;
        QSet<QString> objectNames;
        for (const TileAction::Action action : std::as_const(actions)) {
            const QString symbol = tilelook::actionSymbol(action, 0, false);
            // Exactly one UTF-16 unit: an empty string would mean an unknown symbol. The enum key
            // names the action if this fails.
            QVERIFY2(icons::glyph(symbol).size() == 1, every.valueToKey(action));
            glyphs.insert(icons::glyph(symbol));
            captions.insert(tilelook::actionCaption(action, 0, false));
            objectNames.insert(TileAction::objectName(action));
        }
        QCOMPARE(glyphs.size(), actions.size());
        QCOMPARE(captions.size(), actions.size());
        QCOMPARE(objectNames.size(), actions.size());
        // One empty caption would still count as a distinct value, so the sizes above can't reveal
        // it.
        QVERIFY(!captions.contains(QString()));
        QCOMPARE(TileAction::objectName(TileAction::Cut), QStringLiteral("cutAction"));

        for (const TileAction::Action action : {TileAction::Play, TileAction::Favorite}) {
            const bool isPlay = action == TileAction::Play;
            // Only the state that belongs to the action changes. Play compares (0, false) with (0,
            // true), Favorite compares (0, false) with (1, false).
            const qint64 on = isPlay ? 0 : 1;
            QVERIFY(tilelook::actionSymbol(action, 0, false)
                    != tilelook::actionSymbol(action, on, isPlay));
            QVERIFY(tilelook::actionCaption(action, 0, false)
                    != tilelook::actionCaption(action, on, isPlay));
            QVERIFY(!icons::glyph(tilelook::actionSymbol(action, on, isPlay)).isEmpty());
        }
        // Only 0 is "not a favourite".
        QCOMPARE(tilelook::actionSymbol(TileAction::Favorite, 2, false),
                 tilelook::actionSymbol(TileAction::Favorite, 1, false));
        // A value from outside (QML passes ints) that names no action.
        const auto unknown = static_cast<TileAction::Action>(99);
        // An unknown action gives empty texts rather than the icon or name of some other action.
        QVERIFY(tilelook::actionSymbol(unknown, 0, false).isEmpty());
        QVERIFY(tilelook::actionCaption(unknown, 0, false).isEmpty());
        QVERIFY(TileAction::objectName(unknown).isEmpty());
    }

    // The corner label reads against its tile in both states, whatever the
    // colours: the quieter ink where it is strong enough, else stronger.
    void hotkeyLabelReadsOnItsTile_data()
    {
        QTest::addColumn<QString>("backcolor");
        QTest::addColumn<QString>("forecolor");
        QTest::addColumn<bool>("quieterThanInk");

        QTest::newRow("black on yellow") << "#FECF0F" << "#000000" << true;
        // White on this blue is only about 3.3:1, so the ink can't be softened and the label has
        // to be stronger than it.
        QTest::newRow("white on blue") << "#4A90E2" << "#FFFFFF" << false;
        QTest::newRow("white on orange") << "#FF9500" << "#FFFFFF" << false;
        QTest::newRow("black on white") << "#FFFFFF" << "#000000" << true;
        QTest::newRow("dark ink on a seed green") << "#3C9A46" << "#0B0B0C" << false;
        QTest::newRow("user's grey on grey") << "#777777" << "#888888" << false;
        // Fill and ink are equal, a ratio of 1:1, so the label can't be either of the two and has
        // to move away from both.
        QTest::newRow("same colour twice") << "#336699" << "#336699" << false;
        QTest::newRow("unreadable colour texts") << "bad" << "worse" << false;
    }

    void hotkeyLabelReadsOnItsTile()
    {
        QFETCH(QString, backcolor);
        QFETCH(QString, forecolor);
        QFETCH(bool, quieterThanInk);

        // Playing exchanges fill and ink, so a label that reads on the idle tile has to be worked
        // out again for the other fill.
        for (const bool isPlaying : {false, true}) {
            const QColor fill = tilelook::fillColor(backcolor, forecolor, isPlaying);
            const QColor ink = tilelook::inkColor(backcolor, forecolor, isPlaying);
            const QColor label = tilelook::hotkeyColor(backcolor, forecolor, isPlaying);
            // A see-through label would blend with the tile, and the ratio measured below would
            // not be the one on screen.
            QCOMPARE(label.alpha(), 255);
            const double contrast = tilelook::contrastRatio(label, fill);
            QVERIFY2(contrast >= tilelook::minHotkeyContrast,
                     qPrintable(QStringLiteral("%1 on %2: %3")
                                    .arg(label.name(), fill.name())
                                    .arg(contrast)));
            // Where the ink itself is strong, the label is a quieter shade of it.
            if (quieterThanInk && !isPlaying)
                QVERIFY(contrast < tilelook::contrastRatio(ink, fill));
        }
    }

    // Small text wants 4.5:1: every built-in sound's corner label reaches
    // it, idle and playing (the tiles look the same in the light and the
    // dark look, so this holds in both).
    void everyBuiltInTileHasAReadableHotkey()
    {
        // The test above measures against this constant only, so lowering it would go unnoticed
        // there. Here the limit itself is held to 4.5.
        QVERIFY(tilelook::minHotkeyContrast >= 4.5);
        // The seed file is found from the test data folder, two levels up, so the environment
        // variable has to be set for the run.
        QFile seed(qEnvironmentVariable("VORNELLE_TEST_DATA")
                   + QStringLiteral("/../../resources/library.sql"));
        QVERIFY(seed.open(QIODevice::ReadOnly));
        // Matches the end of an insert: two quoted six-digit colours, two whole numbers and the
        // closing bracket. From "'#FECF0F', '#000000', 1, 0);" it captures the two colours.
        // Spacing and the end of the line count, so a row written differently is not matched.
        static const QRegularExpression colours(
            QStringLiteral("'(#[0-9A-Fa-f]{6})', '(#[0-9A-Fa-f]{6})', \\d+, \\d+\\);$"));
        int tiles = 0;
        QStringList weak;
        // Lines are matched one by one because $ without the multiline option stands for the end
        // of the whole text.
        for (const QString &line : QString::fromUtf8(seed.readAll()).split(u'\n')) {
            const QRegularExpressionMatch match = colours.match(line);
            if (!match.hasMatch())
                continue;
            ++tiles;
            for (const bool isPlaying : {false, true}) {
                const QString back = match.captured(1);
                const QString fore = match.captured(2);
                const double contrast =
                    tilelook::contrastRatio(tilelook::hotkeyColor(back, fore, isPlaying),
                                            tilelook::fillColor(back, fore, isPlaying));
                // Weak tiles are collected instead of stopping at the first, so one run names them
                // all with their colours, state and ratio.
                if (contrast < 4.5)
                    weak.append(QStringLiteral("%1/%2%3: %4")
                                    .arg(back, fore, isPlaying ? QStringLiteral(" playing") : QString())
                                    .arg(contrast, 0, 'f', 2));
            }
        }
        // Guards the result below: if the pattern stopped matching, the list of weak tiles would
        // be empty and the test would pass without measuring anything.
        QCOMPARE(tiles, 80);
        QVERIFY2(weak.isEmpty(), qPrintable(weak.join(QStringLiteral(", "))));
    }

    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");

        // The largest possible ratio: (1 + 0.05) / (0 + 0.05) = 21. The next row swaps the
        // colours, as the lighter one is divided by the darker whatever the order.
        QTest::newRow("black and white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white and black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same") << QColor(0x33, 0x66, 0x99) << QColor(0x33, 0x66, 0x99) << 1.0;
        // The system grey the corner used to be drawn in, on white.
        QTest::newRow("grey on white") << QColor(0x8E, 0x8E, 0x93) << QColor(Qt::white) << 3.26;
    }

    void contrastRatio()
    {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        // The expected values are rounded to two decimals: the grey has a luminance of about
        // 0.272, and 1.05 / 0.322 gives 3.26.
        QVERIFY2(qAbs(tilelook::contrastRatio(first, second) - ratio) < 0.01,
                 qPrintable(QString::number(tilelook::contrastRatio(first, second))));
    }

    // A hotkey has to be spelled exactly as in the table. Case counts, a trailing blank is not
    // trimmed, and Space is turned down although it is a real key.
    void onlyTableKeysArePlayableHotkeys_data()
    {
        QTest::addColumn<QString>("hotkey");
        QTest::addColumn<bool>("playable");
        QTest::newRow("letter") << "Q" << true;
        QTest::newRow("digit") << "0" << true;
        QTest::newRow("keypad") << "Pad 9" << true;
        QTest::newRow("lower case") << "q" << false;
        QTest::newRow("typed keypad") << "pad 3" << false;
        QTest::newRow("blank after") << "A " << false;
        QTest::newRow("the stop key") << "Space" << false;
        QTest::newRow("none") << "" << false;
    }

    void onlyTableKeysArePlayableHotkeys()
    {
        QFETCH(QString, hotkey);
        QFETCH(bool, playable);
        QCOMPARE(tilelook::isHotkeyPlayable(hotkey), playable);
    }

    void onlyABuiltInSoundsDeleteIconIsFaded_data()
    {
        QTest::addColumn<TileAction::Action>("action");
        QTest::addColumn<qint64>("user");
        QTest::addColumn<double>("opacity");

        // Two conditions have to meet, the delete action and a user value of 0. Each row after
        // this one changes one of them and gets full opacity.
        QTest::newRow("built-in delete") << TileAction::Delete << qint64(0) << 0.1;
        QTest::newRow("user delete") << TileAction::Delete << qint64(1) << 1.0;
        QTest::newRow("built-in cut") << TileAction::Cut << qint64(0) << 1.0;
        QTest::newRow("built-in favourite") << TileAction::Favorite << qint64(0) << 1.0;
    }

    void onlyABuiltInSoundsDeleteIconIsFaded()
    {
        QFETCH(TileAction::Action, action);
        QFETCH(qint64, user);
        QFETCH(double, opacity);
        QCOMPARE(tilelook::actionOpacity(action, user), opacity);
    }
};

// The functions tested need neither an event loop nor a window, so no application object is
// created.
QTEST_APPLESS_MAIN(TestTileLook)
#include "tst_tilelook.moc"
