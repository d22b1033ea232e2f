#include <QtTest>

#include "texts/scrambled.h"

using namespace corvisel;

class TestScrambled : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void knownScrambling();
    void storedTexts_data();
    void storedTexts();
};

void TestScrambled::roundTrip_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one char") << QByteArray("a");
    QTest::newRow("ascii") << QByteArray("corvisel.example.org");
    QTest::newRow("cp1252 accents") << QByteArray("Portugu\xeas incl\xed" "do \x80 \x9f");
    QTest::newRow("wraps past 255") << QByteArray("\xfa\xfb\xfc\xfd\xfe\xff");
    QTest::newRow("zero bytes") << QByteArray("\x00\x00\x01", 3);
    // Longer than 256 characters: positions themselves wrap around.
    QByteArray all;
    for (int i = 0; i < 600; ++i)
        all.append(static_cast<char>(i * 37 % 256));
    QTest::newRow("600 bytes") << all;
}

void TestScrambled::roundTrip()
{
    QFETCH(QByteArray, plain);
    const Text stored = scrambleText(plain);
    QCOMPARE(stored.size(), plain.size());
    QCOMPARE(unscrambleText(stored), plain);
    QCOMPARE(scrambleText(unscrambleText(plain)), plain);
    if (!plain.isEmpty())
        QVERIFY(stored != plain); // the offset moves every byte
}

void TestScrambled::knownScrambling()
{
    // Byte i moves by i + offset, modulo 256.
    const Text plain("\x00\x00\xff\xf8", 4);
    Text expected;
    expected.append(char(ScrambleOffset));
    expected.append(char(ScrambleOffset + 1));
    expected.append(char((0xff + ScrambleOffset + 2) % 256));
    expected.append(char((0xf8 + ScrambleOffset + 3) % 256));
    QCOMPARE(scrambleText(plain), expected);
    QCOMPARE(unscrambleText(expected), plain);
}

void TestScrambled::storedTexts_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("site line") << about::storedSiteLine() << QByteArray("corvisel.example.org");
    QTest::newRow("upper credit") << about::storedUpperCredit()
                                  << QByteArray("The Corvisel developers");
    QTest::newRow("lower credit") << about::storedLowerCredit()
                                  << QByteArray("Free software, 2026");
    QTest::newRow("site address") << about::storedSiteAddress()
                                  << QByteArray("corvisel.example.org");
}

void TestScrambled::storedTexts()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, plain);
    QVERIFY(stored != plain);
    QCOMPARE(unscrambleText(stored), plain);
}

QTEST_APPLESS_MAIN(TestScrambled)
#include "tst_scrambled.moc"
