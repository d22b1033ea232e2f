// The main window: its controls, the road of a guest, the close flow, the
// start-up steps, detection, languages, the error box and the keyboard.

#include <memory>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QSet>
#include <QProgressDialog>
#include <QThread>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "aliasdata/diskio.h"
#include "appfixture.h"
#include "controls/btn_h.h"
#include "controls/img_h.h"
#include "controls/lbl_h.h"
#include "controls/msc_h.h"
#include "controls/pgc_h.h"
#include "skins/skinstore.h"

using namespace corvisel;

namespace {

// Expected texts hold accented letters as UTF-8 bytes, so they are decoded here. Read as Latin-1,
// the two bytes of "ã" would become two characters and the comparison with the window's text would
// fail.
QString ui(const char *utf8) { return QString::fromUtf8(utf8); }

// Takes the table's row number, where guests start at 1, and reads what the grid displays. That
// can differ from the table's bytes: an overlong guest shows cut, so tests of the stored value ask
// aliasTable() instead.
QString gridText(TFormAliases *w, int tableRow)
{
    const QAbstractItemModel *m = findControl<QTableView>(w, "StringGrid1")->model();
    // The heading is the view's header and not a model row, so table row 1 is model row 0 and
    // table row 99 is model row 98.
    return m->data(m->index(tableRow - 1, 0)).toString();
}

} // namespace

// Qt Test runs each private slot below as a test, except those ending in _data. The fixture f
// comes from the base class; a test writes its files first, then calls f->start(), because the
// window reads them while it starts.
class TestFormAliases : public AppTest
{
    Q_OBJECT

private slots:
    // A slot ending in _data fills the rows for the test of the same name, which then runs once
    // for each row. QFETCH finds a column by its exact name and type, so a column renamed or
    // retyped here must change in the test too.
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void windowFrameAndFonts();
    void roadOfAGuest();
    void closeFlow_data();
    void closeFlow();
    void closeAgainAfterNo();
    void openCellEditorIsCommitted_data();
    void openCellEditorIsCommitted();
    void gridCellsHaveNoLengthLimit();
    void hugeLinesShowCutAndSaveWhole_data();
    void hugeLinesShowCutAndSaveWhole();
    void undoAfterSaveBringsTheLongLineBack();
    void linesPastTheTableAreAnnouncedOnce_data();
    void linesPastTheTableAreAnnouncedOnce();
    void longSaveShowsProgress_data();
    void longSaveShowsProgress();
    void fileChangedByAnotherProgram_data();
    void fileChangedByAnotherProgram();
    void fileErrorsSpeakOneLanguage();
    void startUp_data();
    void startUp();
    void failingLoadStillOpensTheWindow();
    void interruptedSaveIsPutBackAtStart_data();
    void interruptedSaveIsPutBackAtStart();
    void changedSinceAnInterruptedSave_data();
    void changedSinceAnInterruptedSave();
    void detection_data();
    void detection();
    void languages_data();
    void languages();
    void failedSaveShowsTheErrorBox();
    void enterKey_data();
    void enterKey();
    void tabOrderAndAccelerators();
    void gridEditsTheTableInPlace();
    void skinButtonCycles();
    void refusedAdditionKeepsTheState();
};

// Places are relative to the parent in the last column, so the flags' (16, 22) counts from the
// corner of TabSheet2 and not from the window's. Moving a control to another parent changes both
// columns.
void TestFormAliases::controlsAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("parentName");
    QTest::newRow("pgc1") << "pgc1"
                          << "corvisel::Tpgc" << QRect(4, 4, 345, 113) << "FormAliases";
    QTest::newRow("img1") << "img1"
                          << "corvisel::Timg" << QRect(16, 22, 90, 51) << "TabSheet2";
    QTest::newRow("img2") << "img2"
                          << "corvisel::Timg" << QRect(127, 22, 90, 51) << "TabSheet2";
    QTest::newRow("img3") << "img3"
                          << "corvisel::Timg" << QRect(235, 22, 90, 51) << "TabSheet2";
    QTest::newRow("lblIPMaquina") << "lblIPMaquina"
                                  << "corvisel::Tlbl" << QRect(48, 124, 261, 18) << "FormAliases";
    QTest::newRow("mscMeuIP") << "mscMeuIP"
                              << "corvisel::Tmsc" << QRect(96, 152, 165, 21) << "FormAliases";
    QTest::newRow("btnGravar") << "btnGravar"
                               << "corvisel::Tbtn" << QRect(8, 192, 105, 45) << "FormAliases";
    QTest::newRow("StringGrid1") << "StringGrid1"
                                 << "QTableView" << QRect(121, 193, 220, 156) << "FormAliases";
    QTest::newRow("btnSair") << "btnSair"
                             << "QPushButton" << QRect(8, 252, 105, 45) << "FormAliases";
    QTest::newRow("BitBtnSkin") << "BitBtnSkin"
                                << "QPushButton" << QRect(8, 312, 105, 45) << "FormAliases";
    QTest::newRow("lblIPConvidado") << "lblIPConvidado"
                                    << "corvisel::Tlbl" << QRect(120, 364, 217, 18) << "FormAliases";
    QTest::newRow("btnSobre") << "btnSobre"
                              << "QPushButton" << QRect(8, 372, 105, 45) << "FormAliases";
    QTest::newRow("mscIPConvidado") << "mscIPConvidado"
                                    << "corvisel::Tmsc" << QRect(120, 396, 141, 21) << "FormAliases";
    QTest::newRow("btnNovoIP") << "btnNovoIP"
                               << "corvisel::Tbtn" << QRect(280, 396, 61, 25) << "FormAliases";
}

void TestFormAliases::controlsAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, place);
    QFETCH(QString, parentName);
    TFormAliases *w = f->start();
    QWidget *control = w->findChild<QWidget *>(name);
    QVERIFY(control);
    // The meta-object reports the class that carries Q_OBJECT, with its namespace. A plain Qt
    // button therefore reads "QPushButton" and one of the program's own reads "corvisel::Tbtn".
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    QCOMPARE(control->geometry(), place);
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    // A widget is visible only when its parents are shown too, so for the flags this also proves
    // that their page is the one in front.
    QVERIFY(control->isVisible());
}

void TestFormAliases::windowFrameAndFonts()
{
    TFormAliases *w = f->start();
    QCOMPARE(w->windowTitle(), QStringLiteral("Corvisel"));
    QCOMPARE(w->size(), QSize(354, 429));
    // An equal minimum and maximum size is what keeps the user from resizing the window; the size
    // check above would pass for a resizable window as well.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(w->font().pixelSize(), 11);
    // The grid and its heading too, where the system gives item views a face
    // of their own (Windows).
    QTableView *grid = findControl<QTableView>(w, "StringGrid1");
    // Both parts are checked because an application font set for a widget class overrides what the
    // widget would inherit from the window, and the header is a widget class of its own.
    for (const QWidget *part : {static_cast<QWidget *>(grid), static_cast<QWidget *>(grid->horizontalHeader())}) {
        QCOMPARE(part->font().pixelSize(), 11);
        QCOMPARE(part->font().family(), w->font().family());
    }

    // One row of the font table: the control, its expected pixel size and the resolved family
    // name.
    struct Expect {
        QWidget *control;
        int pixels;
        const char *family; // what draws the design's Courier and MS Sans Serif
    };
    const Expect fonts[] = {
        {findControl<Tpgc>(w, "pgc1"), 16, "Liberation Mono"},
        {findControl<Tlbl>(w, "lblIPMaquina"), 16, "Liberation Mono"},
        {findControl<Tmsc>(w, "mscMeuIP"), 16, "Liberation Mono"},
        {findControl<Tbtn>(w, "btnGravar"), 15, "Liberation Mono"},
        {findControl<QPushButton>(w, "btnSair"), 15, "Liberation Sans"},
        {findControl<QPushButton>(w, "BitBtnSkin"), 15, "Liberation Sans"},
        {findControl<Tlbl>(w, "lblIPConvidado"), 16, "Liberation Mono"},
        {findControl<QPushButton>(w, "btnSobre"), 15, "Liberation Sans"},
        {findControl<Tmsc>(w, "mscIPConvidado"), 16, "Liberation Mono"},
        {findControl<Tbtn>(w, "btnNovoIP"), 16, "Liberation Mono"},
    };
    for (const Expect &e : fonts) {
        // Pixel sizes are compared, not point sizes, so the expected numbers do not depend on the
        // screen's resolution.
        QCOMPARE(e.control->font().pixelSize(), e.pixels);
        QCOMPARE(e.control->font().family(), QLatin1String(e.family));
    }

    // The flags show their hints and the hand; the buttons and fields none.
    QCOMPARE(findControl<Timg>(w, "img1")->toolTip(), ui("Português"));
    QCOMPARE(findControl<Timg>(w, "img2")->toolTip(), ui("Spanish"));
    QCOMPARE(findControl<Timg>(w, "img3")->toolTip(), ui("English"));
    QCOMPARE(findControl<Timg>(w, "img1")->cursor().shape(), Qt::PointingHandCursor);
    // The list is spelled out as QWidget pointers because its members have different classes, and
    // a braced list of mixed pointer types has no common type to deduce. The object name in the
    // message tells which one failed.
    for (QWidget *quiet : std::initializer_list<QWidget *>{
             findControl<Tbtn>(w, "btnGravar"), findControl<Tbtn>(w, "btnNovoIP"), findControl<Tmsc>(w, "mscMeuIP"),
             findControl<Tmsc>(w, "mscIPConvidado"), findControl<QPushButton>(w, "btnSair")})
        QVERIFY2(quiet->toolTip().isEmpty(), qPrintable(quiet->objectName()));
    QCOMPARE(findControl<Tbtn>(w, "btnGravar")->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(findControl<Tbtn>(w, "btnGravar")->isDefault());
    QVERIFY(!findControl<Tbtn>(w, "btnNovoIP")->isDefault());
    QCOMPARE(findControl<Tbtn>(w, "btnNovoIP")->text(), QStringLiteral("&Ok"));
    QCOMPARE(findControl<Tbtn>(w, "btnGravar")->iconSize(), QSize(32, 32));
    QCOMPARE(findControl<Tbtn>(w, "btnGravar")->spacing(), 1);
    QCOMPARE(findControl<Tbtn>(w, "btnNovoIP")->spacing(), 1);

    // The address fields take digits and "." and start at "0.0.0.0" (the
    // guest field; the local one was detected).
    for (Tmsc *field : {findControl<Tmsc>(w, "mscMeuIP"), findControl<Tmsc>(w, "mscIPConvidado")}) {
        QVERIFY(field->numeros());
        QCOMPARE(field->caractersPermitidos(), QByteArray("."));
        QVERIFY(!field->letras() && !field->acentos() && !field->livre() && field->espacos());
        QCOMPARE(field->alignmentMode(), msc::taLeftJustify);
    }
    QCOMPARE(findControl<Tmsc>(w, "mscIPConvidado")->text(), QStringLiteral("0.0.0.0"));

    // The grid: one column of 216, heading row, 99 guest rows of 24, no
    // horizontal bar, no row numbers, one cell at a time.
    QCOMPARE(grid->model()->columnCount(), 1);
    // The 99 rows are guests only. A heading row inside the model would make this 100 and shift
    // each row that gridText() reads.
    QCOMPARE(grid->model()->rowCount(), 99);
    QCOMPARE(grid->columnWidth(0), 216);
    QCOMPARE(grid->rowHeight(0), 24);
    QCOMPARE(grid->horizontalHeader()->height(), 24);
    QVERIFY(grid->horizontalHeader()->isVisible());
    QVERIFY(!grid->verticalHeader()->isVisible());
    QVERIFY(grid->showGrid());
    QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(grid->selectionMode(), QAbstractItemView::SingleSelection);

    // The page of the flags is the active page and its tab is hidden.
    QCOMPARE(findControl<Tpgc>(w, "pgc1")->currentWidget(), findControl<QWidget>(w, "TabSheet2"));
    // The tab bar is hidden, so a user has no tab to click; the page checked above has to be
    // current from the start.
    QVERIFY(!findControl<Tpgc>(w, "pgc1")->tabBar()->isVisible());
}

// Follows one guest through the whole program: typed, added to the table, written to disk, and the
// window closed. The state goes from Unchanged to Unsaved to Saved, and each stage checks the
// files as well as the window.
void TestFormAliases::roadOfAGuest()
{
    f->write("meuip.txt", "5.12.34.56\r\n");
    TFormAliases *w = f->start();
    // The stored address begins with 5, so it is taken as it stands and no look-up of the
    // computer's own address takes place.
    QCOMPARE(f->lookups, 0);
    QCOMPARE(w->changeState(), Unchanged);

    typeInto(findControl<Tmsc>(w, "mscIPConvidado"), QStringLiteral("5.7.7.7"));
    QCOMPARE(findControl<Tmsc>(w, "mscIPConvidado")->text(), QStringLiteral("5.7.7.7"));
    // boxes() gathers everything shown since the last clearing. Clearing before each step keeps
    // boxes of an earlier step out of the exact list compared below.
    f->messageBoxes.clearShown();
    QTest::mouseClick(findControl<Tbtn>(w, "btnNovoIP"), Qt::LeftButton);
    QCOMPARE(f->boxes(), QStringList{QStringLiteral("plain|Corvisel|IP 5.7.7.7 added")});
    QCOMPARE(w->aliasTable().guest(1), Text("5.7.7.7"));
    QCOMPARE(w->aliasTable().destination(1), Text("5.12.34.1"));
    QCOMPARE(gridText(w, 1), QStringLiteral("5.7.7.7"));
    QCOMPARE(w->changeState(), Unsaved);
    QCOMPARE(w->tag(), 2);
    // Adding changes memory only. The fixture's read() answers "<missing>" for a file that does
    // not exist, which keeps it apart from an empty one.
    QCOMPARE(AppFixture::read("aliases.txt"), QByteArray("<missing>"));

    f->messageBoxes.clearShown();
    QTest::mouseClick(findControl<Tbtn>(w, "btnGravar"), Qt::LeftButton);
    QVERIFY(f->boxes().isEmpty());
    QCOMPARE(AppFixture::read("aliases.txt"), QByteArray("5.7.7.7 5.12.34.1\r\n"));
    // The file started as a single line and the save writes four: the address, the language code
    // 3, an empty line and the skin number 0. The defaults show up here because the loaded file
    // left them out.
    QCOMPARE(AppFixture::read("meuip.txt"), QByteArray("5.12.34.56\r\n3\r\n\r\n0\r\n"));
    QCOMPARE(w->changeState(), Saved);
    QCOMPARE(gridText(w, 1), QStringLiteral("5.7.7.7"));

    QTest::mouseClick(findControl<QPushButton>(w, "btnSair"), Qt::LeftButton);
    // Saved work brings no question on leaving, but the restart notice still comes, since
    // aliases.txt has changed during this run.
    QCOMPARE(f->boxes(), QStringList{QStringLiteral("plain|Corvisel|Restart the computer")});
    QVERIFY(!w->isVisible());
}

// The rows pin down when closing asks and when it announces. Unsaved work asks first; work that
// was saved or discarded ends with the notice; a run without changes ends silently.
void TestFormAliases::closeFlow_data()
{
    QTest::addColumn<QString>("before"); // what the user did: a = add, s = save, l/k = language/skin, e = edit a cell
    QTest::addColumn<int>("answer");     // to the discard question
    QTest::addColumn<bool>("byButton");  // btnSair, or the close box
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("closed");
    const QString q = QStringLiteral("question|Perigo|Data not saved. Discart ?");
    const QString r = QStringLiteral("plain|Corvisel|Restart the computer");
    QTest::newRow("unchanged") << "" << int(MessageBox::Yes) << true << QStringList{} << true;
    // Language and skin do not count as changes to the table, so closing after them shows nothing
    // although both were clicked.
    QTest::newRow("language and skin") << "lk" << int(MessageBox::Yes) << false << QStringList{} << true;
    QTest::newRow("cell edit, yes") << "e" << int(MessageBox::Yes) << false << QStringList{q, r} << true;
    QTest::newRow("cell edit, no") << "e" << int(MessageBox::No) << true << QStringList{q} << false;
    QTest::newRow("saved") << "s" << int(MessageBox::Yes) << true << QStringList{r} << true;
    QTest::newRow("unsaved, yes") << "a" << int(MessageBox::Yes) << false << QStringList{q, r} << true;
    QTest::newRow("unsaved, no") << "a" << int(MessageBox::No) << true << QStringList{q} << false;
    // Dismissing the discard question counts as consent: just an explicit No keeps the window
    // open. The overwrite question in fileChangedByAnotherProgram treats a dismissal the other
    // way, as a refusal.
    QTest::newRow("unsaved, dialog closed") << "a" << int(MessageBox::Closed) << false << QStringList{q, r} << true;
    // The state follows the last step, not the best one. The addition after the save makes the
    // table Unsaved again, so the question returns.
    QTest::newRow("saved then added") << "asa" << int(MessageBox::Yes) << true << QStringList{q, r} << true;
}

void TestFormAliases::closeFlow()
{
    QFETCH(QString, before);
    QFETCH(int, answer);
    QFETCH(bool, byButton);
    QFETCH(QStringList, shown);
    QFETCH(bool, closed);
    f->write("meuip.txt", "5.12.34.56\r\n");
    TFormAliases *w = f->start();
    int guest = 1;
    for (QChar step : before) {
        if (step == 'a') {
            // Each addition needs a new address, because a guest already in the table is refused
            // and leaves the state as it was.
            typeInto(findControl<Tmsc>(w, "mscIPConvidado"), QStringLiteral("5.7.7.%1").arg(guest++));
            w->btnNovoIPClick();
        } else if (step == 's') {
            w->btnGravarClick();
        } else if (step == 'l') {
            // Goes to Portuguese and back to English, so the language has really been changed
            // while the expected English texts stay valid.
            QTest::mouseClick(findControl<Timg>(w, "img1"), Qt::LeftButton);
            QTest::mouseClick(findControl<Timg>(w, "img3"), Qt::LeftButton);
        } else if (step == 'k') {
            QTest::mouseClick(findControl<QPushButton>(w, "BitBtnSkin"), Qt::LeftButton);
        } else if (step == 'e') {
            // Writes through the model, which is the way a cell editor hands over its text,
            // without opening an editor. Model row 4 is table row 5, so the rows before it stay
            // empty.
            findControl<QTableView>(w, "StringGrid1")
                ->model()
                ->setData(findControl<QTableView>(w, "StringGrid1")->model()->index(4, 0), QStringLiteral("5.3.3.3"));
        }
    }
    const ChangeState state = w->changeState();
    // The additions above showed boxes of their own. They are dropped so that the list compared
    // below holds what the close itself produced.
    f->messageBoxes.clearShown();
    f->messageBoxes.setAutoAnswer(MessageBox::Answer(answer));
    if (byButton)
        QTest::mouseClick(findControl<QPushButton>(w, "btnSair"), Qt::LeftButton);
    else
        w->close();
    QCOMPARE(f->boxes(), shown);
    QCOMPARE(w->isVisible(), !closed);
    // Closing does not touch the state, not even when the user agrees to discard: it stays
    // Unsaved.
    QCOMPARE(w->changeState(), state);
    QCOMPARE(f->socketStarts, 1);
    QCOMPARE(f->socketStops, closed ? 1 : 0); // stopped once, on the close that happens
}

void TestFormAliases::closeAgainAfterNo()
{
    f->write("meuip.txt", "5.12.34.56\r\n");
    TFormAliases *w = f->start();
    typeInto(findControl<Tmsc>(w, "mscIPConvidado"), QStringLiteral("5.7.7.7"));
    w->btnNovoIPClick();
    f->messageBoxes.clearShown();
    // Sets the answer for one question. The second close falls back to the recorder's usual
    // answer, which lets the window go.
    f->messageBoxes.setNextAnswer(MessageBox::No);
    w->close();
    QVERIFY(w->isVisible());
    QCOMPARE(w->aliasTable().guest(1), Text("5.7.7.7"));
    // Asked again, answered yes: the notice, and the guest is never saved.
    w->close();
    // The three boxes are the first question, the second question and the restart notice.
    QCOMPARE(f->boxes().size(), 3);
    QVERIFY(!w->isVisible());
    QCOMPARE(AppFixture::read("aliases.txt"), QByteArray("<missing>"));
}

void TestFormAliases::startUp_data()
{
    QTest::addColumn<QByteArray>("meuip"); // "<none>": no file
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("lookups");
    QTest::newRow("no meuip.txt") << QByteArray("<none>") << "5.1.2.3" << 1;
    QTest::newRow("empty meuip.txt") << QByteArray("") << "5.1.2.3" << 1;
    QTest::newRow("stored 5") << QByteArray("5.12.34.56\r\n1\r\n\r\n0\r\n") << "5.12.34.56" << 0;
    QTest::newRow("stored 0.0.0.0") << QByteArray("0.0.0.0\r\n") << "5.1.2.3" << 1;
    QTest::newRow("stored other 0") << QByteArray("0.9.9.9\r\n") << "5.1.2.3" << 1;
    // The leading blank is kept in the field. The text then begins with a blank and not with 0, so
    // no look-up follows.
    QTest::newRow("stored blank first") << QByteArray(" 5.12.34.56\r\n") << " 5.12.34.56" << 0;
    QTest::newRow("blank line keeps the field") << QByteArray("   \r\n") << "5.1.2.3" << 1;
}

void TestFormAliases::startUp()
{
    QFETCH(QByteArray, meuip);
    QFETCH(QString, field);
    QFETCH(int, lookups);
    if (meuip != "<none>")
        f->write("meuip.txt", meuip);
    f->write("aliases.txt", "5.0.0.1 5.0.0.9\r\n\r\n5.0.0.3 5.0.0.8\r\n");
    // With false the window is built but not shown, so loading and detection can be checked before
    // the steps that happen on showing.
    TFormAliases *w = f->start(false);
    QVERIFY(FormSobre);
    QVERIFY(!w->isVisible());
    QVERIFY(!FormSobre->isVisible());
    QCOMPARE(findControl<Tmsc>(w, "mscMeuIP")->text(), field);
    QCOMPARE(f->lookups, lookups);
    QCOMPARE(f->socketStarts, 1);
    QCOMPARE(f->socketStops, 0);
    QCOMPARE(w->aliasTable().guest(1), Text("5.0.0.1"));
    QCOMPARE(w->aliasTable().destination(1), Text("5.0.0.9"));
    QCOMPARE(w->aliasTable().guest(2), Text());
    QCOMPARE(w->aliasTable().guest(3), Text("5.0.0.3"));
    QCOMPARE(gridText(w, 3), QStringLiteral("5.0.0.3"));
    QVERIFY(f->boxes().isEmpty());
    QCOMPARE(w->changeState(), Unchanged);

    showMainWindow();
    QCOMPARE(findControl<QPushButton>(w, "BitBtnSkin")->text(), QStringLiteral("S&kin 0"));
    // The application has no focus widget while none of its windows is active, as can happen right
    // after showing. The window's own focus widget then tells which control will get the keyboard.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget() : w->focusWidget(),
             static_cast<QWidget *>(findControl<Tbtn>(w, "btnGravar")));
    // Centred on the screen: as much space on either side, to two pixels;
    // on the offscreen platform's 800 x 800 screen, with its 2-pixel frame,
    // 221 pixels left and right, 183 above and 184 below.
    const QMargins space = spaceAround(w);
    // The exact numbers hold for this screen only. Across, 800 less 354 and a frame of 2 on each
    // side leaves 442, or 221 twice. Down, 800 less 429 and 4 leaves 367, an odd number, so 183
    // above and 184 below.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")
        && w->screen()->availableGeometry() == QRect(0, 0, 800, 800))
        QCOMPARE(space, QMargins(221, 183, 221, 184));
    QVERIFY2(
        qAbs(space.left() - space.right()) <= 2 && qAbs(space.top() - space.bottom()) <= 2,
        qPrintable(
            QStringLiteral("%1 %2 %3 %4").arg(space.left()).arg(space.top()).arg(space.right()).arg(space.bottom())));
}

// A folder with the file's name exists but cannot be opened as a file, and unlike removed
// permissions this works for any user on any platform.
void TestFormAliases::failingLoadStillOpensTheWindow()
{
    // meuip.txt exists but cannot be read: the error box, and the rest of
    // FormCreate (sockets, detection) is skipped.
    QVERIFY(QDir().mkdir(QStringLiteral("meuip.txt")));
    TFormAliases *w = f->start();
    const QStringList shown = f->boxes();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(QStringLiteral("error|Corvisel|")), qPrintable(shown[0]));
    QVERIFY2(shown[0].contains(QStringLiteral("meuip.txt")), qPrintable(shown[0]));
    QVERIFY(shown[0].endsWith(QLatin1Char('.')));
    QCOMPARE(f->lookups, 0);
    // The load comes before the sockets in the start-up order, so an error there leaves them
    // unstarted.
    QCOMPARE(f->socketStarts, 0);
    // Neither the file nor a look-up supplied an address, so the field still shows the text it was
    // built with.
    QCOMPARE(findControl<Tmsc>(w, "mscMeuIP")->text(), QStringLiteral("0.0.0.0"));
    QVERIFY(w->isVisible());
    QCOMPARE(w->changeState(), Unchanged);
}

// A save that stopped in the middle of writing aliases.txt (or both files)
// in place (the program killed, the computer stopped) left its journal:
// the start puts the old content back before it loads, and says so once,
// for one file or for both, in the language of meuip.txt. One that stopped
// before it changed a byte is said too: that save did not finish.
void TestFormAliases::interruptedSaveIsPutBackAtStart_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<bool>("both");
    // The whole box as boxes() gives it: kind, caption and text joined by "|". Comparing all of it
    // also catches a box of the wrong kind.
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("torn"); // the file's bytes changed before the stop
    // Here the file still equals its old content. The notice says that the save did not finish,
    // without claiming that the file was damaged.
    QTest::newRow("pt, stopped before a byte changed")
        << QByteArray("1") << false
        << ui("plain|Corvisel|A última gravação do arquivo aliases.txt não terminou; ele está como era antes dela")
        << false;
    QTest::newRow("es, stopped before a byte changed")
        << QByteArray("2") << false
        << ui("plain|Corvisel|La última grabación del archivo aliases.txt no terminó; está como era antes de ella")
        << false;
    QTest::newRow("en, stopped before a byte changed")
        << QByteArray("3") << false
        << ui("plain|Corvisel|The last save of the file aliases.txt did not finish; it is as it was before that save")
        << false;
    QTest::newRow("pt") << QByteArray("1") << false
                        << ui("plain|Corvisel|O arquivo aliases.txt ficou incompleto numa gravação interrompida e "
                              "voltou a ser como era antes dela")
                        << true;
    QTest::newRow("es") << QByteArray("2") << false
                        << ui("plain|Corvisel|El archivo aliases.txt quedó incompleto en una grabación "
                              "interrumpida y volvió a ser como era antes de ella")
                        << true;
    QTest::newRow("en") << QByteArray("3") << false
                        << ui("plain|Corvisel|The file aliases.txt was left half written by a save that stopped "
                              "in the middle, and is back as it was before that save")
                        << true;
    // With two files to put back there is still one box, in the plural and naming both.
    QTest::newRow("pt, both files")
        << QByteArray("1") << true
        << ui("plain|Corvisel|Os arquivos meuip.txt e aliases.txt ficaram incompletos numa gravação interrompida e "
              "voltaram a ser como eram antes dela")
        << true;
    QTest::newRow("es, both files")
        << QByteArray("2") << true
        << ui("plain|Corvisel|Los archivos meuip.txt y aliases.txt quedaron incompletos en una grabación "
              "interrumpida y volvieron a ser como eran antes de ella")
        << true;
    QTest::newRow("en, both files")
        << QByteArray("3") << true
        << ui("plain|Corvisel|The files meuip.txt and aliases.txt were left half written by a save that stopped in "
              "the middle, and are back as they were before that save")
        << true;
}

void TestFormAliases::interruptedSaveIsPutBackAtStart()
{
    QFETCH(QByteArray, language);
    QFETCH(bool, both);
    QFETCH(QString, box);
    QFETCH(bool, torn);
    // A journal as a stopped save leaves it: the file's identity, the old
    // and the new size, the old bytes and the new ones.
    const auto journal = [](const char *name, const QByteArray &old, const QByteArray &written) {
        // The journal names its file by device and inode, so the file has to exist before this
        // runs. Writing it afterwards under a new inode would make the journal describe another
        // file.
        diskio::Facts file;
        QCOMPARE(diskio::factsOf(QString::fromLatin1(name), &file), 0);
        // A header line, then device, inode and the two sizes, then both contents with nothing
        // between them; the sizes tell where one ends. For aliases.txt the line ends in "38 19",
        // followed by 38 old bytes and 19 new ones.
        AppFixture::write(QStringLiteral(".%1.corvisel.journal").arg(QLatin1String(name)),
                          "corvisel journal 2\n" + QByteArray::number(file.device) + ' '
                              + QByteArray::number(file.inode) + ' ' + QByteArray::number(old.size()) + ' '
                              + QByteArray::number(written.size()) + '\n' + old + written);
    };
    const QByteArray oldSettings = "5.12.34.56\r\n" + language + "\r\n";
    if (both) {
        // The half-done settings carry language 7 while the old ones carry 1, 2 or 3. A box in
        // Portuguese or Spanish therefore shows that meuip.txt was put back before its language
        // was used.
        const QByteArray written("5.99.99.99\r\n7\r\n");
        f->write("meuip.txt", written); // written, not yet cut to its size
        journal("meuip.txt", oldSettings, written);
    } else {
        f->write("meuip.txt", oldSettings);
    }
    const QByteArray old("5.7.7.7 5.12.34.1\r\n5.8.8.8 5.12.34.2\r\n");
    const QByteArray written("5.9.9.9 5.12.34.3\r\n"); // a new row written over the first
    f->write("aliases.txt", torn ? written + old.mid(written.size()) : old);
    journal("aliases.txt", old, written);
    TFormAliases *w = f->start();
    QCOMPARE(f->boxes(), QStringList{box});
    QCOMPARE(AppFixture::read("aliases.txt"), old);
    QCOMPARE(AppFixture::read("meuip.txt"), oldSettings);
    QCOMPARE(w->aliasTable().guest(1), Text("5.7.7.7"));
    QCOMPARE(gridText(w, 1), QStringLiteral("5.7.7.7"));
    // A journal that stayed would match the restored file and bring up the notice again at the
    // next start, like the rows that stopped before a byte changed.
    QVERIFY(!QFile::exists(QStringLiteral(".aliases.txt.corvisel.journal")));
    QVERIFY(!QFile::exists(QStringLiteral(".meuip.txt.corvisel.journal")));
}

// The journal of a save that stopped in the middle, but another program
// rewrote the file since: the start keeps the other program's content,
// keeps the old one beside it, and says where, in the user's language.
void TestFormAliases::changedSinceAnInterruptedSave_data()
{
    // The path in the text depends on the folder the test runs in, so the rows hold the mark
    // {kept} and the test puts the real path in.
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("box");
    QTest::newRow("pt")
        << QByteArray("1")
        << ui("plain|Corvisel|A última gravação do arquivo aliases.txt não terminou, e outro programa o "
              "mudou depois; ele fica como está, e o que ele tinha antes daquela gravação está "
              "guardado em \"{kept}\"");
    QTest::newRow("es") << QByteArray("2")
                        << ui("plain|Corvisel|La última grabación del archivo aliases.txt no terminó, y otro programa "
                              "lo cambió después; queda como está, y lo que tenía antes de esa grabación está "
                              "guardado en \"{kept}\"");
    QTest::newRow("en") << QByteArray("3")
                        << ui("plain|Corvisel|The last save of the file aliases.txt did not finish, and another "
                              "program changed it since; it stays as it is, and what it held before that save is kept "
                              "in \"{kept}\"");
}

void TestFormAliases::changedSinceAnInterruptedSave()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, box);
    f->write("meuip.txt", "5.12.34.56\r\n" + language + "\r\n");
    const QByteArray old("5.7.7.7 5.12.34.1\r\n");
    const QByteArray other("5.6.6.6 5.12.34.9\r\n");
    // This content matches neither the journal's old bytes nor a mixture of old and new, which is
    // how a foreign change shows.
    f->write("aliases.txt", other);
    diskio::Facts file;
    QCOMPARE(diskio::factsOf(QStringLiteral("aliases.txt"), &file), 0);
    // Device and inode are those of the present file, so the journal does belong to it and only
    // the bytes disagree. The sizes are 19 and 4: the old row, then "5.9." as the new content.
    AppFixture::write(QStringLiteral(".aliases.txt.corvisel.journal"),
                      "corvisel journal 2\n" + QByteArray::number(file.device) + ' ' + QByteArray::number(file.inode)
                          + ' ' + QByteArray::number(old.size()) + " 4\n" + old + "5.9.");
    TFormAliases *w = f->start();
    const QString kept = QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("aliases.txt.old")));
    QCOMPARE(f->boxes(), QStringList{box.replace(QLatin1String("{kept}"), kept)});
    QCOMPARE(AppFixture::read("aliases.txt"), other);
    // What the interrupted save would have replaced goes to aliases.txt.old, so neither the other
    // program's rows nor the earlier ones are lost.
    QCOMPARE(AppFixture::read("aliases.txt.old"), old);
    QCOMPARE(gridText(w, 1), QStringLiteral("5.6.6.6"));
}

void TestFormAliases::detection_data()
{
    QTest::addColumn<QByteArray>("meuip");
    QTest::addColumn<QByteArray>("resolved"); // "<fail>": the look-up fails
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("warning"); // empty: none
    const QString en = QStringLiteral("Adress IP the Hamachi not detected. Active the Hamachi !!");
    QTest::newRow("hamachi") << QByteArray() << QByteArray("5.12.34.56") << "5.12.34.56" << QString();
    QTest::newRow("50 to 59") << QByteArray() << QByteArray("55.1.2.3") << "55.1.2.3" << QString();
    QTest::newRow("local network") << QByteArray() << QByteArray("192.168.0.10") << "0.0.0.0" << en;
    QTest::newRow("failed look-up") << QByteArray() << QByteArray("<fail>") << "0.0.0.0" << en;
    QTest::newRow("other 0 address reset") << QByteArray("0.7.7.7\r\n") << QByteArray("<fail>") << "0.0.0.0" << en;
    QTest::newRow("portuguese") << QByteArray("0.0.0.0\r\n1\r\n") << QByteArray("10.0.0.1") << "0.0.0.0"
                                << ui("Endereço IP do Hamachi não detectado. Ative o Hamachi !!");
    QTest::newRow("spanish") << QByteArray("0.0.0.0\r\n2\r\n") << QByteArray("10.0.0.1") << "0.0.0.0"
                             << ui("Endereço IP del Hamachi no listado. Active el Hamachi !!");
    // A language code without texts of its own still gets a warning, in English.
    QTest::newRow("code 7") << QByteArray("0.0.0.0\r\n7\r\n") << QByteArray("10.0.0.1") << "0.0.0.0" << en;
}

void TestFormAliases::detection()
{
    QFETCH(QByteArray, meuip);
    QFETCH(QByteArray, resolved);
    QFETCH(QString, field);
    QFETCH(QString, warning);
    if (!meuip.isEmpty())
        f->write("meuip.txt", meuip);
    // An empty optional stands for a look-up that failed, as opposed to one that answered with an
    // unsuitable address. Both lead to the same warning.
    f->resolved = resolved == "<fail>" ? std::nullopt : std::optional<Text>(resolved);
    TFormAliases *w = f->start(false);
    QCOMPARE(f->lookups, 1);
    QCOMPARE(findControl<Tmsc>(w, "mscMeuIP")->text(), field);
    if (warning.isEmpty()) {
        QCOMPARE(f->beeps, 0);
        QVERIFY(f->boxes().isEmpty());
    } else {
        QCOMPARE(f->beeps, 1);
        QCOMPARE(f->boxes(), QStringList{QStringLiteral("warning|Perigo|") + warning});
    }
    // Detection changes no state and writes nothing.
    QCOMPARE(w->changeState(), Unchanged);
    QCOMPARE(QDir().exists(QStringLiteral("aliases.txt")), false);
}

// Every language is reached by clicking its flag and by a stored code, with the same expected
// texts, so the two ways cannot drift apart.
void TestFormAliases::languages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("byFlag");
    // The order of this list has to match the order in which the test collects the captions from
    // the window, because the two lists are compared as wholes.
    QTest::addColumn<QStringList>(
        "captions"); // heading, destination heading, save, exit, about, local label, guest label
    QTest::addColumn<QStringList>("messages"); // restart, discard, about caption, version
    const QStringList pt = {ui("IP Convidado - Click para editar"),
                            ui("IP Destino"),
                            ui("&Gravar"),
                            ui("&Sair"),
                            ui("&Sobre"),
                            ui("IP do Hamachi na sua máquina"),
                            ui("&Incluir IP do Convidado")};
    const QStringList ptm = {ui("É necessário reinicializar o computador após as alterações"),
                             ui("Dados não salvos. Descartar ?"), ui("Sobre"), ui("Corvisel versão 1.0 (Freeware)")};
    const QStringList es = {ui("IP Invitado - Click para editar"),
                            ui("IP Destino"),
                            ui("&Grabar"),
                            ui("&Salir"),
                            ui("&Sobre"),
                            ui("IP del Hamachi en su maquina"),
                            ui("&Incluir IP del Invitado")};
    const QStringList esm = {ui("Reinicie el pc"), ui("Datos sin Grabar. Descartar ?"), ui("Sobre"),
                             ui("Corvisel version 1.0 (Freeware)")};
    const QStringList en = {
        ui("IP Guest - Click to edit"),     ui("IP Destine"),        ui("&Save"), ui("&Exit"), ui("&About"),
        ui("IP of the Hamachi in your pc"), ui("&Input IP of Guest")};
    const QStringList enm = {ui("Restart the computer"), ui("Data not saved. Discart ?"), ui("About"),
                             ui("Corvisel version 1.0 (Freeware)")};
    // Code 7: the loader's headings and the design captions; no messages.
    const QStringList other = {ui("IP Convidado - Clique para editar"),
                               ui("IP Destino"),
                               ui("&Gravar"),
                               ui("&Sair"),
                               ui("S&obre"),
                               ui("IP do Hamachi na sua máquina"),
                               ui("&Incluir IP de convidado")};
    QTest::newRow("1 by flag") << 1 << true << pt << ptm;
    QTest::newRow("2 by flag") << 2 << true << es << esm;
    QTest::newRow("3 by flag") << 3 << true << en << enm;
    QTest::newRow("1 stored") << 1 << false << pt << ptm;
    QTest::newRow("2 stored") << 2 << false << es << esm;
    QTest::newRow("3 stored") << 3 << false << en << enm;
    // No message texts exist for this code. A null QString compares equal to an empty one, so
    // these four entries expect empty texts.
    QTest::newRow("7 stored") << 7 << false << other << QStringList{QString(), QString(), QString(), QString()};
}

void TestFormAliases::languages()
{
    QFETCH(int, code);
    QFETCH(bool, byFlag);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, messages);
    // The flag rows start in English, language 3. For them the final language has to come from the
    // clicks and cannot be left over from the file.
    f->write("meuip.txt", "5.12.34.56\r\n" + QByteArray::number(byFlag ? 3 : code) + "\r\n");
    TFormAliases *w = f->start();
    if (byFlag) {
        // Another language first, so that the click is seen to change it.
        QTest::mouseClick(code == 2 ? findControl<Timg>(w, "img1") : findControl<Timg>(w, "img2"), Qt::LeftButton);
        // The first click went to a different flag than this one: for code 3 it is Spanish and
        // then English. A flag that did nothing would leave the wrong language behind.
        QTest::mouseClick(code == 1   ? findControl<Timg>(w, "img1")
                          : code == 2 ? findControl<Timg>(w, "img2")
                                      : findControl<Timg>(w, "img3"),
                          Qt::LeftButton);
    }
    QCOMPARE(settings().languageCode, code);
    // The destination heading is read from the table's cell (1, 0), because the grid shows the
    // guest column alone and has no header for it.
    const QStringList got = {
        findControl<QTableView>(w, "StringGrid1")->model()->headerData(0, Qt::Horizontal).toString(),
        toUi(w->aliasTable().cell(1, 0)),
        findControl<Tbtn>(w, "btnGravar")->text(),
        findControl<QPushButton>(w, "btnSair")->text(),
        findControl<QPushButton>(w, "btnSobre")->text(),
        findControl<Tlbl>(w, "lblIPMaquina")->text(),
        findControl<Tlbl>(w, "lblIPConvidado")->text()};
    QCOMPARE(got, captions);
    const texts::MessageTexts &m = texts::messageTexts();
    QCOMPARE((QStringList{toUi(m.restartNotice), toUi(m.discardQuestion), toUi(m.aboutCaption), toUi(m.versionLine)}),
             messages);
    // The captions fit their controls (the labels do not grow).
    for (QLabel *label : {static_cast<QLabel *>(findControl<Tlbl>(w, "lblIPMaquina")),
                          static_cast<QLabel *>(findControl<Tlbl>(w, "lblIPConvidado"))}) {
        // The "&" marks the accelerator and is drawn as an underline, not as a character, so it is
        // taken out before measuring.
        const int needed =
            QFontMetrics(label->font()).horizontalAdvance(QString(label->text()).remove(QLatin1Char('&')));
        QVERIFY2(needed <= label->width(), qPrintable(label->text()));
    }
    // Never the window's caption, the Ok button or the state.
    QCOMPARE(w->windowTitle(), QStringLiteral("Corvisel"));
    QCOMPARE(findControl<Tbtn>(w, "btnNovoIP")->text(), QStringLiteral("&Ok"));
    QCOMPARE(w->changeState(), Unchanged);
    // The file still has the two lines the test wrote. A save would have made four of them, so
    // changing the language does not write to disk.
    QCOMPARE(AppFixture::read("meuip.txt").count('\n'), 2);
}

void TestFormAliases::failedSaveShowsTheErrorBox()
{
    f->write("meuip.txt", "5.12.34.56\r\n");
    TFormAliases *w = f->start();
    typeInto(findControl<Tmsc>(w, "mscIPConvidado"), QStringLiteral("5.7.7.7"));
    w->btnNovoIPClick();
    // The folder appears after the load, which found no aliases.txt and was content. Only the save
    // meets the obstacle.
    QVERIFY(QDir().mkdir(QStringLiteral("aliases.txt")));
    f->messageBoxes.clearShown();
    QTest::mouseClick(findControl<Tbtn>(w, "btnGravar"), Qt::LeftButton);
    const QStringList shown = f->boxes();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(QStringLiteral("error|Corvisel|")), qPrintable(shown[0]));
    QVERIFY2(
        shown[0].contains(QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("aliases.txt")))),
        qPrintable(shown[0]));
    // The text ends in exactly one full stop, whether or not the reason put into it brings its
    // own.
    QVERIFY2(shown[0].endsWith(QLatin1Char('.')) && !shown[0].endsWith(QStringLiteral("..")), qPrintable(shown[0]));
    // The window stays as it was: state, table, and meuip.txt untouched.
    QCOMPARE(w->changeState(), Unsaved);
    QCOMPARE(w->aliasTable().destination(1), Text("5.12.34.1"));
    // Still the single line written at the start. The save touches neither file when one of them
    // cannot be written, so the pair on disk stays consistent.
    QCOMPARE(AppFixture::read("meuip.txt"), QByteArray("5.12.34.56\r\n"));
    QVERIFY(w->isVisible());
    // And it is still usable: the next handler runs.
    f->messageBoxes.clearShown();
    QTest::mouseClick(findControl<Timg>(w, "img1"), Qt::LeftButton);
    QCOMPARE(findControl<Tbtn>(w, "btnGravar")->text(), QStringLiteral("&Gravar"));
}

// The address fields keep Enter from reaching the default button, so finishing an address does not
// save by accident. Elsewhere Enter presses Save, unless the focus is on Ok, which takes the key
// for itself.
void TestFormAliases::enterKey_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("adds");
    QTest::newRow("guest field") << "mscIPConvidado" << false << false;
    QTest::newRow("local field") << "mscMeuIP" << false << false;
    QTest::newRow("save button") << "btnGravar" << true << false;
    QTest::newRow("ok button") << "btnNovoIP" << false << true;
    QTest::newRow("grid") << "StringGrid1" << true << false;
    QTest::newRow("page control") << "pgc1" << true << false;
}

void TestFormAliases::enterKey()
{
    QFETCH(QString, focus);
    QFETCH(bool, saves);
    QFETCH(bool, adds);
    f->write("meuip.txt", "5.12.34.56\r\n");
    TFormAliases *w = f->start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The guest is typed in every row, not just where Ok is pressed. An Enter that added it by
    // mistake would then show in the table.
    typeInto(findControl<Tmsc>(w, "mscIPConvidado"), QStringLiteral("5.7.7.7"));
    QWidget *target = w->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    f->messageBoxes.clearShown();
    QTest::keyClick(target, Qt::Key_Return);
    // No aliases.txt exists before the key, so its presence proves a save. An empty table is
    // enough: in the saving rows no guest has been added, and the file is created all the same.
    QCOMPARE(QFile::exists(QStringLiteral("aliases.txt")), saves);
    QCOMPARE(w->aliasTable().guest(1) == "5.7.7.7", adds);
    QCOMPARE(w->changeState(), saves ? Saved : adds ? Unsaved : Unchanged);
    QCOMPARE(findControl<Tmsc>(w, "mscIPConvidado")->text(), QStringLiteral("5.7.7.7"));
}

void TestFormAliases::tabOrderAndAccelerators()
{
    TFormAliases *w = f->start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(findControl<Tbtn>(w, "btnGravar")));
    // The walk starts on btnGravar and nine presses of Tab lead round to it again. The flags are
    // not on the way, and StringGrid1 is left after one press instead of stepping from cell to
    // cell.
    const QStringList expected = {"btnSair",     "mscMeuIP",   "btnNovoIP", "mscIPConvidado", "btnSobre",
                                  "StringGrid1", "BitBtnSkin", "pgc1",      "btnGravar"};
    QStringList got;
    for (int i = 0; i < expected.size(); ++i) {
        // The key goes to whichever control has the focus at that moment; sent to a fixed one, it
        // would not follow the chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        got << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    QCOMPARE(got, expected);

    // Alt+I, the guest label's accelerator, puts the focus into the guest field.
    QTest::keyClick(w, Qt::Key_I, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(findControl<Tmsc>(w, "mscIPConvidado")));
    // Alt+S (the Save caption in English) saves.
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    // This run began without a meuip.txt, so the file can only come from the save.
    QTRY_VERIFY(QFile::exists(QStringLiteral("meuip.txt"))); // an accelerator animates the click
    QCOMPARE(w->changeState(), Saved);
}

void TestFormAliases::gridEditsTheTableInPlace()
{
    f->write("meuip.txt", "5.12.34.56\r\n");
    f->write("aliases.txt", "5.9.9.9 5.12.34.1\r\n");
    TFormAliases *w = f->start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTableView *grid = findControl<QTableView>(w, "StringGrid1");
    // Any text goes in, unfiltered, and only into the guest cell.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // The letter that opens the editor is also its first character, and the old guest is replaced.
    // With "b c" typed after it, the cell ends up as "ab c".
    QTest::keyClick(grid, Qt::Key_A); // typing opens the cell's editor
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("b c"));
    QTest::keyClick(editor, Qt::Key_Return); // the editor takes Enter for itself
    QVERIFY(!QFile::exists(QStringLiteral("aliases.txt.tmp")));
    QTRY_COMPARE(w->aliasTable().guest(1), Text("ab c")); // committed from the event loop
    QCOMPARE(findControl<QTableView>(w, "StringGrid1")
                 ->model()
                 ->data(findControl<QTableView>(w, "StringGrid1")->model()->index(0, 0))
                 .toString(),
             QStringLiteral("ab c"));
    QCOMPARE(w->aliasTable().destination(1), Text("5.12.34.1"));
    QCOMPARE(w->changeState(), Unsaved); // an edit is a change: closing asks
    // The Enter that closed the editor did not also press the default Save button: the file is as
    // the test wrote it.
    QCOMPARE(AppFixture::read("aliases.txt"), QByteArray("5.9.9.9 5.12.34.1\r\n"));

    // The grid follows the table: an addition shows at once.
    typeInto(findControl<Tmsc>(w, "mscIPConvidado"), QStringLiteral("5.7.7.7"));
    w->btnNovoIPClick();
    // The new guest takes the first free row, which is 2, since row 1 holds the edited one.
    // Reading it through the model shows that the grid needs no reload.
    QCOMPARE(gridText(w, 2), QStringLiteral("5.7.7.7"));
    // The heading row is the header and cannot be edited.
    QCOMPARE(grid->model()->rowCount(), 99);
    QVERIFY(!(grid->model()->headerData(0, Qt::Horizontal).toString().isEmpty()));
}

void TestFormAliases::skinButtonCycles()
{
    const int last = skins::count() - 1;
    f->write("meuip.txt", "5.12.34.56\r\n3\r\n\r\n" + QByteArray::number(last) + "\r\n");
    TFormAliases *w = f->start();
    QCOMPARE(findControl<QPushButton>(w, "BitBtnSkin")->text(), QStringLiteral("S&kin %1").arg(last));
    QCOMPARE(skins::current(), last);
    // One step beyond the last skin leads back to 0. The stored number is taken from
    // skins::count(), so the test still begins at the end when skins are added.
    QTest::mouseClick(findControl<QPushButton>(w, "BitBtnSkin"), Qt::LeftButton);
    QCOMPARE(findControl<QPushButton>(w, "BitBtnSkin")->text(), QStringLiteral("S&kin 0"));
    QCOMPARE(skins::current(), 0);
    QCOMPARE(w->changeState(), Unchanged);
    // A negative stored number shows itself with skin 0.
    f.reset();
    // The old fixture was released just before, because a plain assignment would build the new one
    // while the old one still lived. The window pointer w is dangling from there until the next
    // start() sets it again.
    f = std::make_unique<AppFixture>();
    f->write("meuip.txt", "5.12.34.56\r\n3\r\n\r\n-2\r\n");
    w = f->start();
    // The button shows the number as stored, while the skin in use is a valid one.
    QCOMPARE(findControl<QPushButton>(w, "BitBtnSkin")->text(), QStringLiteral("S&kin -2"));
    QCOMPARE(skins::current(), 0);
    QVERIFY(f->boxes().isEmpty());
}

void TestFormAliases::refusedAdditionKeepsTheState()
{
    f->write("meuip.txt", "5.12.34.56\r\n");
    f->write("aliases.txt", "5.7.7.7 5.12.34.1\r\n");
    TFormAliases *w = f->start();
    // Saving first puts the state at Saved, so that a refused addition wrongly counted as a change
    // would be seen as Unsaved.
    w->btnGravarClick();
    QCOMPARE(w->changeState(), Saved);
    typeInto(findControl<Tmsc>(w, "mscIPConvidado"), QStringLiteral("5.7.7.7"));
    f->messageBoxes.clearShown();
    w->btnNovoIPClick();
    QCOMPARE(f->boxes(), QStringList{ui("plain|Corvisel|IP Convidado 5.7.7.7 já consta na lista")});
    QCOMPARE(w->changeState(), Saved);
    // An empty guest: nothing at all.
    typeInto(findControl<Tmsc>(w, "mscIPConvidado"), QString());
    f->messageBoxes.clearShown();
    w->btnNovoIPClick();
    QVERIFY(f->boxes().isEmpty());
}

// A guest typed into the grid counts as a change: the state becomes
// Unsaved, and an editor still open is committed before a save or a close,
// whichever way they are asked for.
void TestFormAliases::openCellEditorIsCommitted_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("save accelerator") << "alt+s";
    QTest::newRow("save button clicked") << "click save";
    QTest::newRow("close box") << "close";
    QTest::newRow("exit button") << "click exit";
}

void TestFormAliases::openCellEditorIsCommitted()
{
    QFETCH(QString, how);
    f->write("meuip.txt", "5.12.34.56\r\n");
    f->write("aliases.txt", "5.9.9.9 5.12.34.1\r\n");
    TFormAliases *w = f->start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTableView *grid = findControl<QTableView>(w, "StringGrid1");
    grid->setFocus();
    // Model row 1 is table row 2, the first empty one, so the existing guest in row 1 is not
    // overwritten.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QTest::keyClick(grid, Qt::Key_5);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral(".6.6.6"));
    f->messageBoxes.clearShown();
    // Answering No keeps the window open after a close, so that the table can still be examined.
    f->messageBoxes.setAutoAnswer(MessageBox::No);
    if (how == "alt+s") {
        QTest::keyClick(editor, Qt::Key_S, Qt::AltModifier);
        // The accelerator presses the button with a short animation and the save comes later from
        // the event loop, hence the waiting check. The mouse click in the next branch acts at once
        // and needs none.
        QTRY_VERIFY(AppFixture::read("aliases.txt").contains("5.6.6.6"));
        QCOMPARE(w->changeState(), Saved);
    } else if (how == "click save") {
        QTest::mouseClick(findControl<Tbtn>(w, "btnGravar"), Qt::LeftButton);
        QVERIFY(AppFixture::read("aliases.txt").contains("5.6.6.6"));
        QCOMPARE(w->changeState(), Saved);
    } else {
        if (how == "close")
            w->close();
        else
            QTest::mouseClick(findControl<QPushButton>(w, "btnSair"), Qt::LeftButton);
        // The question itself is the proof of order. Had the state been looked at before the
        // editor was committed, it would have been Unchanged and the window would have closed
        // silently.
        QCOMPARE(f->boxes(), QStringList{QStringLiteral("question|Perigo|Data not saved. Discart ?")});
        QVERIFY(w->isVisible());
        QCOMPARE(w->aliasTable().guest(2), Text("5.6.6.6"));
        QCOMPARE(w->changeState(), Unsaved);
    }
}

// A cell takes text of any length, beyond the line editor's usual 32,767.
void TestFormAliases::gridCellsHaveNoLengthLimit()
{
    f->write("meuip.txt", "5.12.34.56\r\n");
    TFormAliases *w = f->start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTableView *grid = findControl<QTableView>(w, "StringGrid1");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_5);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    const QString longGuest(40000, QLatin1Char('7'));
    // A line edit cuts text set by the program at its maximum length too. With Qt's default limit
    // of 32,767 the 40,000 characters would come out shorter.
    editor->setText(longGuest);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(w->aliasTable().guest(1).size(), qsizetype(40000));
    w->btnGravarClick();
    // The row has a guest and no destination, so the line is the guest, the separating blank and
    // nothing more before the line break.
    QCOMPARE(AppFixture::read("aliases.txt"), longGuest.toLatin1() + " \r\n");
}

// A line far too long to show (a stray file, a wrong file) shows cut in the
// field and the grid; its bytes stay in the table and a save writes them
// back unchanged.
void TestFormAliases::hugeLinesShowCutAndSaveWhole_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("100 KB") << 100 * 1000;
    QTest::newRow("20 MiB, mapped") << 20 * 1024 * 1024;
}

void TestFormAliases::hugeLinesShowCutAndSaveWhole()
{
    QFETCH(int, length);
    QByteArray address(length, '5');
    // The address then starts "5.55", so it passes as a stored address and no look-up replaces it.
    address[1] = '.';
    const QByteArray guest = "5.7.7." + QByteArray(length, '7');
    f->write("meuip.txt", address + "\r\n3\r\n\r\n0\r\n");
    f->write("aliases.txt", guest + " 5.5.5.1\r\n5.8.8.8 5.5.5.2\r\n");
    TFormAliases *w = f->start();
    QVERIFY(w->isVisible());
    QVERIFY(f->boxes().isEmpty());
    // The first 1000 characters and an ellipsis.
    const QString ellipsis(QChar(0x2026));
    QCOMPARE(findControl<Tmsc>(w, "mscMeuIP")->text(), QString::fromLatin1(address.left(1000)) + ellipsis);
    QCOMPARE(gridText(w, 1), QString::fromLatin1(guest.left(1000)) + ellipsis);
    QCOMPARE(gridText(w, 2), QStringLiteral("5.8.8.8"));
    // The table holds the full guest, 6 characters more than the length of the row, while the grid
    // shows 1000 and the ellipsis.
    QCOMPARE(w->aliasTable().guest(1).size(), qsizetype(guest.size()));

    // Opening the long cell's editor and leaving it keeps the guest whole.
    QTableView *grid = findControl<QTableView>(w, "StringGrid1");
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // The editor is still open when the save below commits it. Its text is the shortened one, and
    // writing that into the table would lose the rest of the line.
    grid->edit(grid->model()->index(0, 0));
    w->btnGravarClick();
    QCOMPARE(w->changeState(), Saved);
    QCOMPARE(AppFixture::read("meuip.txt"), address + "\r\n3\r\n\r\n0\r\n");
    QCOMPARE(AppFixture::read("aliases.txt"), guest + " 5.5.5.1\r\n5.8.8.8 5.5.5.2\r\n");

    // A second save, from what the first read back.
    w->btnGravarClick();
    // The first save read the files back, so this one writes from freshly loaded rows. It would
    // show a loss that happened in the reading.
    QCOMPARE(AppFixture::read("aliases.txt"), guest + " 5.5.5.1\r\n5.8.8.8 5.5.5.2\r\n");
    // text1252() gives the complete bytes behind the field, where text() gives the shortened
    // display.
    QCOMPARE(findControl<Tmsc>(w, "mscMeuIP")->text1252(), address);
}

// The field's undo history outlives the save that reloads the table: a long
// address emptied, saved, and brought back by Undo is saved whole again.
void TestFormAliases::undoAfterSaveBringsTheLongLineBack()
{
    // 9 << 20 is 9,437,184 bytes.
    QByteArray address(9 << 20, '5'); // long enough to stay in a mapping of the file
    address[1] = '.';
    const QByteArray rest = "\r\n3\r\n\r\n0\r\n";
    f->write("meuip.txt", address + rest);
    f->write("aliases.txt", "5.8.8.8 5.5.5.2\r\n");
    TFormAliases *w = f->start();
    Tmsc *field = findControl<Tmsc>(w, "mscMeuIP");
    field->setFocus();
    field->selectAll();
    // With everything selected, one Backspace empties the field as a single step, which one undo()
    // takes back.
    QTest::keyClick(field, Qt::Key_Backspace);
    QVERIFY(field->text().isEmpty());
    w->btnGravarClick();
    QCOMPARE(AppFixture::read("meuip.txt"), "\r\n3\r\n\r\n0\r\n");
    field->undo(); // as the field's context menu does
    // The undo history holds the displayed text, 1000 characters and the ellipsis.
    QCOMPARE(field->text().size(), 1001);
    w->btnGravarClick();
    QCOMPARE(f->boxes().join(QLatin1Char('\n')), QString());
    // By now the file on disk no longer held the long line, since the save before had written an
    // empty one. The bytes behind the field must therefore outlive both that save and the reload
    // after it.
    QCOMPARE(AppFixture::read("meuip.txt"), address + rest);
    QCOMPARE(field->text1252(), address);
}

// A file of more lines than the table's 99 rows: the load says so once, in
// the current language; saves keep those lines and say nothing.
void TestFormAliases::linesPastTheTableAreAnnouncedOnce_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("notice");
    QTest::newRow("Portuguese") << 1
                                << ui("O arquivo aliases.txt tem mais de 99 linhas: a tabela mostra as 99 primeiras "
                                      "e as demais são gravadas de volta como estão");
    QTest::newRow("Spanish") << 2
                             << ui("El archivo aliases.txt tiene más de 99 líneas: la tabla muestra las 99 primeras "
                                   "y las demás se graban de vuelta como están");
    QTest::newRow("English") << 3
                             << ui("The file aliases.txt has more than 99 lines: the table shows the first 99 "
                                   "and the others are written back as they are");
}

void TestFormAliases::linesPastTheTableAreAnnouncedOnce()
{
    QFETCH(int, language);
    QFETCH(QString, notice);
    f->write("meuip.txt", "5.12.34.56\r\n" + QByteArray::number(language) + "\r\n\r\n0\r\n");
    QByteArray aliases;
    for (int i = 1; i <= 120; ++i)
        aliases += "5.9." + QByteArray::number(i) + ".1 5.12.34." + QByteArray::number(i) + "\r\n";
    f->write("aliases.txt", aliases);
    TFormAliases *w = f->start();
    QCOMPARE(f->boxes(), QStringList{QStringLiteral("plain|Corvisel|") + notice});
    w->btnGravarClick();
    w->btnGravarClick();
    // The list was not cleared, so the one box is still that of the start. Each save reads the
    // files back, and that reading must not repeat the notice.
    QCOMPARE(f->boxes().size(), 1);
    QCOMPARE(AppFixture::read("aliases.txt"), aliases);
}

namespace {

// Counts the paint events of a widget and its children.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison yields 0 or 1, so only paint events raise the count.
        paints += event->type() == QEvent::Paint;
        // Returning true would swallow the event, and the watched widget would no longer paint.
        return false;
    }
};

} // namespace

// A save that takes more than a second shows a progress bar in the current
// language, and the window goes on painting; the bar goes with the save.
void TestFormAliases::longSaveShowsProgress_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("label");
    QTest::newRow("Portuguese") << 1 << ui("Gravando os arquivos…");
    QTest::newRow("Spanish") << 2 << ui("Grabando los archivos…");
    QTest::newRow("English") << 3 << ui("Saving the files…");
}

void TestFormAliases::longSaveShowsProgress()
{
    QFETCH(int, language);
    QFETCH(QString, label);
    f->write("meuip.txt", "5.12.34.56\r\n" + QByteArray::number(language) + "\r\n\r\n0\r\n");
    TFormAliases *w = f->start();
    for (int row = 1; row <= 99; ++row) {
        // Fills the table directly with 99 guests of about 100,000 bytes. Guests this long give
        // the save many writes to slow down and keep it busy for longer than a second.
        w->aliasTable().setGuest(row, "5.7." + QByteArray::number(row) + "." + QByteArray(100000, '7'));
        w->aliasTable().setDestination(row, "5.12.34." + QByteArray::number(row));
    }
    PaintCounter counter;
    QTableView *grid = findControl<QTableView>(w, "StringGrid1");
    // A table view draws its cells on the viewport, so that is where the paint events arrive. Qt
    // removes the filter by itself when the counter is destroyed at the end of the test.
    grid->viewport()->installEventFilter(&counter);
    QStringList labels, names;
    // Minus one stands for "not seen yet". Both values are set once, when the progress window is
    // first noticed.
    int paintsWhenShown = -1;
    qint64 shownAfter = -1;
    QElapsedTimer clock;
    clock.start();
    // Every write of a guest takes 25 ms: about two and a half seconds in all.
    // The save writes on a thread of its own; what the window shows is
    // looked at from the window's thread, every 10 ms.
    diskio::setHook([](diskio::Call call, int) {
        if (call == diskio::Call::Write)
            QThread::msleep(25);
        return 0;
    });
    QTimer look;
    // This runs while btnGravarClick() has not yet returned, so it depends on the save keeping the
    // window's event loop turning. If the save blocked that thread, the list of labels would stay
    // empty.
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<QProgressDialog *>(top);
            if (progress && progress->isVisible()) {
                if (labels.isEmpty()) {
                    shownAfter = clock.elapsed();
                    paintsWhenShown = counter.paints;
                    // Asks for a repaint at the first sighting. Without it nothing might be due
                    // for painting, and an unchanged count would not tell a frozen window from an
                    // idle one.
                    grid->viewport()->update();
                }
                labels << progress->labelText();
                // Readers name the window and its bar by the same text.
                const QProgressBar *bar = progress->findChild<QProgressBar *>();
                names << progress->accessibleName() << (bar ? bar->accessibleName() : QString());
            }
        }
    });
    look.start(10);
    w->btnGravarClick();
    // The hook is global and would slow down or disturb later file work, so it goes as soon as the
    // save has returned.
    diskio::setHook({});
    QVERIFY(!labels.isEmpty());
    // The bar is due after one second; the remaining 600 ms allow for a slow machine while still
    // falling well inside the save's two and a half seconds.
    QVERIFY2(shownAfter < 1600, qPrintable(QString::number(shownAfter)));
    QCOMPARE(labels.first(), label);
    QCOMPARE(labels.last(), label);
    QCOMPARE(names.first(), label);
    // As a set, the names shrink to a single member when every sighting of the window and its bar
    // had the same text. A missing bar would add an empty one.
    QCOMPARE(QSet<QString>(names.begin(), names.end()), QSet<QString>{label});
    QVERIFY2(counter.paints > paintsWhenShown, "the grid did not paint during the save");
    // The progress window may still exist as an object after the save; it must just no longer be
    // visible.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QProgressDialog *>(top) || !top->isVisible());
    QCOMPARE(w->changeState(), Saved);
    QVERIFY(AppFixture::read("aliases.txt").startsWith("5.7.1.7777"));
}

// Another program (or another copy) changed a file after the window loaded
// it: Save asks first, No being the default; No writes nothing and leaves
// the state Unsaved, Yes saves.
void TestFormAliases::fileChangedByAnotherProgram_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::newRow("English, no")
        << 3 << int(MessageBox::No)
        << "The file aliases.txt was changed by another program since it was read. Overwrite ?";
    QTest::newRow("Portuguese, yes")
        << 1 << int(MessageBox::Yes)
        << ui("O arquivo aliases.txt foi alterado por outro programa depois de lido. Sobrescrever ?");
    QTest::newRow("Spanish, dialog closed")
        << 2 << int(MessageBox::Closed)
        << ui("El archivo aliases.txt fue cambiado por otro programa después de leído. Sobrescribir ?");
}

void TestFormAliases::fileChangedByAnotherProgram()
{
    QFETCH(int, language);
    QFETCH(int, answer);
    QFETCH(QString, question);
    f->write("meuip.txt", "5.12.34.56\r\n" + QByteArray::number(language) + "\r\n\r\n0\r\n");
    f->write("aliases.txt", "5.9.9.9 5.12.34.1\r\n");
    TFormAliases *w = f->start();
    typeInto(findControl<Tmsc>(w, "mscIPConvidado"), QStringLiteral("5.7.7.7"));
    w->btnNovoIPClick();
    f->write("aliases.txt", "5.9.9.9 5.12.34.1\r\n5.6.6.6 5.12.34.2\r\n"); // the other program's guest
    f->messageBoxes.clearShown();
    f->messageBoxes.setAutoAnswer(MessageBox::Answer(answer));
    // A prepared answer would skip the dialog, and its default button could not be examined.
    // NoAnswer lets the real one open, and the timer below answers it.
    if (answer == MessageBox::No) {
        // The real dialog: No is its default button, so Enter answers No.
        f->messageBoxes.setAutoAnswer(MessageBox::NoAnswer);
        bool asked = false, defaultIsNo = false;
        // The question comes once the save's worker has looked at the files.
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The timer keeps firing, first while the dialog is not there yet and then while it
            // closes. The flag makes sure that the key is pressed once.
            if (!box || asked)
                return;
            asked = true;
            defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Started before the save, because btnGravarClick() does not return until the question has
        // been answered.
        answerer.start(10);
        w->btnGravarClick();
        QVERIFY(asked);
        QVERIFY(defaultIsNo);
    } else {
        w->btnGravarClick();
    }
    QCOMPARE(f->boxes(), QStringList{QStringLiteral("question|Perigo|") + question});
    if (answer == MessageBox::Yes) {
        QCOMPARE(AppFixture::read("aliases.txt"), QByteArray("5.9.9.9 5.12.34.1\r\n5.7.7.7 5.12.34.2\r\n"));
        QCOMPARE(w->changeState(), Saved);
    } else {
        QCOMPARE(AppFixture::read("aliases.txt"), QByteArray("5.9.9.9 5.12.34.1\r\n5.6.6.6 5.12.34.2\r\n"));
        // After No, or after a dismissed dialog, the added guest is still in the table, so the
        // user can try to save again.
        QCOMPARE(w->aliasTable().guest(2), Text("5.7.7.7"));
        QCOMPARE(w->changeState(), Unsaved);
    }
}

// Every file error reads the same way in one language, whatever language
// the standard dialogs speak: the reason is never Qt's translated text.
void TestFormAliases::fileErrorsSpeakOneLanguage()
{
    f->write("meuip.txt", "5.12.34.56\r\n");
    f->write("aliases.txt", "5.9.9.9 5.12.34.1\r\n");
    int opens = 0;
    // Because of the &&, the counter rises for open calls only. The second open of the start
    // fails, and the box below shows that it is the one for aliases.txt.
    diskio::setHook([&](diskio::Call call, int) { return call == diskio::Call::Open && ++opens == 2 ? EACCES : 0; });
    TFormAliases *w = f->start();
    diskio::setHook({});
    const QString path = QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("aliases.txt")));
    QCOMPARE(f->boxes(),
             QStringList{QStringLiteral("error|Corvisel|Cannot open file \"%1\". Permission denied.").arg(path)});
    f->messageBoxes.clearShown();
    diskio::setHook([](diskio::Call call, int) { return call == diskio::Call::Open ? EACCES : 0; });
    w->btnGravarClick();
    diskio::setHook({});
    // The reason given is the failed load and not the denied permission of this hook. A file whose
    // content was not read is refused for writing, since a save would replace rows that the table
    // does not know.
    QCOMPARE(f->boxes(),
             QStringList{QStringLiteral("error|Corvisel|Cannot write file \"%1\". It could not be read when it was "
                                        "loaded, so it is kept as it is.")
                             .arg(path)});
}

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in a .cpp file, and its meta-object code has to be
// compiled here.
QTEST_MAIN(TestFormAliases)
#include "tst_formaliases.moc"
