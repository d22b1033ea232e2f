// Timg: the picture sits at the top left, unscaled.
#include <QPainter>
#include <QtTest>

#include "controls/img_h.h"

using namespace corvisel;

// One test draws the control into an image and looks at single pixels around the picture's edge;
// the other compares the control's size after a picture is set.
class TestImg : public QObject
{
    Q_OBJECT

private slots:
    void topLeftUnscaled();
    void autoSizeTakesPictureSize();
};

void TestImg::topLeftUnscaled()
{
    QPixmap picture(10, 6);
    picture.fill(Qt::red);
    Timg img;
    // Larger than the 10 by 6 picture, so stretching or centring would move the red area and show
    // in the pixels.
    img.resize(40, 30);
    img.setPicture(picture);
    QVERIFY(!img.stretch());
    img.setAttribute(Qt::WA_TranslucentBackground);
    QImage shot(img.size(), QImage::Format_ARGB32);
    shot.fill(Qt::blue);
    // DrawChildren leaves out the window background, so pixels outside the picture are not painted
    // over the blue.
    img.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(QColor(shot.pixel(0, 0)), QColor(Qt::red));
    // The picture's last pixel is (9, 5); one step right or down must no longer be red.
    QCOMPARE(QColor(shot.pixel(9, 5)), QColor(Qt::red));
    QVERIFY(QColor(shot.pixel(10, 5)) != QColor(Qt::red));
    QVERIFY(QColor(shot.pixel(9, 6)) != QColor(Qt::red));
    QCOMPARE(img.size(), QSize(40, 30));
}

void TestImg::autoSizeTakesPictureSize()
{
    QPixmap picture(90, 51);
    picture.fill(Qt::green);
    Timg img;
    img.setAutoSize(true);
    img.setPicture(picture);
    QCOMPARE(img.size(), QSize(90, 51));
}

QTEST_MAIN(TestImg)
#include "tst_img.moc"
