// The program's PNG reader: every picture decodes to Qt's own pixels, and
// reading one loads no image-format plugin.
#include <QtTest>

#include <QColorSpace>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "app/app.h"

class TestPngReader : public QObject
{
    Q_OBJECT

private slots:
    // The program's set-up, which reads its icon.
    void initTestCase() { corvisel::setUpApplication(*qApp); }
    void loadsNoImageFormatPlugin();
    void decodesAsQtsBuiltInReader_data();
    void decodesAsQtsBuiltInReader();
};

// The ways the program reads its pictures: a pixmap from a file (the icon,
// flags and glyphs), a header-only size (the pictures' engines) and an icon
// from a file (a style sheet's url()). Qt would otherwise load every plugin
// it finds, asking each whether it reads ".png".
void TestPngReader::loadsNoImageFormatPlugin()
{
#ifndef __linux__
    QSKIP("the loaded libraries are read from /proc/self/maps");
#else
    QVERIFY(!QPixmap(QStringLiteral(":/pictures/flag_br.png")).isNull());
    QCOMPARE(QImageReader(QStringLiteral(":/pictures/about.png")).size(), QSize(288, 190));
    QVERIFY(!QIcon(QStringLiteral(":/skins/arrows/up00.png")).pixmap(QSize(8, 8)).isNull());
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    QVERIFY2(!loaded.contains("/imageformats/"), loaded.constData());
#endif
}

void TestPngReader::decodesAsQtsBuiltInReader_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path : {":/pictures/app_icon.png", ":/pictures/flag_us@1.5x.png", ":/pictures/glyph_ok@2x.png",
                             ":/pictures/about@2x.png", ":/skins/arrows/down13.png"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestPngReader::decodesAsQtsBuiltInReader()
{
    QFETCH(QString, path);
    // Read by content, Qt asks the plugins (none reads PNG) and then its
    // built-in reader.
    QImageReader builtIn(path);
    builtIn.setDecideFormatFromContent(true);
    const QImage expected = builtIn.read();
    QVERIFY2(!expected.isNull(), qPrintable(builtIn.errorString()));

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), expected.size());
    const QImage image = reader.read();
    QCOMPARE(image.format(), expected.format());
    QCOMPARE(image.colorSpace(), expected.colorSpace());
    QCOMPARE(image, expected);
    QCOMPARE(QPixmap(path).toImage(), QPixmap::fromImage(expected).toImage());
}

QTEST_MAIN(TestPngReader)
#include "tst_pngreader.moc"
