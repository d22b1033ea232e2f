/*
 * Tests the byte text helpers: trimming, strict parsing of 32-bit integers, and conversion between
 * QString and Windows-1252 bytes. The first three pairs of slots are driven by tables, with one
 * row per input. The last slot has no table: it walks the 256 byte values, checks characters that
 * have no byte, and compares the program's mapping with a converter from outside the program.
 */
#include <QtTest>

#include "texts/text.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace corvisel;

class TestText : public QObject
{
    Q_OBJECT

private slots:
    void trimmed_data();
    void trimmed();
    void toInt32_data();
    void toInt32();
    void cp1252_data();
    void cp1252();
    void unmappedCharacters();
};

void TestText::trimmed_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("blank only") << QByteArray(" \t\r\n") << QByteArray();
    // Samples both ends of the range: 1, 31 and 32 in front, 0 and 32 behind. The explicit lengths
    // keep the zero byte in the text.
    QTest::newRow("all codes 0 to 32") << QByteArray("\x01\x1f ", 3) + "a b" + QByteArray("\0 \x20", 3)
                                       << QByteArray("a b");
    QTest::newRow("inner kept") << QByteArray(" a \t b ") << QByteArray("a \t b");
    // Only codes up to 32 are cut. 0xa0 is negative where char is signed, so a plain signed
    // comparison with 32 would wrongly trim it.
    QTest::newRow("127 and 160 kept") << QByteArray("\x7f"
                                                    "a\xa0")
                                      << QByteArray("\x7f"
                                                    "a\xa0");
    QTest::newRow("untouched") << QByteArray("5.1.2.3") << QByteArray("5.1.2.3");
}

void TestText::trimmed()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    // The namespace is spelled out because inside this class the bare name finds the test slot
    // first.
    QCOMPARE(corvisel::trimmed(text), expected);
}

void TestText::toInt32_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("decimal") << QByteArray("42") << true << 42;
    QTest::newRow("zero") << QByteArray("0") << true << 0;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
    QTest::newRow("leading spaces") << QByteArray("   2") << true << 2;
    QTest::newRow("plus") << QByteArray("+3") << true << 3;
    QTest::newRow("minus") << QByteArray("-3") << true << -3;
    QTest::newRow("spaces then sign") << QByteArray(" -3") << true << -3;
    QTest::newRow("max") << QByteArray("2147483647") << true << 2147483647;
    // Written as a subtraction because 2147483648 does not fit in an int, so the minus sign cannot
    // simply be put in front of it.
    QTest::newRow("min") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
    QTest::newRow("dollar hex") << QByteArray("$1F") << true << 31;
    QTest::newRow("0x hex") << QByteArray("0x1f") << true << 31;
    QTest::newRow("0X hex") << QByteArray("0XFF") << true << 255;
    QTest::newRow("negative hex") << QByteArray("-$10") << true << -16;
    // Hex may fill all 32 bits and is read as two's complement, so $FFFFFFFF gives -1, while
    // decimal already stops at 2147483647.
    QTest::newRow("hex all bits") << QByteArray("$FFFFFFFF") << true << -1;

    // From here on the text must be refused; the 0 in the value column is a filler that toInt32()
    // does not compare.
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("spaces only") << QByteArray("  ") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("trailing space") << QByteArray("2 ") << false << 0;
    QTest::newRow("trailing garbage") << QByteArray("2x") << false << 0;
    // Leading spaces are skipped but a tab is not, so the parser accepts less than trimmed()
    // removes.
    QTest::newRow("leading tab") << QByteArray("\t2") << false << 0;
    QTest::newRow("word") << QByteArray("two") << false << 0;
    QTest::newRow("inner space") << QByteArray("1 2") << false << 0;
    QTest::newRow("space after sign") << QByteArray("- 2") << false << 0;
    QTest::newRow("two signs") << QByteArray("+-2") << false << 0;
    QTest::newRow("too large") << QByteArray("2147483648") << false << 0;
    QTest::newRow("too small") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("far too large") << QByteArray("99999999999999999999999") << false << 0;
    // Nine digits, 2 to the power of 32: one more than the largest hex value that fits.
    QTest::newRow("hex too large") << QByteArray("$100000000") << false << 0;
    QTest::newRow("dollar only") << QByteArray("$") << false << 0;
    QTest::newRow("0x only") << QByteArray("0x") << false << 0;
    QTest::newRow("hex letter in decimal") << QByteArray("1F") << false << 0;
    QTest::newRow("bad hex digit") << QByteArray("$1G") << false << 0;
    // With the length left out, the array would end before the zero byte and the row would hold a
    // valid 2.
    QTest::newRow("NUL after digits") << QByteArray("2\0", 2) << false << 0;
    QTest::newRow("decimal point") << QByteArray("2.0") << false << 0;
}

void TestText::toInt32()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // No row expects 12345, so a call that reports success without writing its result fails the
    // comparison below.
    qint32 got = 12345;
    QCOMPARE(corvisel::toInt32(text, &got), ok);
    if (ok)
        QCOMPARE(got, value);
    // The result pointer may be null; the call then only tells whether the text is a valid number.
    QCOMPARE(corvisel::toInt32(text, nullptr), ok);
}

void TestText::cp1252_data()
{
    QTest::addColumn<QString>("ui");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii") << QStringLiteral("IP 5.1.2.3") << QByteArray("IP 5.1.2.3");
    QTest::newRow("latin-1 range") << QStringLiteral("incluído máquina Não")
                                   << QByteArray("inclu\xed"
                                                 "do m\xe1quina N\xe3o");
    // These characters lie far above 255 in Unicode but have bytes between 0x80 and 0x9F, where
    // Windows-1252 differs from Latin-1.
    QTest::newRow("euro and quotes") << QString(QChar(0x20AC)) + QChar(0x201C) + QChar(0x201D) + QChar(0x2122)
                                     << QByteArray("\x80\x93\x94\x99");
    QTest::newRow("S and z caron, Y diaeresis")
        << QString(QChar(0x0160)) + QChar(0x017E) + QChar(0x0178) << QByteArray("\x8a\x9e\x9f");
    // Windows-1252 gives these five codes no character; they map to the code point of the same
    // number, so no byte is lost on the way through a QString.
    QTest::newRow("unassigned codes kept")
        << QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D)
        << QByteArray("\x81\x8d\x8f\x90\x9d");
}

// Both directions, and every byte the other way round.
void TestText::cp1252()
{
    QFETCH(QString, ui);
    QFETCH(QByteArray, bytes);
    QCOMPARE(fromUi(ui), bytes);
    QCOMPARE(toUi(bytes), ui);
}

void TestText::unmappedCharacters()
{
    // This can hold only if toUi() gives a different character for each of the 256 bytes.
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        QCOMPARE(fromUi(toUi(one)), one);
    }
    QCOMPARE(cp1252Byte(U'\u20AC'), 0x80);
    // The result is wider than a byte, so 0xFF for this character stays distinct from -1, which
    // means that no byte exists.
    QCOMPARE(cp1252Byte(U'\u00FF'), 0xFF);
    QCOMPARE(cp1252Byte(U'\u0100'), -1);
    QCOMPARE(cp1252Byte(U'\U0001F600'), -1);
    QCOMPARE(fromUi(QStringLiteral("a\u0100b")), QByteArray("a?b"));
    // This character takes two UTF-16 units in the QString but must give a single question mark,
    // so fromUi() has to treat a surrogate pair as one character.
    QCOMPARE(fromUi(QString::fromUcs4(U"\U0001F600")), QByteArray("?"));

    // The program's own table reads every byte as the system's Windows-1252
    // converter does: Windows's own, or Qt's (through ICU) elsewhere.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
#ifdef _WIN32
    wchar_t wide[256];
    // Passing the length makes the zero byte ordinary data and adds no terminator, so 256 bytes
    // fill exactly 256 wide characters.
    QCOMPARE(MultiByteToWideChar(1252, 0, all.constData(), 256, wide, 256), 256);
    QCOMPARE(toUi(all), QString::fromWCharArray(wide, 256));
#else
    QStringDecoder qtDecoder("windows-1252");
    QCOMPARE(toUi(all), QString(qtDecoder(all)));
#endif
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
