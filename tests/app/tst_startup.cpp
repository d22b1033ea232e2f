// The start-up sequence as the program runs it, and the real dialogs: the
// standard boxes with Qt's Portuguese (Brazil) texts, answered by keys and
// clicks the way a user would.

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "appfixture.h"
#include "controls/btn_h.h"
#include "controls/fonts.h"
#include "controls/msc_h.h"

using namespace corvisel;

namespace {

// Plain copies of what a box showed. The box is closed by the time the test compares, so its
// values have to be taken while it is open.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool mainWindowVisible = false;
};

// Waits in the event loop for the next real message box, notes what it
// shows, then lets the action answer it.
void whenBoxShows(SeenBox *seen, std::function<void(QMessageBox *)> action)
{
    // Call this before the step that opens the box: that step blocks until the box is answered,
    // and the timer then fires inside the box's own event loop.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, seen, action] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer may fire before a box exists or while another modal widget is up; it then
        // waits for the next tick, 10 ms later.
        if (!box || !box->isVisible())
            return;
        // Stopped before the action runs, because the action can open another box, and a running
        // timer would report that one into the same record.
        poll->stop();
        // The timer is still emitting its signal at this point, so it is deleted later from the
        // event loop and not at once.
        poll->deleteLater();
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            seen->buttons << b->text();
        // A box can come up while the windows are still being made, when the FormAliases pointer
        // may be null.
        seen->mainWindowVisible = FormAliases && FormAliases->isVisible();
        action(box);
    });
    poll->start();
}

} // namespace

// These tests switch the automatic answers off wherever a real box is wanted and arm
// whenBoxShows() before the step that opens it. The calls that open a box return after it is
// answered, so the checks follow in plain order.
class TestAppStartup : public AppTest
{
    Q_OBJECT

private slots:
    void runsUntilTheMainWindowCloses();
    void messagesOfCreationComeBeforeTheWindow();
    void discardQuestionEscapeAnswersNo();
    void discardQuestionYesThenRestartNotice();
    void realErrorBox();
    void designFacesAreDrawnByTheFreeFaces();
};

void TestAppStartup::runsUntilTheMainWindowCloses()
{
    // The values come back in the checks below: the 3 on the fourth line as the caption "S&kin 3",
    // the 2 on the second as the Spanish caption "&Grabar".
    f->write("meuip.txt", "5.12.34.56\r\n2\r\n\r\n3\r\n");
    bool shownInLoop = false;
    QString skinCaption;
    QString saveCaption;
    bool sobreHidden = false;
    // Queued before the loop starts and run as soon as it does. The values are noted here and
    // compared after the run, since a failing check in the lambda would leave just the lambda and
    // not close the window.
    QTimer::singleShot(0, [&] {
        shownInLoop = FormAliases && FormAliases->isVisible();
        skinCaption = findControl<QPushButton>(FormAliases, "BitBtnSkin")->text();
        saveCaption = findControl<Tbtn>(FormAliases, "btnGravar")->text();
        sobreHidden = FormSobre && !FormSobre->isVisible();
        // Closing the main window is what lets runCorvisel() return.
        FormAliases->close();
    });
    const int code = runCorvisel(*qApp);
    QCOMPARE(code, 0);
    QVERIFY(shownInLoop);
    QVERIFY(sobreHidden);
    QCOMPARE(skinCaption, QStringLiteral("S&kin 3"));
    QCOMPARE(saveCaption, QStringLiteral("&Grabar"));
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Corvisel"));
    QVERIFY(!FormAliases && !FormSobre); // destroyed at the end of the run
    QVERIFY(f->boxes().isEmpty());
}

void TestAppStartup::messagesOfCreationComeBeforeTheWindow()
{
    // The real warning of a failed detection: title "Perigo", warning icon,
    // one "OK"; it shows while the main window is not yet visible.
    f->messageBoxes.setAutoAnswer(MessageBox::NoAnswer);
    f->write("meuip.txt", "0.0.0.0\r\n1\r\n");
    // This address does not count as a Hamachi one, so the detection fails, the warning appears
    // and the field keeps 0.0.0.0.
    f->resolved = Text("192.168.0.10");
    // Starts as true, the failing value, so the check cannot pass without the beep having been
    // heard.
    bool visibleAtBeep = true;
    f->onBeep = [&] { visibleAtBeep = FormAliases && FormAliases->isVisible(); };
    SeenBox seen;
    // The box opens inside createWindows(), which does not return until Return has closed it, so
    // the watcher has to be ready before.
    whenBoxShows(&seen, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
    createWindows();
    QCOMPARE(f->beeps, 1);
    QVERIFY(!visibleAtBeep);
    QVERIFY(!seen.mainWindowVisible);
    QCOMPARE(seen.title, QStringLiteral("Perigo"));
    QCOMPARE(seen.text, QString::fromUtf8("Endereço IP do Hamachi não detectado. Ative o Hamachi !!"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(findControl<Tmsc>(FormAliases, "mscMeuIP")->text(), QStringLiteral("0.0.0.0"));
}

void TestAppStartup::discardQuestionEscapeAnswersNo()
{
    // The file holds no second line, and the question below comes out in English, unlike in the
    // test whose file has a 1 there.
    f->write("meuip.txt", "5.12.34.56\r\n");
    TFormAliases *w = f->start();
    typeInto(findControl<Tmsc>(w, "mscIPConvidado"), QStringLiteral("5.7.7.7"));
    // Adding the typed guest turns the state to Unsaved, without which closing would ask nothing.
    w->btnNovoIPClick();
    QCOMPARE(w->changeState(), Unsaved);

    f->messageBoxes.setAutoAnswer(MessageBox::NoAnswer);
    // Drops the boxes recorded during the start, so that the count below covers the question
    // alone.
    f->messageBoxes.clearShown();
    SeenBox seen;
    whenBoxShows(&seen, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QTest::mouseClick(findControl<QPushButton>(w, "btnSair"), Qt::LeftButton);
    QCOMPARE(seen.title, QStringLiteral("Perigo"));
    QCOMPARE(seen.text, QStringLiteral("Data not saved. Discart ?"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.buttons.size(), 2);
    // The button texts come from Qt's Brazilian translation and stay Portuguese even though the
    // question itself is in English.
    QVERIFY(seen.buttons.contains(QStringLiteral("&Sim")));
    QVERIFY(seen.buttons.contains(QString::fromUtf8("&Não")));
    // No: the window stays open, nothing more is shown.
    QVERIFY(w->isVisible());
    // One box in all: after a No, the restart notice must not follow.
    QCOMPARE(f->messageBoxes.shown().size(), 1);
    QCOMPARE(w->changeState(), Unsaved);
}

void TestAppStartup::discardQuestionYesThenRestartNotice()
{
    f->write("meuip.txt", "5.12.34.56\r\n1\r\n");
    TFormAliases *w = f->start();
    typeInto(findControl<Tmsc>(w, "mscIPConvidado"), QStringLiteral("5.7.7.7"));
    w->btnNovoIPClick();

    f->messageBoxes.setAutoAnswer(MessageBox::NoAnswer);
    SeenBox question, notice;
    whenBoxShows(&question, [&notice](QMessageBox *box) {
        // The default button is Yes: Enter answers it. Then the notice.
        QVERIFY(box->defaultButton() && box->defaultButton()->text() == QStringLiteral("&Sim"));
        // Armed before Enter is pressed, as the notice follows the answer while w->close() is
        // still running and the test gets no turn in between.
        whenBoxShows(&notice, [](QMessageBox *next) { next->buttons().first()->click(); });
        QTest::keyClick(box, Qt::Key_Return);
    });
    // Returns after both boxes have been answered, so both records are filled below.
    w->close();
    QCOMPARE(question.text, QString::fromUtf8("Dados não salvos. Descartar ?"));
    QCOMPARE(notice.title, QStringLiteral("Corvisel"));
    QCOMPARE(notice.text, QString::fromUtf8("É necessário reinicializar o computador após as alterações"));
    QCOMPARE(notice.icon, QMessageBox::NoIcon);
    QCOMPARE(notice.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(!w->isVisible());
}

void TestAppStartup::realErrorBox()
{
    f->write("meuip.txt", "5.12.34.56\r\n");
    TFormAliases *w = f->start();
    // A folder with the file's name makes the save fail on each system, with no need for special
    // permissions.
    QVERIFY(QDir().mkdir(QStringLiteral("aliases.txt")));
    f->messageBoxes.setAutoAnswer(MessageBox::NoAnswer);
    SeenBox seen;
    whenBoxShows(&seen, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
    w->btnGravarClick();
    QCOMPARE(seen.title, QStringLiteral("Corvisel"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    // The system's reason varies, so just the file's name and the closing full stop are checked.
    QVERIFY2(seen.text.contains(QStringLiteral("aliases.txt")) && seen.text.endsWith(QLatin1Char('.')),
             qPrintable(seen.text));
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    // Nothing was edited, and the failed save must not make the window believe there are changes.
    QCOMPARE(w->changeState(), Unchanged);
}

void TestAppStartup::designFacesAreDrawnByTheFreeFaces()
{
    // The design's faces come out as the Liberation faces where those are
    // installed, and never as something of another pitch.
    if (!QFontDatabase::families().contains(QStringLiteral("Liberation Mono")))
        QSKIP("fonts-liberation is not installed");
    // QFontInfo tells which font is really used after matching, while QFont would just repeat the
    // family asked for.
    const QFontInfo courier(fonts::courier(QFont(), 16));
    QCOMPARE(courier.family(), QStringLiteral("Liberation Mono"));
    QVERIFY(courier.fixedPitch());
    // The size 16 is in pixels, so it does not depend on the screen's resolution.
    QCOMPARE(courier.pixelSize(), 16);
    QCOMPARE(QFontInfo(fonts::courierDefault(QFont(), false)).family(), QStringLiteral("Liberation Mono"));
    const QFontInfo sans(fonts::sansSerif(QFont(), 11));
    QCOMPARE(sans.family(), QStringLiteral("Liberation Sans"));
    QVERIFY(!sans.fixedPitch());
    const QFontInfo arial(fonts::arialBold(QFont(), 16));
    QCOMPARE(arial.family(), QStringLiteral("Liberation Sans"));
    QVERIFY(arial.bold());
    // The application's own font, which message boxes and tool tips speak.
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
}

// The macro supplies main() with a QApplication. The .moc file is included after it because the
// class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestAppStartup)
#include "tst_startup.moc"
