// A skin changes colours and pictures, never a font, a size, a place or a
// text: every widget of both windows keeps what its form gave it through
// any number of skin changes, and the About box opened after a change looks
// as it does when its skin was there from the start.

#include <QFontInfo>
#include <QImage>
#include <QMap>
#include <QPushButton>
#include <QTest>

#include "appfixture.h"
#include "skins/skinstore.h"

using namespace corvisel;

namespace {

// A widget's path from its window: object names, or the class and its rank
// among siblings of that class for the unnamed parts Qt adds.
QString pathOf(const QWidget *widget)
{
    QStringList parts;
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QString part = w->objectName();
        if (part.isEmpty()) {
            int rank = 0;
            if (const QObject *parent = w->parent())
                for (const QObject *sibling : parent->children()) {
                    if (sibling == w)
                        break;
                    if (sibling->metaObject() == w->metaObject())
                        ++rank;
                }
            part = QStringLiteral("%1#%2").arg(QLatin1String(w->metaObject()->className())).arg(rank);
        }
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

// What a skin must leave alone on one widget: the font asked for and the
// face and height it got, the place and size, and the text.
QString lookOf(const QWidget *w)
{
    const QFontInfo got(w->font());
    QString text;
    if (w->isWindow())
        text = w->windowTitle();
    else if (w->metaObject()->indexOfProperty("text") >= 0)
        text = w->property("text").toString();
    return QStringLiteral("font %1 | got %2 %3px weight %4 | at %5,%6 %7x%8 | text \"%9\"")
        .arg(w->font().toString(), got.family())
        .arg(got.pixelSize())
        .arg(got.weight())
        .arg(w->x())
        .arg(w->y())
        .arg(w->width())
        .arg(w->height())
        .arg(text);
}

// The controls of the forms, or every widget (Qt's own parts included);
// only what the window would show (a hidden part's place means nothing).
enum Which { FormControls, EveryWidget };

using Looks = QMap<QString, QString>;

Looks looksOf(const QList<QWidget *> &windows, Which which)
{
    Looks looks;
    for (QWidget *window : windows) {
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets.prepend(window);
        for (QWidget *w : std::as_const(widgets)) {
            if (!w->isVisibleTo(window) && w != window)
                continue;
            const QString name = w->objectName();
            if (which == FormControls && (name.isEmpty() || name.startsWith(QLatin1String("qt_"))))
                continue;
            looks.insert(pathOf(w), lookOf(w));
        }
    }
    // The skin button names the skin: its text changes by design.
    for (auto it = looks.begin(); it != looks.end(); ++it)
        if (it.key().endsWith(QLatin1String("/BitBtnSkin")))
            it.value().replace(QRegularExpression(QStringLiteral("S&kin \\d+")), QStringLiteral("S&kin N"));
    return looks;
}

// The differences, one line each (printed in full: a failure's message is
// cut short); empty when both are alike.
QString differences(const Looks &before, const Looks &after)
{
    QStringList lines;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QString now = after.value(it.key(), QStringLiteral("<gone>"));
        if (now != it.value())
            lines << QStringLiteral("%1\n   was %2\n   now %3").arg(it.key(), it.value(), now);
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            lines << QStringLiteral("%1: new").arg(it.key());
    if (!lines.isEmpty())
        qInfo().noquote() << lines.join(QLatin1Char('\n'));
    return lines.join(QLatin1Char('\n'));
}

QList<QWidget *> bothWindows() { return {FormAliases, FormSobre}; }

// The About box on screen and active, as the About button leaves it.
bool showAboutBox()
{
    FormSobre->show();
    FormSobre->activateWindow();
    // The box's window counts as active while its parent is: wait for the
    // activation itself.
    return QTest::qWaitForWindowActive(FormSobre)
           && QTest::qWaitFor([] { return QApplication::activeWindow() == FormSobre; });
}

// The About box's texts as drawn: its four lines, the version line and the
// button.
const char *const TextAreas[] = {"lbl1", "mscVersao", "lbl4", "lbl2", "lbl3", "btnOk"};

QMap<QString, QImage> aboutTexts()
{
    QMap<QString, QImage> images;
    for (const char *name : TextAreas)
        images.insert(QLatin1String(name), findControl(FormSobre, name)->grab().toImage());
    return images;
}

// How many pixels of two drawings of the same area differ.
int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            count += x.pixel(col, row) != y.pixel(col, row);
    return count;
}

QByteArray settingsWithSkin(int skin) { return "5.12.34.56\r\n3\r\n\r\n" + QByteArray::number(skin) + "\r\n"; }

} // namespace

class TestSkinSwitch : public AppTest
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        AppTest::cleanup();
        skins::loadFromStore(0);
    }

    void fullTurnLeavesEveryWidgetAsItWas_data();
    void fullTurnLeavesEveryWidgetAsItWas();
    void aboutBoxAfterSkinChangesLooksAsBefore_data();
    void aboutBoxAfterSkinChangesLooksAsBefore();
};

void TestSkinSwitch::fullTurnLeavesEveryWidgetAsItWas_data()
{
    QTest::addColumn<bool>("aboutShownFirst");
    QTest::newRow("About box not shown yet") << false;
    QTest::newRow("About box shown before") << true;
}

void TestSkinSwitch::fullTurnLeavesEveryWidgetAsItWas()
{
    QFETCH(bool, aboutShownFirst);
    f->write("meuip.txt", settingsWithSkin(0));
    TFormAliases *w = f->start();
    if (aboutShownFirst) {
        QVERIFY(showAboutBox());
        FormSobre->hide();
    }
    const Looks controls = looksOf(bothWindows(), FormControls);
    const Looks everything = looksOf(bothWindows(), EveryWidget);
    QVERIFY(controls.contains(QStringLiteral("FormSobre/scroller/qt_scrollarea_viewport/page/lbl1")));
    QVERIFY(controls.contains(QStringLiteral("FormAliases/pgc1/qt_tabwidget_stackedwidget/TabSheet2/img3")));
    auto *skinButton = findControl<QPushButton>(w, "BitBtnSkin");
    for (int click = 1; click <= skins::count(); ++click) {
        QTest::mouseClick(skinButton, Qt::LeftButton);
        QCOMPARE(skins::current(), click % skins::count());
        // Every skin: the forms' controls as they were.
        const QString changed = differences(controls, looksOf(bothWindows(), FormControls));
        QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("skin %1:\n%2").arg(click).arg(changed)));
    }
    // Back at the first skin: every widget as it was, Qt's own parts too.
    const QString changed = differences(everything, looksOf(bothWindows(), EveryWidget));
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
}

void TestSkinSwitch::aboutBoxAfterSkinChangesLooksAsBefore_data()
{
    QTest::addColumn<int>("clicks");
    for (int clicks : {1, 2, 8, 13, 14, 16, 17, 34})
        QTest::addRow("%d clicks", clicks) << clicks;
}

void TestSkinSwitch::aboutBoxAfterSkinChangesLooksAsBefore()
{
    // The same skin twice: once there from the start, once reached by the
    // skin button. The box must look the same to the pixel.
    QFETCH(int, clicks);
    const int skin = clicks % skins::count();

    skins::loadFromStore(skin);
    f->write("meuip.txt", settingsWithSkin(skin));
    f->start();
    QVERIFY(showAboutBox());
    const QMap<QString, QImage> expected = aboutTexts();
    // The page and all on it; the box's own size is its frame's business
    // (on X11 it is fitted to the window manager's frame while shown).
    const Looks expectedLooks = looksOf({findControl(FormSobre, "page")}, EveryWidget);
    FormSobre->hide();
    destroyWindows();

    skins::loadFromStore(0);
    f->write("meuip.txt", settingsWithSkin(0));
    TFormAliases *w = f->start();
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(findControl<QPushButton>(w, "BitBtnSkin"), Qt::LeftButton);
    QCOMPARE(skins::current(), skin);
    QVERIFY(showAboutBox());
    const QMap<QString, QImage> seen = aboutTexts();
    for (const char *name : TextAreas) {
        const QString area = QLatin1String(name);
        const int differing = differingPixels(expected.value(area), seen.value(area));
        if (differing) {
            const QString prefix =
                QDir::temp().filePath(QStringLiteral("corvisel-skinswitch-%1-%2").arg(clicks).arg(area));
            expected.value(area).save(prefix + QStringLiteral("-expected.png"));
            seen.value(area).save(prefix + QStringLiteral("-seen.png"));
        }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1: %2 of %3 x %4 pixels differ")
                                                .arg(area)
                                                .arg(differing)
                                                .arg(expected.value(area).width())
                                                .arg(expected.value(area).height())));
    }
    const QString changed = differences(expectedLooks, looksOf({findControl(FormSobre, "page")}, EveryWidget));
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
}

QTEST_MAIN(TestSkinSwitch)
#include "tst_skinswitch.moc"
