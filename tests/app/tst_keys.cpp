// Keys in the main window's two address fields: real X11 key events from
// the X server (xdotool through XTEST), and a few thousand random key and
// input method events. Whatever arrives, the fields hold only digits and
// full stops, and every character refused showed its message.

#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include "appfixture.h"
#include "controls/fieldmessages.h"
#include "controls/msc_h.h"
#include "controls/msc_rules.h"

using namespace corvisel;

namespace {

// Compares whole code points, so digits of other scripts and fullwidth forms count as refused, the
// same as letters.
bool allowed(char32_t c) { return (c >= '0' && c <= '9') || c == '.'; }

} // namespace

// Qt Test runs a function once for each row its _data partner adds. One test goes through the X
// server and so covers layouts and composing; the other sends events straight to the widgets and
// so covers combinations no keyboard would produce.
class TestKeys : public AppTest
{
    Q_OBJECT

private slots:
    void realX11Keys_data();
    void realX11Keys();
    void randomKeys_data();
    void randomKeys();
};

void TestKeys::realX11Keys_data()
{
    // xdotool key names, typed in order after End; the layout they are
    // typed in; the field's text afterwards; the messages shown.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("shown");

    // The test puts this text in the field before typing, and End moves the cursor behind it, so
    // each expected text is this one plus what got through.
    const QString start = QStringLiteral("0.0.0.0");
    // Seven keys, six messages: super+1 still types its digit, which makes 0.0.0.01. The repeated
    // refusal of 'a' stands for alt+a and super+a, as the list is compared in order, duplicates
    // included.
    QTest::newRow("alt and super") << "us" << QStringList{"alt+a",     "alt+x",   "alt+minus", "alt+shift+a",
                                                          "alt+slash", "super+a", "super+1"}
                                   << start + "1" << QStringList{refusal('a'), refusal('x'), refusal('-'),
                                                                 refusal('A'), refusal('/'), refusal('a')};
    // Of the five chords ctrl+space alone shows a message. The others must neither type nor
    // complain, even ctrl+1 and ctrl+period, whose characters would pass without Ctrl.
    QTest::newRow("ctrl with digits, signs and space")
        << "us" << QStringList{"ctrl+1", "ctrl+period", "ctrl+space", "ctrl+shift+1", "ctrl+alt+a"} << start
        << QStringList{refusal(' ')};
    // The refused capital sits between two digits on purpose: the last 3 must still land at the
    // end, giving 2.33.
    QTest::newRow("digits and full stop pass")
        << "us" << QStringList{"2", "period", "KP_3", "shift+a", "3"} << start + "2.33" << QStringList{refusal('A')};
    // Each of the three chords inserts the clipboard's 12 once.
    QTest::newRow("paste keys") << "us" << QStringList{"ctrl+v", "shift+Insert", "ctrl+shift+v"} << start + "121212"
                                << QStringList{};
    // Cyrillic em lies on the key that is V in a Latin layout. With Ctrl it has to paste, alone it
    // is an ordinary refused letter.
    QTest::newRow("ctrl+v pastes in a Russian layout")
        << "ru" << QStringList{"ctrl+Cyrillic_em", "Cyrillic_em"} << start + "12" << QStringList{refusal(U'м')};
    // The third-level characters of e, q and 8 in this layout. The message has to name the
    // character produced, not the letter on the key.
    QTest::newRow("altgr in a German layout")
        << "de" << QStringList{"ISO_Level3_Shift+e", "ISO_Level3_Shift+q", "ISO_Level3_Shift+8"} << start
        << QStringList{refusal(U'€'), refusal('@'), refusal('[')};
    // Dead keys compose through the input method: the composed character
    // is refused; a digit that composes with nothing still types.
    QTest::newRow("dead keys") << "us(intl)" << QStringList{"dead_acute", "e", "dead_grave", "5", "dead_acute", "space"}
                               << start + "5" << QStringList{refusal(U'é'), refusal('\'')};
}

void TestKeys::realX11Keys()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("real X11 key events: X11 only (run through tools/xrun)");
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString setxkbmap = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
    if (xdotool.isEmpty() || setxkbmap.isEmpty())
        QSKIP("xdotool and setxkbmap are needed (tools/deps installs them)");
    QFETCH(QString, layout);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);
    QFETCH(QStringList, shown);

    // False when the program can't start, takes over ten seconds, crashes or returns non-zero. The
    // wait blocks without running the event loop, so keys sent by xdotool are handled later, in
    // the test's own waits.
    const auto run = [](const QString &program, const QStringList &args) {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    // Splits a name such as us(intl): the part after the bracket is "intl)", and chopping one
    // character leaves "intl". A plain "us" has no second part, so nothing is chopped and the
    // variant stays empty.
    const QString variant = layout.section(QLatin1Char('('), 1).chopped(layout.contains('(') ? 1 : 0);
    QStringList layoutArgs{QStringLiteral("-layout"), layout.section(QLatin1Char('('), 0, 0)};
    if (!variant.isEmpty())
        layoutArgs << QStringLiteral("-variant") << variant;
    QVERIFY(run(setxkbmap, layoutArgs));
    // The layout belongs to the whole X server and would outlast this test. A failed QVERIFY or
    // QCOMPARE returns from the function at once, so the reset to us sits in a destructor, which
    // runs on those paths too.
    struct Restore {
        std::function<void()> f;
        ~Restore() { f(); }
    } restore{[&] { run(setxkbmap, {QStringLiteral("-layout"), QStringLiteral("us")}); }};

    TFormAliases *w = f->start();
    // The X server delivers typed keys to whichever window has the focus, so typing must wait
    // until this one is active.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Portuguese: none of the keys below is an accelerator of the window.
    QTest::mouseClick(findControl(w, "img1"), Qt::LeftButton);
    // The paste rows insert this text; both characters are allowed, so pasting shows no message.
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
    for (const char *name : {"mscMeuIP", "mscIPConvidado"}) {
        Tmsc *msc = findControl<Tmsc>(w, name);
        msc->setText1252("0.0.0.0");
        msc->setFocus(Qt::OtherFocusReason);
        // Keys go to the focused widget, not to a named one, so the focus must have arrived before
        // xdotool runs.
        QTRY_COMPARE(QApplication::focusWidget(), msc);
        // Drops the messages of the previous field, since the list is compared as a whole below.
        f->messageBoxes.clearShown();
        QVERIFY(run(xdotool,
                    {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("End")}));
        QVERIFY(
            run(xdotool, QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys));
        // Wait until the X server's events have all been taken.
        (void)QTest::qWaitFor(
            [&] { return shownTexts(f->messageBoxes).size() >= shown.size() && msc->text() == expected; }, 5000);
        // The wait above ends as soon as the expected state is reached. This pause lets a surplus
        // character or message arrive and fail the comparisons. If the wait timed out instead,
        // they report what differs.
        QTest::qWait(100);
        QCOMPARE(msc->text(), expected);
        QCOMPARE(shownTexts(f->messageBoxes), shown);
    }
}

void TestKeys::randomKeys_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds give the same sequence on each run, so a failing step number can be reached
    // again.
    for (quint32 seed : {20261217u, 7u, 4242u})
        QTest::addRow("seed %u", seed) << seed;
}

// Each step sends one random event, then checks that both fields hold allowed characters and that
// each refused character of the event's text has a message shown during that same step.
void TestKeys::randomKeys()
{
    // Random keys with random modifiers and texts, input method commits,
    // and moves between the two fields, straight to the field that has the
    // focus (as the window passes every key no shortcut takes).
    // The fields are copies of the main window's two, property for
    // property, in a window of their own: the main window's accelerators
    // (Alt+A is About in English) would take some of the keys.
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    TFormAliases *w = f->start(false);
    QWidget window;
    Tmsc *fields[2];
    int at = 0;
    for (const char *name : {"mscMeuIP", "mscIPConvidado"}) {
        const Tmsc *real = findControl<Tmsc>(w, name);
        Tmsc *copy = new Tmsc(&window);
        copy->setObjectName(QLatin1String(name));
        const QMetaObject &meta = Tmsc::staticMetaObject;
        // Starts at the properties Tmsc itself declares; inherited ones lie below the offset and
        // are not copied by this loop. A property that can't be written fails the test.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            QVERIFY(meta.property(i).write(copy, meta.property(i).read(real)));
        copy->setMaxLengthValue(real->maxLengthValue());
        copy->setAutoSelect(real->autoSelect());
        copy->setReadOnly(real->isReadOnly());
        copy->setText(real->text());
        copy->setGeometry(real->geometry());
        fields[at++] = copy;
    }
    QVERIFY(f->messageBoxes.shown().isEmpty());
    window.resize(w->size());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    f->messageBoxes.setAutoAnswer(MessageBox::Ok);
    // Random paste keys may insert this at any step. It holds allowed characters alone, so a paste
    // never calls for a message.
    QGuiApplication::clipboard()->setText(QStringLiteral("5."));

    // Key and text are drawn independently, so Key_A may carry "5" and Key_1 may carry "é".
    const int keys[] = {Qt::Key_A,         Qt::Key_C,     Qt::Key_V,      Qt::Key_X,         Qt::Key_Z,
                        Qt::Key_M,         Qt::Key_1,     Qt::Key_0,      Qt::Key_Period,    Qt::Key_Minus,
                        Qt::Key_Space,     Qt::Key_Slash, Qt::Key_Eacute, Qt::Key_Backspace, Qt::Key_Delete,
                        Qt::Key_Left,      Qt::Key_Home,  Qt::Key_End,    Qt::Key_Insert,    Qt::Key_Return,
                        Qt::Key_Escape,    0x41c,         0x3a9,          Qt::Key_unknown,   Qt::Key_F2,
                        Qt::Key_Dead_Acute};
    const Qt::KeyboardModifier mods[] = {Qt::ShiftModifier, Qt::ControlModifier,     Qt::AltModifier,
                                         Qt::MetaModifier,  Qt::GroupSwitchModifier, Qt::KeypadModifier};
    // Mixes allowed characters, refused ones, control characters and one beyond the 16-bit range,
    // 0x1f600, which takes two QChars.
    const char32_t pool[] = {'0',  '5',    '9',   '.',   'a',    'Z',     ' ', '-',  '/',   0xe9, 0xe7,
                             0xc1, 0x20ac, 0x43c, 0x3a9, 0x4e2d, 0x1f600, 0,   1,    3,     8,    9,
                             10,   13,     22,    24,    26,     27,      127, 0xa0, 0x200d};
    const auto randomText = [&] {
        QString s;
        // Seven times in ten one character, otherwise none to three.
        const int n = random.bounded(10) < 7 ? 1 : random.bounded(4);
        for (int i = 0; i < n; ++i) {
            const char32_t c =
                random.bounded(8) ? pool[random.bounded(int(std::size(pool)))] : char32_t(random.bounded(0x20, 0x3000));
            s += QString::fromUcs4(&c, 1);
        }
        return s;
    };

    int current = 0;
    fields[current]->setFocus(Qt::OtherFocusReason);
    int refused = 0;
    for (int step = 0; step < 3000; ++step) {
        Tmsc *msc = fields[current];
        // Marks where this step's messages begin, so an older message for the same character can't
        // satisfy the check.
        const qsizetype before = f->messageBoxes.shown().size();
        // 0 to 84 is a key, 85 to 94 an input method commit, 95 to 99 a move to the other field.
        const int kind = random.bounded(100);
        QString typed; // the characters the event carries as typed text
        bool ctrlOnly = false;
        bool ctrl = false;
        QString what;
        if (kind < 85) {
            const int key = keys[random.bounded(int(std::size(keys)))];
            Qt::KeyboardModifiers m;
            for (Qt::KeyboardModifier one : mods)
                if (random.bounded(4) == 0)
                    m |= one;
            const QString text = random.bounded(5) ? randomText() : QString();
            const quint32 scanCode = random.bounded(3) ? 0 : quint32(random.bounded(9, 70));
            ctrl = m & Qt::ControlModifier;
            // Ctrl+Shift with text "a" counts as a command and needs no message; Ctrl+Alt with the
            // same text counts as typing and does.
            ctrlOnly = ctrl && !(m & (Qt::AltModifier | Qt::MetaModifier));
            QKeyEvent press(QEvent::KeyPress, key, m, scanCode, 0, 0, text);
            QKeyEvent release(QEvent::KeyRelease, key, m, scanCode, 0, 0, text);
            // sendEvent delivers before it returns, so the results can be checked without waiting.
            QApplication::sendEvent(msc, &press);
            QApplication::sendEvent(msc, &release);
            // Editing and moving keys may carry random text too, but it isn't typed text, so no
            // message is demanded for it.
            const bool typingKey = key != Qt::Key_Backspace && key != Qt::Key_Delete && key != Qt::Key_Return
                                   && key != Qt::Key_Escape && key != Qt::Key_Left && key != Qt::Key_Home
                                   && key != Qt::Key_End && key != Qt::Key_Insert && !ctrlOnly;
            if (typingKey)
                typed = text;
            what = QStringLiteral("key %1 mods %2 text %3").arg(key, 0, 16).arg(int(m), 0, 16).arg(text);
        } else if (kind < 95) {
            QInputMethodEvent e;
            const QString commit = randomText();
            // The commit may also replace up to two characters, starting at most two before the
            // cursor.
            e.setCommitString(commit, -random.bounded(3), random.bounded(3));
            QApplication::sendEvent(msc, &e);
            typed = commit;
            what = QStringLiteral("commit %1").arg(commit);
        } else {
            current = 1 - current;
            fields[current]->setFocus(Qt::TabFocusReason);
            what = QStringLiteral("focus");
        }

        for (Tmsc *x : fields) {
            for (const char32_t c : x->text().toUcs4())
                QVERIFY2(
                    allowed(c),
                    qPrintable(
                        QStringLiteral("step %1 (%2): %3 holds %4").arg(step).arg(what, x->objectName(), x->text())));
        }
        const QStringList now = shownTexts(f->messageBoxes, before);
        // Goes by code points, so a surrogate pair asks for one message. For "a5é" messages for a
        // and é are required; for "aa" one message satisfies both, though both are counted.
        for (const char32_t c : typed.toUcs4()) {
            if (c < 32 || c == 127 || allowed(c))
                continue; // control characters have rules of their own
            QVERIFY2(now.contains(refusal(c)),
                     qPrintable(QStringLiteral("step %1 (%2): no message for U+%3 in [%4], focus %5")
                                    .arg(step)
                                    .arg(what)
                                    .arg(quint32(c), 4, 16)
                                    .arg(now.join("|"), QApplication::focusWidget()
                                                            ? QApplication::focusWidget()->objectName()
                                                            : QString("none"))));
            ++refused;
        }
    }
    // The run is worth something only if many characters were refused.
    QVERIFY2(refused > 600, qPrintable(QString::number(refused)));
}

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
