// Everyone can use it: the languages chosen by keyboard, the names a screen
// reader reads, pictures sharp at every scale, the longest address fitting
// both fields, and a focus mark that shows on every Tab stop in every skin.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include "app/artwork.h"
#include "appfixture.h"
#include "controls/accessible.h"
#include "controls/btn_h.h"
#include "controls/img_h.h"
#include "controls/lbl_h.h"
#include "controls/msc_h.h"
#include "controls/pgc_h.h"
#include "skins/contrast.h"
#include "skins/skinstore.h"
#include "texts/scrambled.h"

using namespace corvisel;

namespace {

// The source holds its accented literals as UTF-8, so they go through fromUtf8 before they are
// compared with control texts. Offsets in the tests then count QString characters and not bytes:
// "ã" is one character.
QString ui(const char *utf8) { return QString::fromUtf8(utf8); }

// The interface belongs to Qt's accessibility cache, so callers must not delete it. The result is
// null for a null widget, which lets callers pass the answer of a findChild that may have found
// nothing and check just once, here.
QAccessibleInterface *reader(QWidget *w) { return w ? QAccessible::queryAccessibleInterface(w) : nullptr; }

// Takes apart two pixel values for the skins' own contrast function, so the tests measure by the
// same formula as the skins code. Alpha is left out: the colours are compared as if opaque.
double contrast(QRgb a, QRgb b)
{
    // Two equal colours give 1, the lowest ratio, so pixels that the focus does not change count
    // as no contrast in markContrast().
    return skins::contrastRatio({qRed(a), qGreen(a), qBlue(a)}, {qRed(b), qGreen(b), qBlue(b)});
}

// The contrast of a focus mark, from two renderings of the same area (the
// control unfocused and focused): the contrast that at least as many pixels
// reach as a 2-pixel perimeter of the control holds (WCAG 2.2, 2.4.13).
double markContrast(const QImage &unfocused, const QImage &focused, QSize control)
{
    // One ratio for each pixel position, comparing that pixel before and after the focus came. The
    // loops use the size of the first picture for both, so callers must grab the same area twice.
    std::vector<double> ratios;
    for (int y = 0; y < unfocused.height(); ++y)
        for (int x = 0; x < unfocused.width(); ++x)
            ratios.push_back(contrast(unfocused.pixel(x, y), focused.pixel(x, y)));
    // The number of pixels in a frame 2 pixels thick just inside the control: w*h - (w-4)*(h-4) =
    // 4*(w+h) - 16. A control of 90 by 51 gives 4*141 - 16 = 548. The size is that of the control
    // alone, even when the pictures include a ring round it.
    const size_t perimeter = size_t(2 * 2 * (control.width() + control.height()) - 16);
    // A picture with fewer pixels than the frame cannot hold a large enough mark, so the answer is
    // 1.0, no contrast, and a check for 3:1 fails.
    if (ratios.size() < perimeter)
        return 1.0;
    // Sorting in descending order puts the strongest changes first; nth_element only has to place
    // the one value that is read. With a frame of 548 pixels that is index 547: 548 pixels have
    // this ratio or a higher one. A few very bright pixels therefore cannot carry a mark that is
    // too small, and the average is not watered down by the unchanged inside of the control.
    std::nth_element(ratios.begin(), ratios.begin() + long(perimeter - 1), ratios.end(), std::greater<double>());
    return ratios[perimeter - 1];
}

// Every interface of a window's tree, as a reader walks it from the top.
QList<QAccessibleInterface *> tree(QWidget *window)
{
    // The list is both the result and the queue of the walk. Children are added at its end while
    // the outer loop runs, so its size must be read again on each turn; the order is level by
    // level from the window down. Null children are skipped, so the entries after the first need
    // no null check.
    QList<QAccessibleInterface *> all{reader(window)};
    for (int i = 0; i < all.size(); ++i)
        for (int c = 0; c < all[i]->childCount(); ++c)
            if (QAccessibleInterface *child = all[i]->child(c))
                all << child;
    return all;
}

// Ends the whole test run, loudly, when a call does not return in time: a
// query that never returns would otherwise only stop at ctest's timeout.
class Watchdog
{
public:
    // Starts the clock at once and guards the block the object lives in. The text must stay valid
    // until the destructor has run, since the thread keeps only the pointer; the callers pass
    // string literals.
    Watchdog(const char *what, std::chrono::seconds limit)
        : m_thread([this, what, limit] {
              // wait_for() gives the lock up while it waits and tests m_finished first, so a
              // guarded call that ends before this thread gets going is not missed. It returns
              // false only when the time is over and m_finished is still false.
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  // The stuck call holds the main thread, so no QTest failure could be reported
                  // from there; this thread writes the reason itself.
                  std::fprintf(stderr, "FAIL: %s did not return within %lld s\n", what, (long long)limit.count());
                  std::fflush(stderr);
                  // _Exit() ends the process without running destructors or exit handlers. A
                  // normal exit could wait on the very call that hangs.
                  std::_Exit(1);
              }
          })
    {}
    // Runs when the guarded block is left, by a failed QCOMPARE's early return as well. The flag
    // is set under the lock, so that the waiting thread cannot test it and go to sleep between the
    // change and the notification. The join must come last: a std::thread destroyed while still
    // joinable ends the program.
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    // Declared last on purpose: members are initialised in the order of their declaration, and the
    // thread uses the mutex, the condition and the flag as soon as it starts.
    std::thread m_thread;
};

// The text field a reader's queries go to: the table's editor (opened on
// the first cell of the active window) or a filtered field by name; null
// when the window could not be made active.
QLineEdit *fieldUnderTest(TFormAliases *w, const QString &field)
{
    // A named field is found without being activated or focused. The version line is in the About
    // box and the other two fields are in the main window, so the name decides where to look.
    if (field != QLatin1String("grid editor")) {
        QWidget *window = field == QLatin1String("mscVersao") ? static_cast<QWidget *>(FormSobre) : w;
        return findControl<Tmsc>(window, qPrintable(field));
    }
    auto *grid = findControl<QTableView>(w, "StringGrid1");
    // The editor is found through the focus widget, and the application has one only while a
    // window of its own is active. Without this wait the cast below could see null or another
    // control.
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    grid->setFocus();
    grid->edit(grid->model()->index(0, 0));
    // edit() opens the editor and gives it the focus, so the focus widget is the cell's line edit.
    // If no editor opened, the focus stays on the table and the cast gives null, which the callers
    // check with QVERIFY.
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

} // namespace

// QTest runs the private slots, and a slot named like a test with _data added supplies its rows.
// AppTest::init() makes a fresh fixture before each row and cleanup() destroys it with both
// windows, so a test that stops at a failed check leaves no window, file or setting to the next
// one. Tests write their files before start(), since the windows come up with what those files
// hold.
class TestAccessibility : public AppTest
{
    Q_OBJECT

private slots:
    void languagesByKeyboard();
    void flagMarkShowsOnlyWithTheFocus();
    void namesAndRoles_data();
    void namesAndRoles();
    void aboutBoxReadsAsLinks();
    void screenReaderPressesAFlag();
    void picturesAtEveryScale_data();
    void picturesAtEveryScale();
    void longestAddressFits_data();
    void longestAddressFits();
    void focusMarkContrast_data();
    void focusMarkContrast();
    void aboutBoxFocusMarkContrast_data();
    void aboutBoxFocusMarkContrast();
    void gridShowsTheFocusedCell();
    void flagsReadAsALanguageGroup();
    void noFormInternalsInTheTree();
    void gridCellsAndEditorNamed_data();
    void gridCellsAndEditorNamed();
    void aboutBoxVersionAndAddress();
    void sentenceQueryReturns_data();
    void sentenceQueryReturns();
    void textPieces_data();
    void textPieces();
    void fieldsAnswerEveryQuery_data();
    void fieldsAnswerEveryQuery();
};

// Goes through the choice of a language with no mouse: Tab to the page control, the arrows to move
// the mark, Space to pick, Enter to save. Marking and picking are checked apart, because a user
// who only looks round with the arrows must not change the language.
void TestAccessibility::languagesByKeyboard()
{
    // The second line of the file is the language code. Codes count from 1 and markedChoice() from
    // 0, so code 3 is choice 2, shown by img3.
    f->write("meuip.txt", "5.12.34.56\r\n3\r\n");
    TFormAliases *w = f->start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The page control is reached by Tab, as before: the flags take no stop.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The keys above are sent to whatever has the focus at that moment, because each Tab moves it.
    // Eight of them lead from the control focused at the start to the page control, so a new Tab
    // stop in between, or a changed order, fails here.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(findControl<Tpgc>(w, "pgc1")));
    // The mark starts on the language in use (English) and moves with the
    // arrows, stopping at either end.
    QCOMPARE(findControl<Tpgc>(w, "pgc1")->markedChoice(), 2);
    QVERIFY(findControl<Timg>(w, "img3")->isMarked());
    QTest::keyClick(findControl<Tpgc>(w, "pgc1"), Qt::Key_Left);
    QCOMPARE(findControl<Tpgc>(w, "pgc1")->markedChoice(), 1);
    QVERIFY(findControl<Timg>(w, "img2")->isMarked() && !findControl<Timg>(w, "img3")->isMarked());
    QTest::keyClick(findControl<Tpgc>(w, "pgc1"), Qt::Key_Left);
    QTest::keyClick(findControl<Tpgc>(w, "pgc1"), Qt::Key_Left);
    // From choice 1 the two presses ask for 0 and then for -1; the second must leave the mark at 0
    // and neither wrap round to the last flag nor leave the control.
    QCOMPARE(findControl<Tpgc>(w, "pgc1")->markedChoice(), 0);
    QCOMPARE(settings().languageCode, 3); // moving the mark picks nothing
    // Space picks the marked flag, as a click would.
    QTest::keyClick(findControl<Tpgc>(w, "pgc1"), Qt::Key_Space);
    QCOMPARE(settings().languageCode, 1);
    // The label's text shows that the pick was applied to the window at once and not just stored
    // in the settings.
    QCOMPARE(findControl<Tlbl>(w, "lblIPConvidado")->text(), ui("&Incluir IP do Convidado"));
    QTest::keyClick(findControl<Tpgc>(w, "pgc1"), Qt::Key_Right);
    QTest::keyClick(findControl<Tpgc>(w, "pgc1"), Qt::Key_Space);
    QCOMPARE(settings().languageCode, 2);
    // Picking a language, twice by now, does not count as a change of the alias data: the state is
    // Unchanged until Enter saves.
    QCOMPARE(w->changeState(), Unchanged);
    // Enter keeps its meaning: it saves.
    QTest::keyClick(findControl<Tpgc>(w, "pgc1"), Qt::Key_Return);
    QVERIFY(QFile::exists(QStringLiteral("meuip.txt")));
    // Splitting at "\n" leaves the "\r" of the line end on each piece, hence "2\r" for language
    // code 2.
    QCOMPARE(AppFixture::read("meuip.txt").split('\n').value(1), QByteArray("2\r"));
    QCOMPARE(w->changeState(), Saved);
    // Tab goes on round to the Save button.
    QTest::keyClick(findControl<Tpgc>(w, "pgc1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(findControl<QPushButton>(w, "btnGravar")));
}

// Compares pictures of one flag before the focus, with it and after it. Language 1 is in use, so
// the mark lands on img1 as soon as the page control gets the focus.
void TestAccessibility::flagMarkShowsOnlyWithTheFocus()
{
    f->write("meuip.txt", "5.12.34.56\r\n1\r\n");
    TFormAliases *w = f->start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Must be taken before the page control gets the focus: it is the unmarked state that both
    // later pictures are measured against.
    const QImage plain = findControl<Timg>(w, "img1")->grab().toImage();
    findControl<Tpgc>(w, "pgc1")->setFocus();
    QVERIFY(findControl<Tpgc>(w, "pgc1")->hasFocus());
    QVERIFY(findControl<Timg>(w, "img1")->isMarked());
    const QImage marked = findControl<Timg>(w, "img1")->grab().toImage();
    QVERIFY(!findControl<Timg>(w, "img2")->isMarked() && !findControl<Timg>(w, "img3")->isMarked());
    // The mark reaches 3:1 against the flag as it looks unmarked.
    QVERIFY2(markContrast(plain, marked, findControl<Timg>(w, "img1")->size()) >= 3.0,
             qPrintable(QString::number(markContrast(plain, marked, findControl<Timg>(w, "img1")->size()))));
    findControl<QPushButton>(w, "btnGravar")->setFocus();
    QVERIFY(!findControl<Timg>(w, "img1")->isMarked());
    // An exact match: once the focus is gone, not one pixel of the mark may stay behind.
    QCOMPARE(findControl<Timg>(w, "img1")->grab().toImage(), plain);
}

// Builds one row for each control in each of the three languages, 27 in all. Roles are stored as
// int because the column is declared as int and QFETCH needs the same type.
void TestAccessibility::namesAndRoles_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    const int button = QAccessible::Button;
    const int radio = QAccessible::RadioButton;
    const int edit = QAccessible::EditableText;
    struct Lang {
        int code;
        const char *tag;
        const char *local;
        const char *guest;
        const char *save;
        const char *group;
        const char *heading;
    };
    const Lang langs[] = {
        {1, "pt", "IP do Hamachi na sua máquina", "Incluir IP do Convidado", "Gravar", "Idioma",
         "IP Convidado - Click para editar"},
        {2, "es", "IP del Hamachi en su maquina", "Incluir IP del Invitado", "Grabar", "Idioma",
         "IP Invitado - Click para editar"},
        {3, "en", "IP of the Hamachi in your pc", "Input IP of Guest", "Save", "Language", "IP Guest - Click to edit"},
    };
    for (const Lang &l : langs) {
        // Captures the current language by reference and is used only within this turn of the
        // loop. The row's name, such as "pt img1", is put together from the tag and the control.
        const auto row = [&](const char *control, int role, const QString &name) {
            QTest::addRow("%s %s", l.tag, control) << l.code << control << role << name;
        };
        // The flags by their tool tips, the same in every language.
        row("pgc1", QAccessible::Grouping, ui(l.group));
        row("img1", radio, ui("Português"));
        row("img2", radio, QStringLiteral("Spanish"));
        row("img3", radio, QStringLiteral("English"));
        row("StringGrid1", QAccessible::Table, ui(l.heading));
        row("mscMeuIP", edit, ui(l.local));
        row("mscIPConvidado", edit, ui(l.guest));
        row("btnGravar", button, ui(l.save));
        // The skin button's name has no translation here: with the settings the fixture starts
        // from, it reads "Skin 0" in all three languages.
        row("BitBtnSkin", button, QStringLiteral("Skin 0"));
    }
}

// Looks at one control in one language: the role and the name a reader is given, and a way up to
// the window.
void TestAccessibility::namesAndRoles()
{
    QFETCH(int, language);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    f->write("meuip.txt", "5.12.34.56\r\n" + QByteArray::number(language) + "\r\n");
    TFormAliases *w = f->start();
    // Uses findChild and not findControl, so that a control that is missing fails this row alone
    // at QVERIFY(a); findControl would end the whole run.
    QWidget *widget = w->findChild<QWidget *>(control);
    QAccessibleInterface *a = reader(widget);
    QVERIFY(a);
    QCOMPARE(int(a->role()), role);
    if (!name.isEmpty())
        QCOMPARE(a->text(QAccessible::Name), name);
    // Every control is in the window's tree, where a reader walks.
    QAccessibleInterface *up = a->parent();
    while (up && up->object() != w)
        up = up->parent();
    // The loop above climbs from parent to parent and stops at the window or at null. Null means
    // the chain broke off before the window, so a reader coming down from the top might not meet
    // this control.
    QVERIFY(up);
}

// Each picture or line of the About box must be announced as a link, show its address as its
// value, and open just that address when a reader presses it. The fake platform records the
// address in f->opened.
void TestAccessibility::aboutBoxReadsAsLinks()
{
    f->start();
    FormSobre->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormSobre));
    const QString address = f->opened.isEmpty() ? QString() : f->opened.first();
    // Showing the box must not open a page by itself. The list is empty at this point, which is
    // also what the counts below start from.
    QVERIFY(address.isEmpty());
    const char *const names[] = {"imgSobre", "lbl1", "lbl2", "lbl3", "lbl4"};
    for (const char *n : names) {
        QWidget *widget = FormSobre->findChild<QWidget *>(QLatin1String(n));
        QAccessibleInterface *a = reader(widget);
        QVERIFY2(a, n);
        QVERIFY2(a->role() == QAccessible::Link,
                 qPrintable(QStringLiteral("%1: role %2").arg(QLatin1String(n)).arg(int(a->role()))));
        QVERIFY2(!a->text(QAccessible::Name).isEmpty(), n);
        QVERIFY2(a->text(QAccessible::Value).startsWith(QLatin1String("http://")), n);
        QAccessibleActionInterface *act = a->actionInterface();
        QVERIFY2(act && act->actionNames().contains(QAccessibleActionInterface::pressAction()), n);
        // Counting before and after shows that one press opens one page. Looking at the last entry
        // alone would not do, since every line may lead to the same address and an earlier press
        // would hide one that did nothing.
        const int before = f->opened.size();
        act->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f->opened.size(), before + 1);
        QCOMPARE(f->opened.last(), a->text(QAccessible::Value));
    }
    // The labels read their own texts.
    QCOMPARE(reader(findControl<Tlbl>(FormSobre, "lbl2"))->text(QAccessible::Name), QStringLiteral("Developed by"));
}

// A press through the accessibility interface reaches the same choice as a click or Space, though
// the page control has neither the focus nor a mark on this flag.
void TestAccessibility::screenReaderPressesAFlag()
{
    TFormAliases *w = f->start();
    QAccessibleInterface *a = reader(findControl<Timg>(w, "img2"));
    QVERIFY(a && a->actionInterface());
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(settings().languageCode, 2);
}

// Sizes are in logical pixels and the scale multiplies them: 6 pictures at 3 scales make 18 rows.
void TestAccessibility::picturesAtEveryScale_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("scale");
    const struct {
        const char *name;
        QSize size;
    } pictures[] = {{"flag_br", {90, 51}},    {"flag_es", {90, 51}},     {"flag_us", {90, 51}},
                    {"glyph_save", {32, 32}}, {"glyph_okall", {18, 18}}, {"about", {288, 190}}};
    for (const auto &p : pictures)
        for (qreal scale : {1.0, 1.5, 2.0})
            QTest::addRow("%s at %g", p.name, scale) << p.name << p.size << scale;
}

// Checks that the icon hands out the picture drawn for each scale. Size and ratio alone would also
// pass for an enlarged picture, so the pixels are compared with the resource file itself.
void TestAccessibility::picturesAtEveryScale()
{
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    QFETCH(qreal, scale);
    // A null icon means that no picture is known by this name.
    const QIcon icon = artwork::picture(picture);
    QVERIFY(!icon.isNull());
    const QPixmap shown = icon.pixmap(size, scale);
    // One device pixel per pixel of the screen: drawn at that scale, not a
    // smaller picture blown up.
    QCOMPARE(shown.size(), size * scale);
    QCOMPARE(shown.devicePixelRatio(), scale);
    const QString suffix = scale == 1.0 ? QString() : QStringLiteral("@%1x").arg(scale);
    QImage drawn(QStringLiteral(":/pictures/%1%2.png").arg(picture, suffix));
    drawn.setDevicePixelRatio(scale);
    QCOMPARE(drawn.size(), size * scale);
    // Both sides are turned into one pixel format first, because a pixmap and a loaded file may
    // store the same colours in different ways.
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
}

void TestAccessibility::longestAddressFits_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("field");
    for (int skin = 0; skin < skins::count(); ++skin)
        for (const char *field : {"mscMeuIP", "mscIPConvidado"})
            QTest::addRow("skin %d %s", skin, field) << skin << field;
}

// Measures in each skin whether 15 characters fit the field without scrolling, by watching where
// the first character ends up.
void TestAccessibility::longestAddressFits()
{
    QFETCH(int, skin);
    QFETCH(QString, field);
    TFormAliases *w = f->start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    skins::loadFromStore(skin);
    auto *edit = w->findChild<Tmsc *>(field);
    QVERIFY(edit);
    // Kept to show at the end that the field did not grow or move to make room for the text.
    const QRect place = edit->geometry();
    // Where the first character stands when it is the only one, and where it
    // stands in the longest address with the cursor after the last: the same
    // place unless the text was scrolled to make room.
    edit->setFocus();
    // The order matters. With the cursor at the end, the grab makes a text that is too long scroll
    // to the left. The cursor then goes back to 0 with no new painting, so its rectangle still
    // tells where the first character stood while the end was in view.
    const auto firstCharacterAt = [edit](const QString &text) {
        edit->setText(text);
        edit->setCursorPosition(int(text.size()));
        edit->grab(); // lays the text out as a paint does
        edit->setCursorPosition(0);
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const int alone = firstCharacterAt(QStringLiteral("2"));
    // Had the long address been scrolled, its first character would stand further left than the
    // lone "2". Both texts begin with the same digit, so its width makes no difference.
    QCOMPARE(firstCharacterAt(QStringLiteral("255.255.255.255")), alone);
    QCOMPARE(edit->geometry(), place);
}

// Lists nine Tab stops of the main window for each skin, so a skin added to the store is covered
// without a change here.
void TestAccessibility::focusMarkContrast_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("stop");
    const char *const stops[] = {"btnGravar", "btnSair",     "mscMeuIP",   "btnNovoIP", "mscIPConvidado",
                                 "btnSobre",  "StringGrid1", "BitBtnSkin", "pgc1"};
    for (int skin = 0; skin < skins::count(); ++skin)
        for (const char *stop : stops)
            QTest::addRow("skin %d %s", skin, stop) << skin << stop;
}

// Grabs the same part of the window with the focus elsewhere and on the control, and asks for a
// change of at least 3:1 over as many pixels as a 2-pixel frame of the control has.
void TestAccessibility::focusMarkContrast()
{
    QFETCH(int, skin);
    QFETCH(QString, stop);
    TFormAliases *w = f->start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    skins::loadFromStore(skin);
    QWidget *target = w->findChild<QWidget *>(stop);
    QVERIFY(target);
    // The focus must rest on some other control for the first picture, and Save cannot stand in
    // for itself, so Exit takes its place there.
    QWidget *elsewhere = stop == QLatin1String("btnGravar") ? findControl(w, "btnSair") : findControl(w, "btnGravar");
    // The control and a 3-pixel ring round it, unfocused and focused.
    const QRect area = QRect(target->mapTo(w, QPoint(0, 0)), target->size()).adjusted(-3, -3, 3, 3);
    elsewhere->setFocus();
    QVERIFY(!target->hasFocus());
    const QImage before = w->grab(area).toImage();
    // Gives the focus as a Tab press would. Qt passes the reason on to the control, and controls
    // may act differently for Tab than for a mouse click.
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    // A field selects its text when entered: the mark must show without it.
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->deselect();
    const QImage after = w->grab(area).toImage();
    // Only the control's own size sets the number of pixels needed; the ring adds places where the
    // mark may be drawn. A control of 100 by 20 is grabbed as 106 by 26, but needs 4*120 - 16 =
    // 464 changed pixels.
    const double ratio = markContrast(before, after, target->size());
    // Writes the measured ratio to the test log for rows that pass too, so that a skin close to
    // the limit can be seen.
    qInfo("focus-mark-contrast skin %d %s %.2f", skin, qPrintable(stop), ratio);
    QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
}

void TestAccessibility::aboutBoxFocusMarkContrast_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("stop");
    for (int skin = 0; skin < skins::count(); ++skin)
        for (const char *stop : {"lbl1", "mscVersao", "lbl2", "lbl4", "lbl3"})
            QTest::addRow("skin %d %s", skin, stop) << skin << stop;
}

void TestAccessibility::aboutBoxFocusMarkContrast()
{
    // The About box's lines and version line, Tab stops too, marked as
    // the main window's controls are.
    QFETCH(int, skin);
    QFETCH(QString, stop);
    f->start();
    skins::loadFromStore(skin);
    FormSobre->show();
    FormSobre->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FormSobre));
    // The box counts as active while its parent is: wait for its own turn.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(FormSobre));
    QWidget *target = FormSobre->findChild<QWidget *>(stop);
    QVERIFY(target);
    QWidget *page = target->parentWidget();
    // The control's position is relative to its parent, so the parent is what gets grabbed. The
    // ring is cut off at the parent's edges, as a control that stands at an edge would otherwise
    // be grabbed with an area outside it.
    const QRect area = QRect(target->pos(), target->size()).adjusted(-3, -3, 3, 3) & page->rect();
    findControl(FormSobre, "btnOk")->setFocus();
    const QImage before = page->grab(area).toImage();
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->deselect();
    const QImage after = page->grab(area).toImage();
    const double ratio = markContrast(before, after, target->size());
    qInfo("focus-mark-contrast skin %d %s %.2f", skin, qPrintable(stop), ratio);
    QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
    // Reached only when the checks passed; after a failed one the fixture's cleanup destroys the
    // window instead.
    FormSobre->hide();
}

// The table as a whole has its own row in focusMarkContrast(); here it is the current cell that
// must look different with the focus than without it, in each skin. One window serves all skins,
// one after the other.
void TestAccessibility::gridShowsTheFocusedCell()
{
    f->write("meuip.txt", "5.12.34.56\r\n");
    f->write("aliases.txt", "5.9.9.9 5.12.34.1\r\n5.8.8.8 5.12.34.2\r\n");
    TFormAliases *w = f->start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (int skin = 0; skin < skins::count(); ++skin) {
        skins::loadFromStore(skin);
        QTableView *grid = findControl<QTableView>(w, "StringGrid1");
        grid->setFocus();
        // The second row of the table, filled from the second line of aliases.txt, so the cell
        // holds text in both pictures.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        // The current cell, focused, against the same cell with the focus
        // elsewhere (the selection stays on it): the cell itself is marked.
        const QRect cell = grid->visualRect(grid->currentIndex());
        const QImage focused = grid->viewport()->grab(cell).toImage();
        findControl<QPushButton>(w, "btnGravar")->setFocus();
        const QImage unfocused = grid->viewport()->grab(cell).toImage();
        // Half the width and height lower the number of pixels needed to about half. A cell of 200
        // by 20 then asks for 4*110 - 16 = 424 pixels, which a frame 1 pixel thick (2*220 - 4 =
        // 436) can supply; the full size would ask for 864.
        const double ratio = markContrast(unfocused, focused, QSize(cell.width() / 2, cell.height() / 2));
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("skin %1: %2:1").arg(skin).arg(ratio)));
    }
}

// Keeps two states apart: "checked" is the language in use and "focused" is where the mark stands.
// The arrows move the second alone; Space and a reader's press change the first.
void TestAccessibility::flagsReadAsALanguageGroup()
{
    f->write("meuip.txt", "5.12.34.56\r\n3\r\n");
    TFormAliases *w = f->start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *pgc = findControl<Tpgc>(w, "pgc1");
    QAccessibleInterface *group = reader(pgc);
    const char *const flags[] = {"img1", "img2", "img3"};
    // The group holds the three flags and nothing else.
    QCOMPARE(group->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *flag = reader(findControl<Timg>(w, flags[i]));
        // Qt keeps one interface for each object, so comparing pointers is enough to tell that the
        // child and the flag's own interface are the same. The three checks ask for the same link
        // from both sides: child, index and parent.
        QCOMPARE(group->child(i), flag);
        QCOMPARE(group->indexOfChild(flag), i);
        QCOMPARE(flag->parent(), group);
        QVERIFY(flag->state().checkable);
        // The state fields are bit-fields of an integer type; the cast gives QCOMPARE two values
        // of type bool.
        QCOMPARE(bool(flag->state().checked), i == 2); // English in use
        QVERIFY(!flag->state().focused);
    }
    // With the focus: the marked flag is the focused one, and moves with
    // the arrows; Space checks it.
    QAccessibleInterface *spanish = reader(findControl<Timg>(w, "img2"));
    pgc->setFocus();
    // The focus widget is the page control, but the group passes on the marked flag as the focused
    // child. Language code 3 is in use, so the mark begins at img3.
    QCOMPARE(group->focusChild(), reader(findControl<Timg>(w, "img3")));
    QVERIFY(reader(findControl<Timg>(w, "img3"))->state().focused);
    QTest::keyClick(pgc, Qt::Key_Left);
    QVERIFY(spanish->state().focused);
    QVERIFY(!reader(findControl<Timg>(w, "img3"))->state().focused);
    // The arrow moved the mark to Spanish, and English stays checked until Space is pressed.
    QVERIFY(!spanish->state().checked);
    QTest::keyClick(pgc, Qt::Key_Space);
    QVERIFY(spanish->state().checked);
    QVERIFY(!reader(findControl<Timg>(w, "img3"))->state().checked);
    // Picking Spanish translated the group's own name as well: it was started in English, where it
    // reads "Language".
    QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Idioma"));
    // A reader's press on a flag checks it too.
    reader(findControl<Timg>(w, "img1"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(reader(findControl<Timg>(w, "img1"))->state().checked);
    QVERIFY(!spanish->state().checked);
}

// Walks both windows from the top as a reader would and looks at each interface on the way, so a
// control added later is checked too.
void TestAccessibility::noFormInternalsInTheTree()
{
    // No object name of a form (the page "TabSheet2"), no hidden control
    // (the hidden tab row and its scroll buttons) reaches a reader.
    TFormAliases *w = f->start();
    // The About box must be shown first: its controls would count as invisible while the box is
    // hidden, and the check below would fail for them.
    FormSobre->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormSobre));
    for (QWidget *window : {static_cast<QWidget *>(w), static_cast<QWidget *>(FormSobre)}) {
        for (QAccessibleInterface *a : tree(window)) {
            const QString name = a->text(QAccessible::Name);
            // Put together before the checks so that a failure names the class, the role and the
            // text of the interface. Interfaces without an object, such as table cells, get "?" as
            // their class.
            const QString what =
                QStringLiteral("%1 role %2 \"%3\"")
                    .arg(a->object() ? QLatin1String(a->object()->metaObject()->className()) : QLatin1String("?"))
                    .arg(int(a->role()))
                    .arg(name);
            // Every control is on screen. (The table's cells are not
            // controls: Qt marks those scrolled out of sight, and the row
            // heading cells of the hidden heading column, invisible.)
            if (a->object())
                QVERIFY2(!a->state().invisible, qPrintable(what));
            QVERIFY2(!name.contains(QLatin1String("TabSheet")), qPrintable(what));
            QVERIFY2(!qobject_cast<QTabBar *>(a->object()), qPrintable(what));
        }
    }
}

void TestAccessibility::gridCellsAndEditorNamed_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("row");
    QTest::newRow("pt") << 1 << ui("IP Convidado - Click para editar") << "Linha";
    QTest::newRow("es") << 2 << ui("IP Invitado - Click para editar") << "Fila";
    QTest::newRow("en") << 3 << ui("IP Guest - Click to edit") << "Row";
}

// A cell tells its row number, counted from 1, and then its text if it has one; the editor opened
// on it tells the column heading and the row. So a user who cannot see the table knows which
// address is being changed.
void TestAccessibility::gridCellsAndEditorNamed()
{
    QFETCH(int, language);
    QFETCH(QString, heading);
    QFETCH(QString, row);
    f->write("meuip.txt", "5.12.34.56\r\n" + QByteArray::number(language) + "\r\n");
    f->write("aliases.txt", "5.9.9.9 5.12.34.1\r\n");
    TFormAliases *w = f->start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *grid = findControl<QTableView>(w, "StringGrid1");
    QAccessibleInterface *table = reader(grid);
    QCOMPARE(table->text(QAccessible::Name), heading);
    QAccessibleTableInterface *cells = table->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->cellAt(0, 0)->text(QAccessible::Name), row + QStringLiteral(" 1: 5.9.9.9"));
    QCOMPARE(cells->cellAt(1, 0)->text(QAccessible::Name), row + QStringLiteral(" 2"));
    // Moving in the table focuses the current cell.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QAccessibleInterface *focused = table->focusChild();
    QVERIFY(focused);
    // Moving the current index is enough for focusChild() to answer with the new cell; no key
    // press is needed.
    QCOMPARE(focused->text(QAccessible::Name), row + QStringLiteral(" 2"));
    // The editor is named like its cell.
    grid->edit(grid->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // For row index 1 in English this is "IP Guest - Click to edit, Row 2". The editor has the
    // focus after edit(), which is how it was found above.
    QCOMPARE(reader(editor)->text(QAccessible::Name), heading + QStringLiteral(", ") + row + QStringLiteral(" 2"));
    QCOMPARE(int(reader(editor)->role()), int(QAccessible::EditableText));
}

// Checks in each language that the version line is named and gives its text as the value, then
// that the links describe the address they open.
void TestAccessibility::aboutBoxVersionAndAddress()
{
    const struct {
        int code;
        const char *name;
    } languages[] = {{1, "Versão"}, {2, "Versión"}, {3, "Version"}};
    TFormAliases *w = f->start();
    for (const auto &l : languages) {
        settings().languageCode = l.code;
        // Setting the code alone changes no text: ApplyLanguage() has to run after it and before
        // the names are read.
        w->ApplyLanguage();
        FormSobre->show();
        QVERIFY(QTest::qWaitForWindowExposed(FormSobre));
        QAccessibleInterface *version = reader(findControl<Tmsc>(FormSobre, "mscVersao"));
        QCOMPARE(version->text(QAccessible::Name), ui(l.name));
        // The expected value is read after ApplyLanguage(), from the shared texts of the language
        // just set, so the row checks that the field shows them and not what they say.
        QCOMPARE(version->text(QAccessible::Value), toUi(texts::messageTexts().versionLine));
        FormSobre->hide();
    }
    // The links tell where they lead.
    const QString address = QStringLiteral("http://") + toUi(unscrambleText(about::storedSiteAddress()));
    for (const char *n : {"imgSobre", "lbl1", "lbl2", "lbl3", "lbl4"})
        QCOMPARE(reader(FormSobre->findChild<QWidget *>(QLatin1String(n)))->text(QAccessible::Description), address);
}

// Four fields with three texts each, 12 rows. "grid editor" is not an object name but the word by
// which fieldUnderTest() knows to open the table's editor. fieldsAnswerEveryQuery() uses the same
// rows.
void TestAccessibility::sentenceQueryReturns_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    for (const char *field : {"mscMeuIP", "mscIPConvidado", "mscVersao", "grid editor"}) {
        QTest::addRow("%s, an address", field) << field << "5.12.34.56";
        QTest::addRow("%s, two sentences", field) << field << "Corvisel. Version 1.0 (Freeware)";
        QTest::addRow("%s, empty", field) << field << "";
    }
}

void TestAccessibility::sentenceQueryReturns()
{
    // A reader may ask for the sentence at any offset, the end of the text
    // included; Qt 6.4's own answer there never returns.
    QFETCH(QString, field);
    QFETCH(QString, text);
    TFormAliases *w = f->start();
    QLineEdit *edit = fieldUnderTest(w, field);
    QVERIFY(edit);
    edit->setText(text);
    QAccessibleTextInterface *t = reader(edit)->textInterface();
    QVERIFY(t);
    const int length = int(text.size());
    // The end of the text, its start, its middle and -2, which a reader sends to mean the place of
    // the cursor. For the empty text the first three are all 0.
    for (int offset : {length, 0, length / 2, -2}) {
        // -7 is a value no answer gives, so a query that leaves its outputs untouched cannot pass
        // for a right one.
        int start = -7;
        int end = -7;
        QString sentence;
        {
            // Lives in a block of its own, so that the thread is stopped and joined before the
            // comparisons. The 20 seconds are for the four queries together.
            Watchdog watchdog("the sentence query", std::chrono::seconds(20));
            sentence = t->textAtOffset(offset, QAccessible::SentenceBoundary, &start, &end);
            t->textBeforeOffset(offset, QAccessible::SentenceBoundary, &start, &end);
            t->textAfterOffset(offset, QAccessible::SentenceBoundary, &start, &end);
            // Asked again because the two calls before it wrote their own ranges into start and
            // end. The values compared below are those of this call.
            sentence = t->textAtOffset(offset, QAccessible::SentenceBoundary, &start, &end);
        }
        // A one-line field is one sentence.
        QCOMPARE(sentence, text);
        QCOMPARE(start, 0);
        QCOMPARE(end, length);
    }
    // Other boundaries are answered as before.
    if (length > 0) {
        int start = 0;
        int end = 0;
        QCOMPARE(t->textAtOffset(0, QAccessible::CharBoundary, &start, &end), text.left(1));
        QCOMPARE(t->characterCount(), length);
        QCOMPARE(t->text(0, length), text);
    }
}

void TestAccessibility::textPieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("near");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const int charB = QAccessible::CharBoundary;
    const int word = QAccessible::WordBoundary;
    const int sentence = QAccessible::SentenceBoundary;
    const int line = QAccessible::LineBoundary;
    const int paragraph = QAccessible::ParagraphBoundary;
    const int whole = QAccessible::NoBoundary;
    const int before = int(accessible::Near::Before);
    const int at = int(accessible::Near::At);
    const int after = int(accessible::Near::After);
    // A null QString compares equal to an empty one, so the rows tell "nothing there" from "an
    // empty piece" by the range and not by the text.
    const QString none;
    const QString address = QStringLiteral("5.12.34.56");
    const QString aliases = QStringLiteral("5.9.9.9 5.12.34.1");
    const QString twoSentences = QStringLiteral("Corvisel. Version 1.0 (Freeware)");
    const QString cell = QStringLiteral("Row 1: 5.9.9.9");
    const QString version = ui("Corvisel versão 1.0 (Freeware)");
    // The empty text has no character, and is one empty word, sentence, line.
    QTest::newRow("empty, char at 0") << QString() << 0 << charB << at << none << -1 << -1;
    QTest::newRow("empty, word at 0") << QString() << 0 << word << at << none << 0 << 0;
    QTest::newRow("empty, word at the end") << QString() << -1 << word << at << none << 0 << 0;
    QTest::newRow("empty, sentence at 0") << QString() << 0 << sentence << at << none << 0 << 0;
    QTest::newRow("empty, line at 0") << QString() << 0 << line << at << none << 0 << 0;
    QTest::newRow("empty, whole at 0") << QString() << 0 << whole << at << none << 0 << 0;
    // There is one empty word in the empty text, and nothing stands before or after it, so the
    // neighbours are -1 to -1 where the word itself is 0 to 0.
    QTest::newRow("empty, word before 0") << QString() << 0 << word << before << none << -1 << -1;
    QTest::newRow("empty, sentence after 0") << QString() << 0 << sentence << after << none << -1 << -1;
    QTest::newRow("empty, word at 1") << QString() << 1 << word << at << none << -1 << -1;
    // An address: one word (digits joined by dots), a character each.
    QTest::newRow("address, char at 0") << address << 0 << charB << at << "5" << 0 << 1;
    QTest::newRow("address, char before 0") << address << 0 << charB << before << none << -1 << -1;
    QTest::newRow("address, char after 0") << address << 0 << charB << after << "." << 1 << 2;
    QTest::newRow("address, char at the end") << address << 10 << charB << at << none << -1 << -1;
    QTest::newRow("address, char before the end") << address << 10 << charB << before << "6" << 9 << 10;
    QTest::newRow("address, char after the end") << address << 10 << charB << after << none << -1 << -1;
    QTest::newRow("address, char after the last") << address << 9 << charB << after << none << -1 << -1;
    QTest::newRow("address, char at -1") << address << -1 << charB << at << none << -1 << -1;
    QTest::newRow("address, word at 0") << address << 0 << word << at << address << 0 << 10;
    QTest::newRow("address, word at a dot") << address << 4 << word << at << address << 0 << 10;
    QTest::newRow("address, word at the end") << address << 10 << word << at << address << 0 << 10;
    QTest::newRow("address, word at -1") << address << -1 << word << at << address << 0 << 10;
    // At the end of the text the piece before is the last one itself, since it ends right there.
    // From offset 5, inside the same word, there is nothing before it, as the next row shows.
    QTest::newRow("address, word before the end") << address << 10 << word << before << address << 0 << 10;
    QTest::newRow("address, word before 5") << address << 5 << word << before << none << -1 << -1;
    QTest::newRow("address, word after 0") << address << 0 << word << after << none << -1 << -1;
    QTest::newRow("address, sentence at the end") << address << 10 << sentence << at << address << 0 << 10;
    QTest::newRow("address, sentence before 5") << address << 5 << sentence << before << none << -1 << -1;
    QTest::newRow("address, sentence before the end") << address << 10 << sentence << before << address << 0 << 10;
    QTest::newRow("address, sentence after 0") << address << 0 << sentence << after << none << -1 << -1;
    QTest::newRow("address, line at the end") << address << 10 << line << at << address << 0 << 10;
    QTest::newRow("address, line after 3") << address << 3 << line << after << none << -1 << -1;
    QTest::newRow("address, paragraph at 3") << address << 3 << paragraph << at << address << 0 << 10;
    QTest::newRow("address, whole at 3") << address << 3 << whole << at << address << 0 << 10;
    QTest::newRow("address, whole at the end") << address << 10 << whole << at << address << 0 << 10;
    // The whole text differs here from words and sentences: asked at the end, it has no piece
    // before it.
    QTest::newRow("address, whole before the end") << address << 10 << whole << before << none << -1 << -1;
    QTest::newRow("address, whole after 0") << address << 0 << whole << after << none << -1 << -1;
    // Past either end there is nothing.
    QTest::newRow("address, char at 11") << address << 11 << charB << at << none << -1 << -1;
    QTest::newRow("address, word at 11") << address << 11 << word << at << none << -1 << -1;
    QTest::newRow("address, word before 11") << address << 11 << word << before << none << -1 << -1;
    QTest::newRow("address, sentence at 11") << address << 11 << sentence << at << none << -1 << -1;
    QTest::newRow("address, whole at 11") << address << 11 << whole << at << none << -1 << -1;
    QTest::newRow("address, char at -3") << address << -3 << charB << at << none << -1 << -1;
    QTest::newRow("address, word at -3") << address << -3 << word << at << none << -1 << -1;
    // Two addresses, a space between: the space is a piece of its own.
    QTest::newRow("aliases, word at 3") << aliases << 3 << word << at << "5.9.9.9" << 0 << 7;
    QTest::newRow("aliases, word at the space") << aliases << 7 << word << at << " " << 7 << 8;
    QTest::newRow("aliases, word before the space") << aliases << 7 << word << before << "5.9.9.9" << 0 << 7;
    QTest::newRow("aliases, word after 3") << aliases << 3 << word << after << " " << 7 << 8;
    // Offset 8 is the first character of the second address, so the piece before is the space at 7
    // to 8 and not the first address.
    QTest::newRow("aliases, word before 8") << aliases << 8 << word << before << " " << 7 << 8;
    QTest::newRow("aliases, word after 8") << aliases << 8 << word << after << none << -1 << -1;
    QTest::newRow("aliases, word at the end") << aliases << 17 << word << at << "5.12.34.1" << 8 << 17;
    QTest::newRow("aliases, word before the end") << aliases << 17 << word << before << "5.12.34.1" << 8 << 17;
    // A dot that ends a sentence parts words; one line is one sentence.
    QTest::newRow("sentences, word at the dot") << twoSentences << 8 << word << at << ". " << 8 << 10;
    QTest::newRow("sentences, word after the dot") << twoSentences << 9 << word << after << "Version" << 10 << 17;
    QTest::newRow("sentences, word at 1.0") << twoSentences << 20 << word << at << "1.0" << 18 << 21;
    QTest::newRow("sentences, word at the bracket") << twoSentences << 22 << word << at << " (" << 21 << 23;
    QTest::newRow("sentences, word before the bracket")
        << twoSentences << 31 << word << before << "Freeware" << 23 << 31;
    QTest::newRow("sentences, word at the end") << twoSentences << 32 << word << at << ")" << 31 << 32;
    QTest::newRow("sentences, sentence at the end") << twoSentences << 32 << sentence << at << twoSentences << 0 << 32;
    QTest::newRow("sentences, sentence at 0") << twoSentences << 0 << sentence << at << twoSentences << 0 << 32;
    QTest::newRow("sentences, sentence after 0") << twoSentences << 0 << sentence << after << none << -1 << -1;
    // A table cell's name.
    QTest::newRow("cell, word at 0") << cell << 0 << word << at << "Row" << 0 << 3;
    // The name splits into "Row", a space, "1", ": " and the address. Offset 5 is the colon, and
    // the space after it belongs to the same piece, 5 to 7.
    QTest::newRow("cell, word at the colon") << cell << 5 << word << at << ": " << 5 << 7;
    QTest::newRow("cell, word before 4") << cell << 4 << word << before << " " << 3 << 4;
    QTest::newRow("cell, word after 4") << cell << 4 << word << after << ": " << 5 << 7;
    QTest::newRow("cell, word at the end") << cell << 14 << word << at << "5.9.9.9" << 7 << 14;
    QTest::newRow("cell, row number") << ui("Linha 2") << 7 << word << at << "2" << 6 << 7;
    // The About box's version line, with a letter outside ASCII.
    QTest::newRow("version, word in versão") << version << 12 << word << at << ui("versão") << 9 << 15;
    // Offsets count characters, so "ã" takes up just 13 to 14. Counted in UTF-8 bytes it would be
    // two long and shift all that follows it.
    QTest::newRow("version, char ã") << version << 13 << charB << at << ui("ã") << 13 << 14;
    QTest::newRow("version, word after versão") << version << 9 << word << after << " " << 15 << 16;
    QTest::newRow("version, word at the end") << version << 30 << word << at << ")" << 29 << 30;
    // Lines, were a text to hold two.
    QTest::newRow("two lines, line at 5") << "one\ntwo" << 5 << line << at << "two" << 4 << 7;
    // A line includes the line feed that ends it: "one\n" is 0 to 4 and "two" begins at 4.
    QTest::newRow("two lines, line before 5") << "one\ntwo" << 5 << line << before << "one\n" << 0 << 4;
    QTest::newRow("two lines, line after 2") << "one\ntwo" << 2 << line << after << "two" << 4 << 7;
    QTest::newRow("two lines, line at the end") << "one\ntwo" << 7 << line << at << "two" << 4 << 7;
}

// Calls textPiece() directly, with no window or field, so a wrong answer here lies in the
// splitting of the text and not in a field's interface. The boundary and the side travel as int
// and are turned back into their types for the call.
void TestAccessibility::textPieces()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, boundary);
    QFETCH(int, near);
    QFETCH(QString, piece);
    QFETCH(int, start);
    QFETCH(int, end);
    accessible::TextPiece got;
    {
        // Ends with the block, before the comparisons; the result is declared outside so that it
        // outlives the guard.
        Watchdog watchdog("the text piece", std::chrono::seconds(20));
        got = accessible::textPiece(text, offset, QAccessible::TextBoundaryType(boundary), accessible::Near(near));
    }
    QCOMPARE(got.text, piece);
    QCOMPARE(got.start, start);
    QCOMPARE(got.end, end);
}

void TestAccessibility::fieldsAnswerEveryQuery_data() { sentenceQueryReturns_data(); }

// Takes the answers of textPiece() as the measure, which textPieces() pins down by itself, and
// checks that the fields pass them on unchanged. For an address of 10 characters this is 14
// offsets, 6 boundaries and 3 sides: 252 queries.
void TestAccessibility::fieldsAnswerEveryQuery()
{
    // Every field answers every boundary before, at and after every offset
    // (and the cursor's, -2) from its own text, promptly, and tells its text
    // as one run of attributes.
    QFETCH(QString, field);
    QFETCH(QString, text);
    TFormAliases *w = f->start();
    QLineEdit *edit = fieldUnderTest(w, field);
    QVERIFY(edit);
    edit->setText(text);
    // The middle, so that the cursor's place differs from both ends in a text that is not empty:
    // for 10 characters it is 5, and -2 must then be answered as offset 5.
    edit->setCursorPosition(int(text.size()) / 2);
    QAccessibleTextInterface *t = reader(edit)->textInterface();
    QVERIFY(t);
    const int length = int(text.size());
    const QAccessible::TextBoundaryType boundaries[] = {QAccessible::CharBoundary,     QAccessible::WordBoundary,
                                                        QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                                                        QAccessible::LineBoundary,     QAccessible::NoBoundary};
    // Guards all that follows, up to the end of the function, with one limit for the whole set of
    // queries. A failed check returns early and the destructor still stops the thread.
    Watchdog watchdog("the text queries", std::chrono::seconds(60));
    for (QAccessible::TextBoundaryType boundary : boundaries) {
        // Runs from the cursor's -2 and the end's -1 through the text to one past its length, so
        // the answers outside the text are compared as well.
        for (int offset = -2; offset <= length + 1; ++offset) {
            // textPiece() knows no cursor, so -2 is replaced by the field's cursor position. -1 is
            // passed on as it is, since textPiece() itself takes it as the end of the text.
            const int asked = offset == -2 ? edit->cursorPosition() : offset;
            const QString where = QStringLiteral("boundary %1 at %2").arg(int(boundary)).arg(offset);
            int start = -7;
            int end = -7;
            accessible::TextPiece want = accessible::textPiece(text, asked, boundary, accessible::Near::At);
            QCOMPARE(t->textAtOffset(offset, boundary, &start, &end), want.text);
            QVERIFY2(start == want.start && end == want.end, qPrintable(where));
            want = accessible::textPiece(text, asked, boundary, accessible::Near::Before);
            QCOMPARE(t->textBeforeOffset(offset, boundary, &start, &end), want.text);
            QVERIFY2(start == want.start && end == want.end, qPrintable(where));
            want = accessible::textPiece(text, asked, boundary, accessible::Near::After);
            QCOMPARE(t->textAfterOffset(offset, boundary, &start, &end), want.text);
            QVERIFY2(start == want.start && end == want.end, qPrintable(where));
        }
    }
    // The range of attributes must be the whole text from each offset inside it. An empty text has
    // no such offset, and the loop does not run.
    for (int offset = 0; offset < length; ++offset) {
        int start = -7;
        int end = -7;
        t->attributes(offset, &start, &end);
        QVERIFY2(start == 0 && end == length,
                 qPrintable(QStringLiteral("the run at %1: %2 to %3").arg(offset).arg(start).arg(end)));
    }
}

// The tests show windows and AppTest::initTestCase() passes on qApp, so the main function has to
// create a full application object; a main without a GUI would not do.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
