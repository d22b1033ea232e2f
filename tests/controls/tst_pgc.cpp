// Tpgc: creation values; F1 goes the base control's way.
#include <QSignalSpy>
#include <QtTest>

#include "controls/pgc_h.h"
#include "platform/fakeplatform.h"

using namespace corvisel;

class TestPgc : public QObject
{
    Q_OBJECT

private slots:
    void creationValues();
    void f1IsNotHelp();
};

void TestPgc::creationValues()
{
    Tpgc p;
    QCOMPARE(p.font().family(), QStringLiteral("Liberation Mono")); // the design's Courier
    QCOMPARE(p.font().pointSize(), 12);
    QCOMPARE(p.helpContext(), 1);
}

void TestPgc::f1IsNotHelp()
{
    Tpgc p;
    p.addTab(new QWidget, QStringLiteral("a"));
    p.show();
    QVERIFY(QTest::qWaitForWindowActive(&p));
    // From here to the end of the function platform() answers with this fake, so a help request
    // sent through it by the key press would land in helpRequests. Created after the click, it
    // would record nothing.
    FakePlatform platform;
    QTest::keyClick(&p, Qt::Key_F1);
    QVERIFY(platform.helpRequests.isEmpty());
}

QTEST_MAIN(TestPgc)
#include "tst_pgc.moc"
