// The About box: its controls, the texts it fills at creation and on every
// showing, the web address of every clickable control, and its keys: Tab
// walks its lines, Enter or Space on a line opens the address.

#include <memory>

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "appfixture.h"
#include "controls/btn_h.h"
#include "controls/img_h.h"
#include "controls/lbl_h.h"
#include "controls/msc_h.h"
#include "texts/scrambled.h"

using namespace corvisel;

namespace {

// Counts the size changes a widget gets while it is on screen.
class ResizeCounter : public QObject
{
public:
    explicit ResizeCounter(QWidget *w) : m_widget(w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_widget && e->type() == QEvent::Resize && m_widget->isVisible() && m_widget->windowHandle()
            && m_widget->windowHandle()->isExposed())
            ++count;
        return false;
    }

private:
    QWidget *m_widget;
};

} // namespace

class TestFormSobre : public AppTest
{
    Q_OBJECT

private slots:
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void labelsFilledAtCreation();
    void clicksOpenTheSiteAddress_data();
    void clicksOpenTheSiteAddress();
    void followsTheLanguageOnEveryShowing();
    void escapeDoesNotCloseEnterDoes();
    void aboutButtonShowsTheBoxModally();
    void scrollBarsWhenMadeSmaller();
    void designedOuterSizeFromTheFirstShowing_data();
    void designedOuterSizeFromTheFirstShowing();
    void tabWalksTheLinesInReadingOrder();
    void enterOrSpaceOnALineOpensTheSite_data();
    void enterOrSpaceOnALineOpensTheSite();
    void linesLookAsDrawnUntilTabReachesThem_data();
    void linesLookAsDrawnUntilTabReachesThem();
};

void TestFormSobre::controlsAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("place");
    QTest::newRow("imgSobre") << "imgSobre"
                              << "corvisel::Timg" << QRect(8, 8, 317, 190);
    QTest::newRow("lbl1") << "lbl1"
                          << "corvisel::Tlbl" << QRect(8, 200, 317, 18);
    QTest::newRow("mscVersao") << "mscVersao"
                               << "corvisel::Tmsc" << QRect(8, 224, 317, 25);
    QTest::newRow("lbl4") << "lbl4"
                          << "corvisel::Tlbl" << QRect(136, 264, 189, 18);
    QTest::newRow("lbl2") << "lbl2"
                          << "corvisel::Tlbl" << QRect(8, 280, 117, 18);
    QTest::newRow("lbl3") << "lbl3"
                          << "corvisel::Tlbl" << QRect(136, 300, 189, 18);
    QTest::newRow("btnOk") << "btnOk"
                           << "corvisel::Tbtn" << QRect(132, 328, 81, 33);
}

void TestFormSobre::controlsAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, place);
    f->start();
    QWidget *control = FormSobre->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    QCOMPARE(control->geometry(), place);
    QCOMPARE(control->parentWidget(), findControl<QWidget>(FormSobre, "page"));
}

void TestFormSobre::labelsFilledAtCreation()
{
    f->start();
    TFormSobre *box = FormSobre;
    QCOMPARE(box->objectName(), QStringLiteral("FormSobre"));
    QCOMPARE(findControl<Tlbl>(box, "lbl1")->text(), toUi(unscrambleText(about::storedSiteLine())));
    QCOMPARE(findControl<Tlbl>(box, "lbl4")->text(), toUi(unscrambleText(about::storedUpperCredit())));
    QCOMPARE(findControl<Tlbl>(box, "lbl3")->text(), toUi(unscrambleText(about::storedLowerCredit())));
    QCOMPARE(findControl<Tlbl>(box, "lbl2")->text(), QStringLiteral("Developed by"));
    QVERIFY(!findControl<Tlbl>(box, "lbl1")->text().isEmpty());
    for (Tlbl *label : {findControl<Tlbl>(box, "lbl1"), findControl<Tlbl>(box, "lbl2"), findControl<Tlbl>(box, "lbl3"),
                        findControl<Tlbl>(box, "lbl4")}) {
        QCOMPARE(label->font().pixelSize(), 16);
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().family(), QStringLiteral("Liberation Sans")); // the design's Arial
        // Blue (the skin may give its own shade of it).
        const QColor ink = label->palette().color(QPalette::WindowText);
        QVERIFY2(ink.blue() >= 200 && ink.red() < 60 && ink.green() < 60, qPrintable(ink.name()));
        QVERIFY(label->alignment() & Qt::AlignHCenter);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    }
    // Read-only, not disabled, so that Tab reaches it; clicks pass it by.
    QVERIFY(findControl<Tmsc>(box, "mscVersao")->isReadOnly());
    QVERIFY(findControl<Tmsc>(box, "mscVersao")->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(findControl<Tmsc>(box, "mscVersao")->alignmentMode(), msc::taCenter);
    QVERIFY(findControl<Tmsc>(box, "mscVersao")->letras() && findControl<Tmsc>(box, "mscVersao")->acentos());
    QCOMPARE(findControl<Tbtn>(box, "btnOk")->text(), QStringLiteral("OK"));
    QVERIFY(findControl<Tbtn>(box, "btnOk")->isDefault());
    QVERIFY(findControl<Tbtn>(box, "btnOk")->toolTip().isEmpty());
    QVERIFY(findControl<Timg>(box, "imgSobre")->stretch());
}

void TestFormSobre::clicksOpenTheSiteAddress_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"imgSobre", "lbl1", "lbl2", "lbl3", "lbl4"})
        QTest::newRow(name) << name;
}

void TestFormSobre::clicksOpenTheSiteAddress()
{
    QFETCH(QString, name);
    f->start();
    FormSobre->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormSobre));
    QWidget *control = FormSobre->findChild<QWidget *>(name);
    QTest::mouseClick(control, Qt::LeftButton);
    const QString address = QStringLiteral("http://") + toUi(unscrambleText(about::storedSiteAddress()));
    QCOMPARE(f->opened, QStringList{address});
    QVERIFY(FormSobre->isVisible());
    // The version field is not a link.
    QTest::mouseClick(findControl<Tmsc>(FormSobre, "mscVersao"), Qt::LeftButton);
    QCOMPARE(f->opened.size(), 1);
}

void TestFormSobre::followsTheLanguageOnEveryShowing()
{
    TFormAliases *w = f->start();
    const QString site = findControl<Tlbl>(FormSobre, "lbl1")->text();
    FormSobre->show();
    QCOMPARE(FormSobre->windowTitle(), QStringLiteral("About"));
    QCOMPARE(findControl<Tmsc>(FormSobre, "mscVersao")->text(), QStringLiteral("Corvisel version 1.0 (Freeware)"));
    FormSobre->hide();

    QTest::mouseClick(findControl<Timg>(w, "img1"), Qt::LeftButton);
    // Not before the next showing.
    QCOMPARE(FormSobre->windowTitle(), QStringLiteral("About"));
    FormSobre->show();
    QCOMPARE(FormSobre->windowTitle(), QStringLiteral("Sobre"));
    QCOMPARE(findControl<Tmsc>(FormSobre, "mscVersao")->text(), QString::fromUtf8("Corvisel versão 1.0 (Freeware)"));
    // The labels keep the texts of creation.
    QCOMPARE(findControl<Tlbl>(FormSobre, "lbl1")->text(), site);
    QCOMPARE(findControl<Tlbl>(FormSobre, "lbl2")->text(), QStringLiteral("Developed by"));
}

void TestFormSobre::escapeDoesNotCloseEnterDoes()
{
    f->start();
    FormSobre->show();
    FormSobre->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FormSobre));
    // The box's window counts as active while its parent is: wait for the
    // activation itself.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(FormSobre));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(findControl<Tbtn>(FormSobre, "btnOk")));
    QTest::keyClick(findControl<Tbtn>(FormSobre, "btnOk"), Qt::Key_Escape);
    QVERIFY(FormSobre->isVisible());
    QTest::keyClick(findControl<Tbtn>(FormSobre, "btnOk"), Qt::Key_Return);
    QVERIFY(!FormSobre->isVisible());
    // The close box still closes it.
    FormSobre->show();
    QVERIFY(FormSobre->close());
    QVERIFY(!FormSobre->isVisible());
}

void TestFormSobre::aboutButtonShowsTheBoxModally()
{
    TFormAliases *w = f->start();
    QTest::mouseClick(findControl<Timg>(w, "img2"), Qt::LeftButton);
    QString seenTitle;
    bool seenModal = false;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        seenModal = modal == FormSobre;
        seenTitle = FormSobre->windowTitle();
        QTest::mouseClick(findControl<Tbtn>(FormSobre, "btnOk"), Qt::LeftButton);
    });
    QTest::mouseClick(findControl<QPushButton>(w, "btnSobre"), Qt::LeftButton); // returns when the box is closed
    QVERIFY(seenModal);
    QCOMPARE(seenTitle, QStringLiteral("Sobre"));
    QVERIFY(!FormSobre->isVisible());
    QVERIFY(w->isVisible());
    QCOMPARE(w->changeState(), Unchanged);
}

void TestFormSobre::scrollBarsWhenMadeSmaller()
{
    f->start();
    FormSobre->show();
    auto *scroller = FormSobre->findChild<QScrollArea *>();
    QVERIFY(scroller);
    QVERIFY(QTest::qWaitForWindowExposed(FormSobre));
    QTRY_VERIFY(!scroller->verticalScrollBar()->isVisible());
    QVERIFY(!scroller->horizontalScrollBar()->isVisible());
    FormSobre->resize(200, 150);
    QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());
    QVERIFY(scroller->horizontalScrollBar()->isVisible());
    // The controls keep their places on the page.
    QCOMPARE(findControl<Tbtn>(FormSobre, "btnOk")->geometry(), QRect(132, 328, 81, 33));
}

void TestFormSobre::designedOuterSizeFromTheFirstShowing_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("shown by the About button") << true;
    QTest::newRow("shown alone") << false;
}

void TestFormSobre::designedOuterSizeFromTheFirstShowing()
{
    // The outer size, frame included, is 342 x 400 (times the scale factor
    // in device pixels) from the very first showing, with every control in
    // sight and no scroll bar. Only a window manager gives the box a frame:
    // this runs on X11 under openbox (tools/xrun does both).
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a window manager's frame: X11 only (run through tools/xrun)");
    QFETCH(bool, byButton);
    TFormAliases *w = f->start();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // A logical pixel at a fractional scale factor may round either way.
    const int slack =
        qFuzzyCompare(FormSobre->devicePixelRatioF(), qRound(FormSobre->devicePixelRatioF()) * 1.0) ? 0 : 1;
    const auto check = [&](const char *when) {
        const QSize outer = FormSobre->frameGeometry().size();
        QVERIFY2(qAbs(outer.width() - 342) <= slack && qAbs(outer.height() - 400) <= slack,
                 qPrintable(QStringLiteral("%1: outer %2 x %3, client %4 x %5")
                                .arg(QLatin1String(when))
                                .arg(outer.width())
                                .arg(outer.height())
                                .arg(FormSobre->width())
                                .arg(FormSobre->height())));
        auto *scroller = FormSobre->findChild<QScrollArea *>();
        QVERIFY(!scroller->horizontalScrollBar()->isVisible());
        QVERIFY(!scroller->verticalScrollBar()->isVisible());
        QWidget *ok = findControl(FormSobre, "btnOk");
        const QRect okInBox(ok->mapTo(FormSobre, QPoint(0, 0)), ok->size());
        QVERIFY2(FormSobre->rect().contains(okInBox), when);
        // Centred on the screen: as much space on either side, to two pixels
        // (four at a fractional scale factor); on tools/xrun's 1280 x 1024
        // screen at scale 1, 469 pixels left and right, 312 above and below.
        const bool knownScreen = slack == 0 && FormSobre->screen()->availableGeometry() == QRect(0, 0, 1280, 1024);
        const auto centred = [slack, knownScreen] {
            const QMargins space = spaceAround(FormSobre);
            if (knownScreen)
                return space == QMargins(469, 312, 469, 312);
            return qAbs(space.left() - space.right()) <= 2 + 2 * slack
                   && qAbs(space.top() - space.bottom()) <= 2 + 2 * slack;
        };
        QTRY_VERIFY2(centred(), qPrintable(QStringLiteral("%1: frame at %2,%3 %4 x %5")
                                               .arg(QLatin1String(when))
                                               .arg(FormSobre->frameGeometry().x())
                                               .arg(FormSobre->frameGeometry().y())
                                               .arg(outer.width())
                                               .arg(outer.height())));
    };
    ResizeCounter resizes(FormSobre);
    QList<int> resizesInSight;
    for (const char *showing : {"first showing", "second showing"}) {
        resizes.count = 0;
        bool seen = false;
        const auto look = [&] {
            // Once the window manager has framed it, the size must already be right.
            QTRY_VERIFY(FormSobre->isVisible() && FormSobre->frameGeometry().size() != FormSobre->size());
            QTest::qWait(100);
            check(showing);
            seen = true;
        };
        if (byButton) {
            QTimer::singleShot(0, [&] {
                look();
                FormSobre->btnOkClick();
            });
            QTest::mouseClick(findControl(w, "btnSobre"), Qt::LeftButton);
        } else {
            FormSobre->show();
            look();
            FormSobre->hide();
        }
        QVERIFY(seen);
        if (QTest::currentTestFailed())
            return;
        resizesInSight << resizes.count;
    }
    // Before its first showing the box takes the frame of the main window
    // for its own; a window manager that frames a resizable window
    // differently costs one correction in sight. Later showings know the
    // frame: no change at all.
    QVERIFY2(resizesInSight.at(0) <= 1, qPrintable(QString::number(resizesInSight.at(0))));
    QCOMPARE(resizesInSight.at(1), 0);
}

namespace {

// The About box shown and active, the focus on OK.
bool showActiveBox()
{
    FormSobre->show();
    FormSobre->activateWindow();
    if (!QTest::qWaitForWindowActive(FormSobre))
        return false;
    // The box's window counts as active while its parent is: wait for the
    // activation itself.
    return QTest::qWaitFor([] { return QApplication::activeWindow() == FormSobre; })
           && QApplication::focusWidget() == findControl(FormSobre, "btnOk");
}

QImage look(QWidget *w) { return w->grab().toImage(); }

} // namespace

void TestFormSobre::tabWalksTheLinesInReadingOrder()
{
    // From OK: the site line, the version line, "Developed by" and the two
    // credits, and OK again; Shift+Tab the other way. The picture is the
    // site line's link again and takes no stop.
    f->start();
    QVERIFY(showActiveBox());
    const QStringList order{"lbl1", "mscVersao", "lbl2", "lbl4", "lbl3", "btnOk"};
    QStringList walked;
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, order);
    walked.clear();
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        walked.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(walked, QStringList{"btnOk"} + order.mid(0, order.size() - 1));
}

void TestFormSobre::enterOrSpaceOnALineOpensTheSite_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("site line, Return") << "lbl1" << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Developed by, Space") << "lbl2" << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("upper credit, keypad Enter") << "lbl4" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("lower credit, Space") << "lbl3" << int(Qt::Key_Space) << int(Qt::NoModifier);
}

void TestFormSobre::enterOrSpaceOnALineOpensTheSite()
{
    // As a click does, and the box stays open (Enter is not OK's there).
    QFETCH(QString, line);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    f->start();
    QVERIFY(showActiveBox());
    while (QApplication::focusWidget()->objectName() != line) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget()->objectName() != QLatin1String("btnOk"));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QString address = QStringLiteral("http://") + toUi(unscrambleText(about::storedSiteAddress()));
    QCOMPARE(f->opened, QStringList{address});
    QVERIFY(FormSobre->isVisible());
    // A key with a modifier is no click.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(f->opened.size(), 1);
}

void TestFormSobre::linesLookAsDrawnUntilTabReachesThem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("tabs");
    QTest::newRow("site line") << "lbl1" << 1;
    QTest::newRow("version line") << "mscVersao" << 2;
    QTest::newRow("lower credit") << "lbl3" << 5;
}

void TestFormSobre::linesLookAsDrawnUntilTabReachesThem()
{
    // Every pixel as drawn while a line has no focus; a mark while it has;
    // the drawing again once Tab has left it. The version line looks like
    // the disabled field it was drawn as.
    QFETCH(QString, line);
    QFETCH(int, tabs);
    f->start();
    QVERIFY(showActiveBox());
    QWidget *control = findControl(FormSobre, line.toLatin1().constData());
    const QImage drawn = look(control);
    if (line == QLatin1String("mscVersao")) {
        auto *twin = new Tmsc(control->parentWidget());
        twin->setGeometry(control->geometry().translated(0, 400));
        twin->setFont(control->font());
        twin->setAlignment(static_cast<Tmsc *>(control)->alignment());
        twin->setText(static_cast<Tmsc *>(control)->text());
        twin->setEnabled(false);
        twin->show();
        QCOMPARE(look(twin), drawn);
        delete twin;
    }
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control);
    QVERIFY(look(control) != drawn);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != control);
    QCOMPARE(look(control), drawn);
}

QTEST_MAIN(TestFormSobre)
#include "tst_formsobre.moc"
