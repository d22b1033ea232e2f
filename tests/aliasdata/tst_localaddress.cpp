/*
 * Table-driven checks of two functions: one tells from the saved field whether to detect an
 * address, the other turns a look-up's first answer into an address and a found flag. Qt Test runs
 * each slot once per row of its _data partner.
 */
#include <QtTest>

#include "aliasdata/localaddress.h"

using namespace corvisel;

using OptionalText = std::optional<Text>;
Q_DECLARE_METATYPE(OptionalText)

class TestLocalAddress : public QObject
{
    Q_OBJECT

private slots:
    void needsDetection_data();
    void needsDetection();
    void detect_data();
    void detect();
};

void TestLocalAddress::needsDetection_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("detect");

    QTest::newRow("initial") << QByteArray("0.0.0.0") << true;
    // A leading 0 is enough; the field need not be 0.0.0.0.
    QTest::newRow("saved address beginning with 0") << QByteArray("05.1.2.3") << true;
    QTest::newRow("hamachi address") << QByteArray("5.12.34.56") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("leading space") << QByteArray(" 0.0.0.0") << false;
}

void TestLocalAddress::needsDetection()
{
    QFETCH(QByteArray, field);
    QFETCH(bool, detect);
    // Qualified because the slot of the same name hides the function here.
    QCOMPARE(corvisel::needsDetection(field), detect);
}

void TestLocalAddress::detect_data()
{
    QTest::addColumn<OptionalText>("first");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("address");

    QTest::newRow("hamachi") << OptionalText("5.12.34.56") << true << QByteArray("5.12.34.56");
    QTest::newRow("first number 55") << OptionalText("55.1.2.3") << true << QByteArray("55.1.2.3");
    QTest::newRow("local network") << OptionalText("192.168.0.10") << false << QByteArray("0.0.0.0");
    QTest::newRow("loopback") << OptionalText("127.0.1.1") << false << QByteArray("0.0.0.0");
    QTest::newRow("look-up failed") << OptionalText() << false << QByteArray("0.0.0.0");
    QTest::newRow("empty answer") << OptionalText(Text()) << false << QByteArray("0.0.0.0");
}

void TestLocalAddress::detect()
{
    QFETCH(OptionalText, first);
    QFETCH(bool, found);
    QFETCH(QByteArray, address);

    const Detection detection = detectLocalAddress(first);
    QCOMPARE(detection.found, found);
    QCOMPARE(detection.address, address);
}

QTEST_GUILESS_MAIN(TestLocalAddress)
#include "tst_localaddress.moc"
