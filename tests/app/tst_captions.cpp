// Every caption of both windows is drawn whole: the grid's heading, the
// labels, the button texts and the About box's texts. A control is painted
// once into a recorder that notes each text it draws (text, font, pen,
// baseline), and once for real (grab()); the real pixels must have ink where
// the font's metrics put the line's first and last glyph, and inside every
// glyph's box. A glyph the font engine loses (Wine's GDI once dropped the
// "I" of "IP Convidado" at 11 pixels) leaves its box empty.

#include <algorithm>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHeaderView>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTableView>
#include <QTextLayout>
#include <QTest>

#include "appfixture.h"

using namespace corvisel;

namespace {

// One run of text as a control draws it, in the control's coordinates.
struct DrawnText {
    QString text;
    QFont font;
    QPointF baseline; // the pen position on the baseline where the run starts
    QColor pen;
};

// A paint engine that draws nothing and notes every run of text.
class TextRecorder : public QPaintEngine
{
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawPoints(const QPointF *, int) override {}

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        if (!item.text().trimmed().isEmpty())
            texts.append({item.text(), item.font(), painter()->deviceTransform().map(p), painter()->pen().color()});
    }

    QList<DrawnText> texts;
};

// A device of a control's size and resolution that paints into the recorder.
class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(const QWidget *control) : m_control(control) {}

    QPaintEngine *paintEngine() const override { return &m_recorder; }
    const QList<DrawnText> &texts() const { return m_recorder.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_control->width();
        case PdmHeight:
            return m_control->height();
        case PdmWidthMM:
            return m_control->widthMM();
        case PdmHeightMM:
            return m_control->heightMM();
        case PdmNumColors:
            return m_control->colorCount();
        case PdmDepth:
            return m_control->depth();
        case PdmDpiX:
            return m_control->logicalDpiX();
        case PdmDpiY:
            return m_control->logicalDpiY();
        case PdmPhysicalDpiX:
            return m_control->physicalDpiX();
        case PdmPhysicalDpiY:
            return m_control->physicalDpiY();
        case PdmDevicePixelRatio:
            return m_control->devicePixelRatio();
        case PdmDevicePixelRatioScaled:
            return int(m_control->devicePixelRatioF() * devicePixelRatioFScale());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Qt 6.8 reads the ratio as a double split over two metrics.
        case PdmDevicePixelRatioF_EncodedA:
        case PdmDevicePixelRatioF_EncodedB:
            return encodeMetricF(m, m_control->devicePixelRatioF());
#endif
        }
        return 0;
    }

private:
    const QWidget *m_control;
    mutable TextRecorder m_recorder;
};

// One line of a caption: the runs drawn on one baseline, in order (a
// caption with a mnemonic is drawn as several runs).
struct Line {
    QString text;
    QList<DrawnText> runs;
};

QList<Line> linesOf(const QList<DrawnText> &runs)
{
    QList<Line> lines;
    for (const DrawnText &run : runs) {
        if (lines.isEmpty() || !qFuzzyCompare(lines.last().runs.first().baseline.y(), run.baseline.y()))
            lines.append(Line());
        lines.last().text += run.text;
        lines.last().runs.append(run);
    }
    return lines;
}

int colourDistance(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

// The control's pixels, read as ink or background along the rows of one
// run above its baseline (below it sits a mnemonic's underline). Each row's
// background is its pixel least like the pen within the run's reach; a
// pixel is ink when it lies a quarter of the way or more from that
// background towards the pen (a glyph's edge drawn smooth counts).
class InkMap
{
public:
    InkMap(const QImage &image, const DrawnText &run, int left, int right) : m_image(image), m_pen(run.pen.rgb())
    {
        const QFontMetricsF metrics(run.font);
        const qreal scale = image.devicePixelRatio();
        m_top = qMax(0, int((run.baseline.y() - metrics.ascent()) * scale));
        m_bottom = qMin(image.height(), qCeil(run.baseline.y() * scale));
        left = qMax(0, left);
        right = qMin(image.width(), right);
        for (int y = m_top; y < m_bottom; ++y) {
            QRgb background = m_pen;
            for (int x = left; x < right; ++x) {
                const QRgb p = image.pixel(x, y);
                if (colourDistance(p, m_pen) > colourDistance(background, m_pen))
                    background = p;
            }
            m_background.append(background);
        }
    }

    bool ink(int x, int y) const
    {
        if (x < 0 || x >= m_image.width())
            return false;
        const QRgb p = m_image.pixel(x, y);
        const QRgb background = m_background.at(y - m_top);
        // A row without text: the pen and the background are alike there.
        if (colourDistance(background, m_pen) < 90)
            return false;
        return 4 * colourDistance(p, background) > colourDistance(m_pen, background);
    }

    bool inkInColumn(int x) const
    {
        for (int y = m_top; y < m_bottom; ++y)
            if (ink(x, y))
                return true;
        return false;
    }

private:
    const QImage &m_image;
    QRgb m_pen;
    int m_top = 0;
    int m_bottom = 0;
    QList<QRgb> m_background;
};

// The ink boxes of a run's glyphs, placed as the text layout places them
// (each glyph's advance rounded as the font engine asks), in the control's
// coordinates; blanks have none.
QList<QRectF> glyphBoxes(const DrawnText &run)
{
    QTextLayout layout(run.text, run.font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QList<QRectF> boxes;
    for (const QGlyphRun &glyphs : line.glyphRuns()) {
        const QRawFont font = glyphs.rawFont();
        const QList<quint32> indexes = glyphs.glyphIndexes();
        const QList<QPointF> positions = glyphs.positions();
        // GDI gives a blank a box of one pixel.
        const QList<quint32> blank = font.glyphIndexesForString(QStringLiteral(" "));
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QRectF box = font.boundingRect(indexes.at(i));
            if (!box.isEmpty() && !blank.contains(indexes.at(i)))
                boxes.append(box.translated(run.baseline.x() + positions.at(i).x(), run.baseline.y()));
        }
    }
    std::sort(boxes.begin(), boxes.end(), [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
    return boxes;
}

// The control that draws a caption: the named control of the main window
// or the About box, or the viewport of the grid's heading.
QWidget *captionControl(const QString &window, const QString &name)
{
    QWidget *form = window == QLatin1String("about") ? static_cast<QWidget *>(FormSobre) : FormAliases;
    if (name == QLatin1String("heading"))
        return findControl<QTableView>(form, "StringGrid1")->horizontalHeader()->viewport();
    return findControl(form, name.toLatin1().constData());
}

} // namespace

class TestCaptions : public AppTest
{
    Q_OBJECT

private slots:
    void everyGlyphIsInked_data();
    void everyGlyphIsInked();
};

void TestCaptions::everyGlyphIsInked_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::newRow("heading") << "main"
                             << "heading"
                             << "IP Guest - Click to edit";
    QTest::newRow("lblIPMaquina") << "main"
                                  << "lblIPMaquina"
                                  << "IP of the Hamachi in your pc";
    QTest::newRow("lblIPConvidado") << "main"
                                    << "lblIPConvidado"
                                    << "Input IP of Guest";
    QTest::newRow("btnGravar") << "main"
                               << "btnGravar"
                               << "Save";
    QTest::newRow("btnSair") << "main"
                             << "btnSair"
                             << "Exit";
    QTest::newRow("BitBtnSkin") << "main"
                                << "BitBtnSkin"
                                << "Skin 0";
    QTest::newRow("btnSobre") << "main"
                              << "btnSobre"
                              << "About";
    QTest::newRow("btnNovoIP") << "main"
                               << "btnNovoIP"
                               << "Ok";
    QTest::newRow("about lbl1") << "about"
                                << "lbl1"
                                << "corvisel.example.org";
    QTest::newRow("about mscVersao") << "about"
                                     << "mscVersao"
                                     << "Corvisel version 1.0 (Freeware)";
    QTest::newRow("about lbl4") << "about"
                                << "lbl4"
                                << "The Corvisel developers";
    QTest::newRow("about lbl2") << "about"
                                << "lbl2"
                                << "Developed by";
    QTest::newRow("about lbl3") << "about"
                                << "lbl3"
                                << "Free software, 2026";
    QTest::newRow("about btnOk") << "about"
                                 << "btnOk"
                                 << "OK";
}

void TestCaptions::everyGlyphIsInked()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, caption);

    f->start();
    if (window == QLatin1String("about")) {
        FormSobre->show();
        QVERIFY(QTest::qWaitForWindowExposed(FormSobre));
    }
    QWidget *drawer = captionControl(window, control);

    RecordingDevice recording(drawer);
    drawer->render(&recording, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QList<Line> lines = linesOf(recording.texts());
    QStringList drawn;
    for (const Line &line : lines)
        drawn << line.text;
    QCOMPARE(drawn, QStringList{caption});
    const Line &line = lines.first();

    // The pixels as the window shows them, over what lies behind the control.
    QWidget *form = drawer->window();
    const QImage image = form->grab(QRect(drawer->mapTo(form, QPoint()), drawer->size())).toImage();
    const qreal scale = image.devicePixelRatio();

    // Every glyph has ink inside its own box.
    for (const DrawnText &run : line.runs) {
        const QList<QRectF> boxes = glyphBoxes(run);
        QVERIFY(!boxes.isEmpty());
        const InkMap ink(image, run, qFloor(boxes.first().left() * scale) - 3, qCeil(boxes.last().right() * scale) + 3);
        for (const QRectF &box : boxes) {
            bool inked = false;
            for (int x = qFloor(box.left() * scale); x < qCeil(box.right() * scale) && !inked; ++x)
                inked = ink.inkInColumn(x);
            QVERIFY2(inked, qPrintable(QStringLiteral("\"%1\": no ink in the glyph box from x = %2 to %3")
                                           .arg(line.text)
                                           .arg(box.left())
                                           .arg(box.right())));
        }
    }

    // The line's first and last inked columns lie within two pixels of the
    // first glyph's left edge and of the last glyph's right edge.
    const DrawnText &first = line.runs.first();
    const qreal inkLeft = glyphBoxes(first).first().left();
    const InkMap firstInk(image, first, int((inkLeft - 3) * scale), int((inkLeft + 12) * scale));
    int found = -1;
    for (int x = int((inkLeft - 2) * scale); x < int((inkLeft + 12) * scale) && found < 0; ++x)
        if (firstInk.inkInColumn(x))
            found = x;
    QVERIFY2(found >= 0 && qAbs((found + 0.5) / scale - inkLeft) <= 2,
             qPrintable(QStringLiteral("\"%1\": the first glyph's ink should start at x = %2, it starts at %3")
                            .arg(line.text)
                            .arg(inkLeft)
                            .arg(found / scale)));
    const DrawnText &last = line.runs.last();
    const qreal inkRight = glyphBoxes(last).last().right();
    const InkMap lastInk(image, last, int((inkRight - 12) * scale), int((inkRight + 3) * scale));
    found = -1;
    for (int x = int((inkRight + 2) * scale); x > int((inkRight - 12) * scale) && found < 0; --x)
        if (lastInk.inkInColumn(x))
            found = x;
    QVERIFY2(found >= 0 && qAbs((found + 0.5) / scale - inkRight) <= 2,
             qPrintable(QStringLiteral("\"%1\": the last glyph's ink should end at x = %2, it ends at %3")
                            .arg(line.text)
                            .arg(inkRight)
                            .arg((found + 1) / scale)));
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
