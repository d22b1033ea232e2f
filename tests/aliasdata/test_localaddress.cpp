/*
 * Checks when the address field calls for a look-up and what detection makes of the resolver's
 * answer. Data rows feed both rules, and the detection test puts in a resolver that returns the
 * row's answer and counts its calls. The resolver is state the tests share, so cleanup resets it
 * after each row. The last test asks the real system resolver, so it can check just the form of
 * the answer.
 */
#include <QtTest>

#include <QRegularExpression>

#include "aliasdata/localaddress.h"

using namespace corvisel;

using OptionalText = std::optional<Text>;
Q_DECLARE_METATYPE(OptionalText)

class TestLocalAddress : public QObject
{
    Q_OBJECT

private slots:
    // Also drops a lambda that holds references to a finished test's locals.
    void cleanup() { setResolver({}); }

    void needsDetection_data();
    void needsDetection();
    void detect_data();
    void detect();
    void systemAddressIsDottedIpv4();
};

void TestLocalAddress::needsDetection_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("detect");

    QTest::newRow("initial") << QByteArray("0.0.0.0") << true;
    QTest::newRow("saved address beginning with 0") << QByteArray("05.1.2.3") << true;
    QTest::newRow("hamachi address") << QByteArray("5.12.34.56") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("leading space") << QByteArray(" 0.0.0.0") << false;
}

void TestLocalAddress::needsDetection()
{
    QFETCH(QByteArray, field);
    QFETCH(bool, detect);
    QCOMPARE(corvisel::needsDetection(field), detect);
}

void TestLocalAddress::detect_data()
{
    QTest::addColumn<OptionalText>("first");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("address");

    QTest::newRow("hamachi") << OptionalText("5.12.34.56") << true << QByteArray("5.12.34.56");
    // 55 passes as 5 does, so a leading character 5 is enough; the number need not be 5.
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

    int lookUps = 0;
    setResolver([&]() {
        ++lookUps;
        return first;
    });
    QCOMPARE(firstAddress(), first);
    const Detection detection = detectLocalAddress();
    QCOMPARE(detection.found, found);
    QCOMPARE(detection.address, address);
    // One look-up for firstAddress and one for detectLocalAddress: the answer is not kept between
    // the calls.
    QCOMPARE(lookUps, 2);
}

// Whatever this machine's name resolves to, the answer is nothing or one
// dotted IPv4 address; an empty resolver brings the system's back.
void TestLocalAddress::systemAddressIsDottedIpv4()
{
    const OptionalText address = systemFirstAddress();
    if (address) {
        static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
        QVERIFY2(dotted.match(QString::fromLatin1(*address)).hasMatch(), address->constData());
    }
    setResolver([] { return OptionalText("5.0.0.1"); });
    setResolver({});
    QCOMPARE(firstAddress(), address);
}

QTEST_GUILESS_MAIN(TestLocalAddress)
#include "test_localaddress.moc"
