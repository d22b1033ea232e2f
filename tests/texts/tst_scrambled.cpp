/*
 * Tests scrambleText() and unscrambleText() against each other and against fixed bytes, then
 * checks that four texts kept in scrambled form read back as the expected wording. Qt Test fills a
 * table from each slot ending in _data and runs the slot of the same name once per row. A round
 * trip alone would also pass if both functions shared a wrong shift, so the fixed rows pin its
 * direction and size.
 */
#include <QtTest>

#include "texts/scrambled.h"

using namespace corvisel;

class TestScrambled : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void knownScrambling_data();
    void knownScrambling();
    void shiftStartsAgainAfterPosition248();
    void storedTexts_data();
    void storedTexts();
};

void TestScrambled::roundTrip_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one char") << QByteArray("a");
    QTest::newRow("ascii") << QByteArray("corvisel.example.org");
    // The literal is split because d is a hex digit and would be read as part of \xed.
    QTest::newRow("cp1252 accents") << QByteArray("Portugu\xeas incl\xed"
                                                  "do \x80 \x9f");
    QTest::newRow("wraps past 255") << QByteArray("\xfa\xfb\xfc\xfd\xfe\xff");
    QTest::newRow("zero bytes") << QByteArray("\x00\x00\x01", 3);
    // Longer than 256 characters: positions themselves wrap around.
    QByteArray all;
    // 37 is odd, so 256 bytes in a row hold each value once, and 600 bytes pass the restart of the
    // shift twice, at positions 249 and 505.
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
    // The first byte settles this: its shift is 7, so it cannot stay the same.
    if (!plain.isEmpty())
        QVERIFY(stored != plain); // the offset moves every byte
}

void TestScrambled::knownScrambling_data()
{
    // Byte i moves up by i + 7, modulo 256: the stored form, byte for byte.
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("zeros") << QByteArray("\x00\x00\x00", 3) << QByteArray("\x07\x08\x09");
    // 0xff + 7 = 0x106 leaves 0x06, and 0xf8 + 8 = 0x100 leaves 0x00. The length is given because
    // the constructor would otherwise stop at that zero.
    QTest::newRow("wraps past 255") << QByteArray("\xff\xf8") << QByteArray("\x06\x00", 2);
    QTest::newRow("ascii") << QByteArray("corvisel") << QByteArray("jw{\x80t\x7frz");
}

void TestScrambled::knownScrambling()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, stored);
    QCOMPARE(scrambleText(plain), stored);
    QCOMPARE(unscrambleText(stored), plain);
}

void TestScrambled::shiftStartsAgainAfterPosition248()
{
    // The shift of position 248 is 255; from 249 on it starts again at 0.
    const Text stored = scrambleText(Text(248, 'x') + "abc");
    QCOMPARE(stored.left(2), Text("\x7f\x80"));
    // a at 248 moves by 255, which is one down, to 0x60; b moves by 0 and stays 0x62; c moves by 1
    // to 0x64.
    QCOMPARE(stored.right(3), Text("\x60\x62\x64"));
    QCOMPARE(unscrambleText(stored), Text(248, 'x') + "abc");
}

void TestScrambled::storedTexts_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("site line") << about::storedSiteLine() << QByteArray("corvisel.example.org");
    QTest::newRow("upper credit") << about::storedUpperCredit() << QByteArray("The Corvisel developers");
    QTest::newRow("lower credit") << about::storedLowerCredit() << QByteArray("Free software, 2026");
    QTest::newRow("site address") << about::storedSiteAddress() << QByteArray("corvisel.example.org");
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
