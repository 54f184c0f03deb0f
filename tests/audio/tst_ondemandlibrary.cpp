// Libraries opened on first use: a table is filled whole or not at all, and
// the output's own tables name functions their libraries really have.
#include "audio/ondemandlibrary.h"
#include "audio/pulsefunctions.h"
#include "audio/sdlfunctions.h"

#include <QTest>

#include <cmath>

class tst_OnDemandLibrary : public QObject
{
    Q_OBJECT

private slots:
    void fillsAllOrNothing_data();
    void fillsAllOrNothing();
    void theOutputsLibrariesHaveEveryFunction();
};

void tst_OnDemandLibrary::fillsAllOrNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("secondFunction");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("problemMentions");

    QTest::newRow("every function there")
        << QByteArray("libm.so.6") << QByteArray("sin") << true << QString();
    QTest::newRow("one function missing")
        << QByteArray("libm.so.6") << QByteArray("vornelle_no_such_function") << false
        << QStringLiteral("vornelle_no_such_function");
    QTest::newRow("no such library") << QByteArray("libvornelle-not-here.so.0") << QByteArray("sin")
                                     << false << QStringLiteral("libvornelle-not-here.so.0");
}

void tst_OnDemandLibrary::fillsAllOrNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, secondFunction);
    QFETCH(bool, opened);
    QFETCH(QString, problemMentions);

    void *untouched = reinterpret_cast<void *>(0x1);
    void *first = untouched;
    void *second = untouched;
    QString problem;
    const bool ok = ondemandlibrary::open(
        file.constData(), {{"cos", &first}, {secondFunction.constData(), &second}}, &problem);
    QCOMPARE(ok, opened);
    if (opened) {
        QVERIFY(problem.isEmpty());
        const auto cosine = reinterpret_cast<double (*)(double)>(first);
        QCOMPARE(cosine(0.0), 1.0);
        QVERIFY(second != untouched && second != nullptr);
    } else {
        QVERIFY2(problem.contains(problemMentions), qPrintable(problem));
        // Not even the function that was found: nothing half-filled is used.
        QCOMPARE(first, untouched);
        QCOMPARE(second, untouched);
    }
}

// A name misspelt in a table, or gone from the library, shows here rather
// than as an output that never opens.
void tst_OnDemandLibrary::theOutputsLibrariesHaveEveryFunction()
{
    QString problem;
    const SdlFunctions *sdl = sdlFunctions(&problem);
    QVERIFY2(sdl, qPrintable(problem));
    QVERIFY(sdl->SDL_GetError != nullptr);
    const PulseFunctions *pulse = pulseFunctions(&problem);
    QVERIFY2(pulse, qPrintable(problem));
    QCOMPARE(QString::fromUtf8(pulse->pa_strerror(0)), QStringLiteral("OK"));
}

QTEST_GUILESS_MAIN(tst_OnDemandLibrary)
#include "tst_ondemandlibrary.moc"
