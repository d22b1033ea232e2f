// Tlbl: creation values; the size stays when the caption changes.
#include <QtTest>

#include "controls/lbl_h.h"

using namespace corvisel;

// The size test needs a shown window, since a changed caption could resize the label through
// events that arrive later.
class TestLbl : public QObject
{
    Q_OBJECT

private slots:
    void creationValues();
    void keepsSizeWhenCaptionChanges();
};

void TestLbl::creationValues()
{
    Tlbl l;
    QCOMPARE(l.height(), 18);
    QCOMPARE(l.font().family(), QStringLiteral("Liberation Mono")); // the design's Courier
    QCOMPARE(l.font().pointSize(), 12);
    QVERIFY(l.font().fixedPitch());
}

void TestLbl::keepsSizeWhenCaptionChanges()
{
    QWidget window;
    auto *l = new Tlbl(&window);
    // The caption set below needs far more than 60 pixels, so a label that fitted itself to its
    // text would grow.
    l->resize(60, 18);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    l->setText(QStringLiteral("a much longer caption than the label is wide"));
    QCoreApplication::processEvents();
    QCOMPARE(l->size(), QSize(60, 18));
    // An empty caption is the opposite case: the label must not shrink either.
    l->setText(QString());
    QCoreApplication::processEvents();
    QCOMPARE(l->size(), QSize(60, 18));
}

QTEST_MAIN(TestLbl)
#include "tst_lbl.moc"
