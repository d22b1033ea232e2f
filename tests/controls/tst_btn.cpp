// Tbtn: creation values and the help key.
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include "controls/btn_h.h"
#include "platform/fakeplatform.h"

using namespace corvisel;

// The first two tests use a button that is never shown, as they read properties alone; the key
// test needs an active window, because keys act on the focused button.
class TestBtn : public QObject
{
    Q_OBJECT

private slots:
    void creationValues();
    void hintFollowsShowHint();
    void helpKey();
};

void TestBtn::creationValues()
{
    Tbtn b;
    QCOMPARE(b.size(), QSize(73, 21));
    QCOMPARE(b.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(b.spacing(), 1);
    QCOMPARE(b.helpContext(), 1);
    QCOMPARE(b.font().family(), QStringLiteral("Liberation Mono")); // the design's Courier
    QCOMPARE(b.font().pointSize(), 12);
    QVERIFY(b.showHint());
    QCOMPARE(b.toolTip(), QString::fromUtf8("Executa a operação programada no botão"));
}

void TestBtn::hintFollowsShowHint()
{
    Tbtn b;
    b.setShowHint(false);
    QVERIFY(b.toolTip().isEmpty());
    // A hint set while hints are off is stored without showing; switching them on below brings it
    // out as the tool tip.
    b.setHint(QStringLiteral("x"));
    QVERIFY(b.toolTip().isEmpty());
    b.setShowHint(true);
    QCOMPARE(b.toolTip(), QStringLiteral("x"));
}

void TestBtn::helpKey()
{
    QWidget window;
    auto *b = new Tbtn(&window);
    window.show();
    // Focus takes effect in an active window, so the test waits for it before sending keys.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    b->setFocus();
    b->setHelpContext(5);
    FakePlatform platform;
    QSignalSpy keys(b, &Tbtn::keyDown);
    QSignalSpy clicks(b, &Tbtn::clicked);

    // F1 goes to the platform with the button's help context, 5, and is used up there: no keyDown
    // signal follows.
    QTest::keyClick(b, Qt::Key_F1);
    QCOMPARE(platform.helpRequests, QList<int>{5});
    QCOMPARE(keys.count(), 0);

    // An ordinary key is still reported by keyDown and keeps its effect as a button key, here one
    // click.
    QTest::keyClick(b, Qt::Key_Space);
    QCOMPARE(keys.count(), 1);
    QCOMPARE(clicks.count(), 1);
}

QTEST_MAIN(TestBtn)
#include "tst_btn.moc"
