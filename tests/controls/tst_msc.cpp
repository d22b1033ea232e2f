// Tmsc driven the way a user drives it: keys, the clipboard, the focus.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "controls/fieldmessages.h"
#include "controls/messagebox.h"
#include "controls/msc_h.h"
#include "controls/msc_rules.h"
#include "platform/fakeplatform.h"
#include "texts/texts.h"

using namespace corvisel;

namespace {

// Turns a UTF-8 literal into the program's own Text, in which "é" is a single byte.
Text t(const char *utf8) { return fromUi(QString::fromUtf8(utf8)); }

// One character as a key press carrying that text, as a keyboard sends it.
void typeText(QWidget *w, const QString &s)
{
    // Goes by UTF-16 unit, so each character must fit in one. Qt::Key_unknown leaves the text as
    // the thing the field has to judge by.
    for (const QChar c : s)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// "Name=value" steps on the thirteen published properties, written through
// Qt's property system as a form writes them; MaxLength is the field's length
// limit and ReadOnly the line edit's own flag.
void apply(Tmsc &f, const QString &step)
{
    // Splits at the first equals sign and keeps the rest as the value, blanks included:
    // "CaractersPermitidos= " permits the space.
    const QString name = step.section(QLatin1Char('='), 0, 0);
    const QString value = step.section(QLatin1Char('='), 1);
    // The length limit and the read-only flag are not among the properties Tmsc publishes, so they
    // are set by their own functions before the lookup.
    if (name == QLatin1String("MaxLength"))
        return f.setMaxLengthValue(value.toInt());
    if (name == QLatin1String("ReadOnly"))
        return f.setReadOnly(value == QLatin1String("1"));
    const int index = f.metaObject()->indexOfProperty(name.toLatin1().constData());
    // Indexes below propertyOffset() belong to the base classes, and an unknown name gives -1.
    // Both are rejected, so a misspelt step cannot pass unnoticed.
    QVERIFY2(index >= f.metaObject()->propertyOffset(), qPrintable("unknown step " + step));
    const QMetaProperty property = f.metaObject()->property(index);
    // A number is the default reading; a byte-string property takes the text itself, and a boolean
    // one is true for "1" and false for any other value.
    QVariant v = value.toInt();
    if (property.metaType().id() == QMetaType::QByteArray)
        v = QVariant(t(value.toUtf8().constData()));
    else if (property.metaType().id() == QMetaType::Bool)
        v = value == QLatin1String("1");
    QVERIFY2(property.write(&f, v), qPrintable("cannot write " + step));
}

// The order of the steps matters, because one setter can change or refuse what another one has
// set.
void apply(Tmsc &f, const QStringList &steps)
{
    for (const QString &step : steps)
        apply(f, step);
}

// A published property's value as a number (the edit box's CharCase too).
QString read(const Tmsc &f, const QString &name)
{
    if (name == QLatin1String("CharCase"))
        return QString::number(f.charCase());
    // Booleans come out as 0 or 1. An unknown name gives "?", which matches no expected number.
    const QVariant value = f.property(name.toLatin1().constData());
    return value.isValid() ? QString::number(value.toInt()) : QStringLiteral("?");
}

// A window with the field and one other control to take the focus.
struct Form {
    QWidget window;
    // Both controls are children of the window, which deletes them; the pointers are valid as long
    // as the form is.
    Tmsc *field;
    QPushButton *other;

    Form()
    {
        // The field is made before the button, which gives the tab order the tests rely on: Tab in
        // the field goes to the button, Shift+Tab on the button goes back.
        field = new Tmsc(&window);
        field->move(4, 4);
        other = new QPushButton(QStringLiteral("other"), &window);
        other->move(4, 40);
        window.resize(200, 100);
        window.show();
        // Only a request. The window system may grant it later, which is why the tests wait for
        // the active window before they type.
        window.activateWindow();
    }

    void makeAddressField()
    {
        field->setNumeros(true);
        field->setCaractersPermitidos(".");
        // This does not admit typed spaces by itself: the "space" row of addressField still
        // expects a refusal.
        field->setEspacos(true);
        field->setText1252("0.0.0.0");
    }

    // Focus in the field, caret at the end, nothing selected.
    void enter()
    {
        field->setFocus();
        // Getting the focus may select the whole text, and the first typed character would then
        // replace it.
        field->deselect();
        field->end(false);
    }

    // Once the window is active: enter().
    bool activateAndEnter()
    {
        // Gives false if the window does not become active in time; the tests wrap the call in a
        // check, so the row fails there and not at a later key.
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        enter();
        return true;
    }

    // The field set up by the steps, entered, and the text typed in it.
    bool setUpAndType(const QStringList &steps, const QString &typed)
    {
        apply(*field, steps);
        // A failed check inside apply() returns from apply() alone, so the failure has to be asked
        // for here before going on.
        if (QTest::currentTestFailed() || !activateAndEnter())
            return false;
        typeText(field, typed);
        return true;
    }
};

} // namespace

// Shared by the tests are a fake platform, which records help requests, and a recorder that
// answers message boxes; init() resets both before every row. Most tests make a fresh Form, set
// the field up, send real key events and compare the text with the messages shown.
class TestMsc : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void creationValues();
    void addressField_data();
    void addressField();
    void otherCombinations_data();
    void otherCombinations();
    void inputMethodCommit();
    void everyModifierGoesThroughTheRules_data();
    void everyModifierGoesThroughTheRules();
    void ctrlLetterOfANonLatinLayout();
    void inputMethodReplacement();
    void setterRules_data();
    void setterRules();
    void alignmentFollowsProperty();
    void exitSteps_data();
    void exitSteps();
    void exitStepsNeedAChange();
    void programTextAndModifiedFlag();
    void paste_data();
    void paste();
    void pasteIsNotLimited();
    void contextMenuPaste();
    void middleButtonPaste();
    void passwordMode();
    void helpKey();
    void enterAndEscapeStayInField();
    void entrySelectsAll();
    void noAutoSelectKeepsTheCaret_data();
    void noAutoSelectKeepsTheCaret();
    void realMessageBoxForRefusedKey();

private:
    // Kept from row to row by everyModifierGoesThroughTheRules(), whose many rows would otherwise
    // each open a window and wait for it.
    std::unique_ptr<Form> m_form;
    FakePlatform platform; // records the help requests, names the letter keys
    MessageRecorder boxes;
};

void TestMsc::init()
{
    // Each box is answered with OK and recorded, so a refused key does not stop the test in a
    // modal loop.
    boxes.setAutoAnswer(MessageBox::Ok);
    boxes.clearShown();
    platform.helpRequests.clear();
    platform.letterKeys.clear();
    // The paste row for an empty clipboard sets nothing itself and relies on this.
    QGuiApplication::clipboard()->clear();
}

// Takes the automatic answer back after each row; init() sets it again before the next one.
void TestMsc::cleanup() { boxes.setAutoAnswer(MessageBox::NoAnswer); }

void TestMsc::creationValues()
{
    Tmsc f;
    QCOMPARE(f.alignmentMode(), msc::taLeftJustify);
    // Of the switches checked here, Espacos alone starts as on, so a new field refuses each
    // letter, digit and sign until a form allows it.
    QVERIFY(!f.espacoDuplo() && !f.espacoInicial() && f.espacos());
    QVERIFY(!f.letras() && !f.acentos() && !f.livre() && !f.numeros());
    QVERIFY(f.caractersPermitidos().isEmpty() && f.duplasNegadas().isEmpty());
    QVERIFY(!f.codigo() && !f.comZeros() && !f.password());
    QCOMPARE(f.hint(), QString::fromUtf8("Preencher o campo com a informação requerida"));
    QVERIFY(f.showHint());
    QCOMPARE(f.toolTip(), f.hint());
    QCOMPARE(f.size(), QSize(121, 21));
    QCOMPARE(f.font().family(), QStringLiteral("Liberation Mono")); // the design's Courier
    QCOMPARE(f.font().pointSize(), 12);
    QVERIFY(f.font().fixedPitch());
    QCOMPARE(f.helpContext(), 1);
    QVERIFY(f.text().isEmpty());
    QVERIFY(f.autoSelect());
    // 0 stands for no limit, as the exit step without MaxLength and the long paste show.
    QCOMPARE(f.maxLengthValue(), 0);
    QCOMPARE(f.charCase(), msc::ecNormal);
    QVERIFY(!f.isReadOnly());
    QVERIFY(f.plainCopy().isEmpty());
    QVERIFY(f.alignment() & Qt::AlignLeft);
    // Switching hints off empties the tool tip at once, without a new hint being set.
    f.setShowHint(false);
    QVERIFY(f.toolTip().isEmpty());
}

void TestMsc::addressField_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    // Builds the expected message from the Windows-1252 byte of the character, so 233 stands for
    // "é" and 231 for "ç".
    auto refused = [](unsigned char c) { return toUi(texts::characterRefused(c)); };
    auto ch = [](const char *utf8) { return QString::fromUtf8(utf8); };

    QTest::newRow("digit") << int(Qt::Key_5) << none << "5"
                           << "0.0.0.05" << QString();
    QTest::newRow("keypad digit") << int(Qt::Key_9) << int(Qt::KeypadModifier) << "9"
                                  << "0.0.0.09" << QString();
    QTest::newRow("full stop") << int(Qt::Key_Period) << none << "."
                               << "0.0.0.0." << QString();
    QTest::newRow("a") << int(Qt::Key_A) << none << "a"
                       << "0.0.0.0" << refused('a');
    QTest::newRow("A") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A"
                       << "0.0.0.0" << refused('A');
    QTest::newRow("e acute") << int(Qt::Key_Eacute) << none << ch("é") << "0.0.0.0" << refused(233);
    QTest::newRow("c cedilla") << int(Qt::Key_Ccedilla) << none << ch("ç") << "0.0.0.0" << refused(231);
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << "-"
                           << "0.0.0.0" << refused('-');
    QTest::newRow("space") << int(Qt::Key_Space) << none << " "
                           << "0.0.0.0" << ch("O caracter   (32) não é permitido");
    // The euro sign is reported by its Windows-1252 byte, 128, and not by its code point.
    QTest::newRow("euro sign") << int(Qt::Key_unknown) << none << ch("€") << "0.0.0.0" << refused(128);
    // Omega has no byte in Windows-1252, so the message shows its code point, 937, instead.
    QTest::newRow("omega, no 1252 byte") << int(Qt::Key_unknown) << none << ch("Ω") << "0.0.0.0"
                                         << ch("O caracter Ω (937) não é permitido");
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b"
                               << "0.0.0." << QString();
    // Ctrl+C is let through without a message, while Ctrl+X two rows below is refused as a
    // character.
    QTest::newRow("ctrl+c") << int(Qt::Key_C) << ctrl << ""
                            << "0.0.0.0" << QString();
    // The test puts "12" on the clipboard, which is added at the caret after 0.0.0.0.
    QTest::newRow("ctrl+v") << int(Qt::Key_V) << ctrl << ""
                            << "0.0.0.012" << QString();
    // X is the 24th letter, so Ctrl+X counts as character 24. It is refused the same way whether
    // the key event brings that character as its text, as in the next row, or brings none.
    QTest::newRow("ctrl+x") << int(Qt::Key_X) << ctrl << ""
                            << "0.0.0.0" << refused(24);
    QTest::newRow("ctrl+x with its text") << int(Qt::Key_X) << ctrl << "\x18"
                                          << "0.0.0.0" << refused(24);
    QTest::newRow("ctrl+z") << int(Qt::Key_Z) << ctrl << ""
                            << "0.0.0.0" << refused(26);
    // Return, Enter and Escape neither change the text nor show a message.
    QTest::newRow("return") << int(Qt::Key_Return) << none << "\r"
                            << "0.0.0.0" << QString();
    QTest::newRow("enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r"
                           << "0.0.0.0" << QString();
    QTest::newRow("escape") << int(Qt::Key_Escape) << none << "\x1b"
                            << "0.0.0.0" << QString();
    // J is the tenth letter, so Ctrl+J is character 10, a line feed, which passes silently as
    // Return does.
    QTest::newRow("ctrl+j (line feed)") << int(Qt::Key_J) << ctrl << ""
                                        << "0.0.0.0" << QString();
    QTest::newRow("left arrow") << int(Qt::Key_Left) << none << ""
                                << "0.0.0.0" << QString();
}

void TestMsc::addressField()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, keyText);
    QFETCH(QString, expected);
    QFETCH(QString, message);

    Form form;
    form.makeAddressField();
    QVERIFY(form.activateAndEnter());
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    // Noted so that a key without effect on the text can be shown to leave the caret alone too.
    const int caret = form.field->cursorPosition();

    QTest::sendKeyEvent(QTest::Click, form.field, Qt::Key(key), keyText, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(form.field->text(), expected);
    // A null string in the table means that no box may appear; a given message must be the single
    // one.
    QCOMPARE(shownTexts(boxes), message.isNull() ? QStringList() : QStringList{message});
    // The left arrow is left out because moving the caret is what it does.
    if (expected == QLatin1String("0.0.0.0") && key != Qt::Key_Left)
        QCOMPARE(form.field->cursorPosition(), caret);
    // A refused key must not mark the field as changed, or the steps on leaving would run for
    // nothing.
    QCOMPARE(form.field->isModified(), expected != QLatin1String("0.0.0.0"));
    QCOMPARE(QApplication::focusWidget(), form.field);
}

void TestMsc::otherCombinations_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("messages");

    // Takes the first byte of the converted text, so one character per call is enough and accents
    // give their Windows-1252 byte.
    auto refused = [](const char *utf8) { return toUi(texts::characterRefused(uchar(t(utf8).at(0)))); };
    const QString spaces = toUi(texts::spacesRefused());

    // Four characters give four messages in the order typed, since each one is judged by itself.
    QTest::newRow("defaults refuse everything") << QStringList{} << QString::fromUtf8("a1é-") << QString()
                                                << QStringList{refused("a"), refused("1"), refused("é"), refused("-")};
    QTest::newRow("permitted xX") << QStringList{"CaractersPermitidos=xX"} << "xXy"
                                  << "xX" << QStringList{refused("y")};
    // Listing an accented letter as permitted is not enough; it is still refused while Acentos is
    // off.
    QTest::newRow("permitted accent still refused")
        << QStringList{"CaractersPermitidos=é"} << QString::fromUtf8("é") << QString() << QStringList{refused("é")};
    // With Letras and Livre on and Acentos off, the capital Á and the ç go in while the small á is
    // refused.
    QTest::newRow("letras+livre") << QStringList{"Letras=1", "Livre=1"} << QString::fromUtf8("áÁç")
                                  << QString::fromUtf8("Áç") << QStringList{refused("á")};
    // Just the capital X is permitted, yet a typed x is accepted and arrives as X, because the
    // code mode works in capitals.
    QTest::newRow("code: x accepted as X") << QStringList{"Codigo=1", "CaractersPermitidos=X"} << "xX"
                                           << "XX" << QStringList{};
    // A refused space shows the message on spaces alone, not a second one for the character. The
    // minus sign after it goes in.
    QTest::newRow("espacos false: one message") << QStringList{"Espacos=0", "Livre=1"} << " -"
                                                << "-" << QStringList{spaces};
    QTest::newRow("livre: character without 1252 byte")
        << QStringList{"Livre=1"} << QString::fromUtf8("Ω€") << QString::fromUtf8("Ω€") << QStringList{};
    // The 4 and the 5 are allowed characters, so they are dropped for lack of room without any
    // message.
    QTest::newRow("max length stops typing") << QStringList{"Numeros=1", "MaxLength=3"} << "12345"
                                             << "123" << QStringList{};
    // The 1 passes the filter but cannot enter a read-only field. The a is refused with its
    // message all the same.
    QTest::newRow("read-only: filter runs, text stays")
        << QStringList{"Numeros=1", "ReadOnly=1"} << "1a" << QString() << QStringList{refused("a")};
}

void TestMsc::otherCombinations()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(QStringList, messages);

    Form form;
    QVERIFY(form.setUpAndType(setup, typed));
    QCOMPARE(form.field->text(), expected);
    QCOMPARE(shownTexts(boxes), messages);
}

void TestMsc::inputMethodCommit()
{
    Form form;
    form.makeAddressField();
    QVERIFY(form.activateAndEnter());
    QInputMethodEvent e;
    // One commit can carry several characters. Each goes through the rules alone: 1 and 2 are
    // added, and a is left out with its message.
    e.setCommitString(QStringLiteral("1a2"));
    QApplication::sendEvent(form.field, &e);
    QCOMPARE(form.field->text(), QStringLiteral("0.0.0.012"));
    QCOMPARE(shownTexts(boxes), QStringList{toUi(texts::characterRefused('a'))});
}

void TestMsc::everyModifierGoesThroughTheRules_data()
{
    // One key with each modifier and each pair of modifiers, over letters,
    // digits, punctuation, space, accented and non-Latin characters. The
    // text is what the keyboard delivers with the modifiers held (Shift
    // shifts, Ctrl turns a Latin letter into its control character). AltGr
    // is the X11 group switch; Windows reports it as Ctrl+Alt, a pair of its
    // own below. In the address field, whatever reaches the text is a digit
    // or a full stop, and every other character typed shows its message.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("messages");

    // The text with and without Shift is listed by hand, since a sent key event carries its text
    // with it and no keyboard layout is asked.
    struct Key {
        const char *name;
        int key;
        const char *plain;
        const char *shifted;
    };
    const Key keys[] = {
        {"a", Qt::Key_A, "a", "A"},
        {"v", Qt::Key_V, "v", "V"},
        {"m", Qt::Key_M, "m", "M"},
        {"1", Qt::Key_1, "1", "!"},
        {"0", Qt::Key_0, "0", ")"},
        {"full stop", Qt::Key_Period, ".", ">"},
        {"minus", Qt::Key_Minus, "-", "_"},
        {"slash", Qt::Key_Slash, "/", "?"},
        {"space", Qt::Key_Space, " ", " "},
        {"e acute", Qt::Key_Eacute, "é", "É"},
        {"c cedilla", Qt::Key_Ccedilla, "ç", "Ç"},
        {"cyrillic em", 0x41c, "м", "М"},
        {"omega", 0x3a9, "ω", "Ω"},
        {"cjk", Qt::Key_unknown, "中", "中"},
        {"emoji", Qt::Key_unknown, "😀", "😀"},
    };
    // The row without a modifier must stay first, because the pairs below start counting after it.
    const struct {
        const char *name;
        Qt::KeyboardModifiers mods;
    } singles[] = {
        {"none", Qt::NoModifier}, {"shift", Qt::ShiftModifier},       {"ctrl", Qt::ControlModifier},
        {"alt", Qt::AltModifier}, {"altgr", Qt::GroupSwitchModifier}, {"meta", Qt::MetaModifier},
    };
    QList<QPair<QString, Qt::KeyboardModifiers>> combos;
    for (const auto &s : singles)
        combos.append({QLatin1String(s.name), s.mods});
    // Starts at 1 to skip "none". The five modifiers give 10 pairs, which with the 6 single
    // entries makes 16 combinations, or 240 rows over the 15 keys.
    for (int i = 1; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            combos.append({QLatin1String(singles[i].name) + QLatin1Char('+') + QLatin1String(singles[j].name),
                           singles[i].mods | singles[j].mods});

    const QString start = QStringLiteral("0.0.0.0");
    const QString clipboard = QStringLiteral("12"); // what Ctrl+V pastes
    for (const Key &k : keys) {
        for (const auto &[comboName, mods] : combos) {
            const bool ctrl = mods & Qt::ControlModifier;
            const bool altOrMeta = mods & (Qt::AltModifier | Qt::MetaModifier);
            const QString base = QString::fromUtf8((mods & Qt::ShiftModifier) ? k.shifted : k.plain);
            // Qt numbers Key_A to Key_Z in a row, so the key code tells a Latin letter. Cyrillic,
            // accented and other keys lie outside that range.
            const bool latinLetter = k.key >= Qt::Key_A && k.key <= Qt::Key_Z;
            QString text = base;
            // Ctrl gives a letter its place in the alphabet: A becomes 1, M becomes 13 and V
            // becomes 22.
            if (ctrl && latinLetter)
                text = QString(QChar(k.key - Qt::Key_A + 1));
            else if (ctrl && k.key == Qt::Key_Space)
                text = QString(QChar(0)); // what X11 delivers for Ctrl+Space

            QString expected = start;
            QStringList messages;
            // Ctrl with Alt or Meta held is no plain Ctrl key and is judged by its text in the
            // other branch. Shift and AltGr beside Ctrl stay in this one.
            if (ctrl && !altOrMeta) {
                // Ctrl types the control character of a letter and a space
                // for Space; any other key types nothing.
                if (latinLetter) {
                    const char32_t code = char32_t(k.key - Qt::Key_A + 1);
                    // 22 is Ctrl+V and pastes. 3, 10 and 13 pass silently, so Ctrl+M shows
                    // nothing, while Ctrl+A, character 1, shows its message.
                    if (code == 22)
                        expected += clipboard;
                    else if (code != 3 && code != 10 && code != 13)
                        messages << refusal(code);
                } else if (k.key == Qt::Key_Space) {
                    // The key event carries character 0 here, but the message is the one for the
                    // space.
                    messages << refusal(' ');
                }
            } else {
                // Goes by whole code points, so the emoji, two units in a QString, is expected to
                // give one message and not two.
                for (char32_t c : text.toUcs4()) {
                    // With Ctrl+Alt, the A key carries character 1 and Space carries 0; both are
                    // skipped, whereas a digit or an accented letter goes on to the rules.
                    if (c < 32 && ctrl)
                        continue; // a control character with Ctrl and Alt held types nothing
                    // Alt or Meta do not keep a digit out: Alt and 1 still end in 0.0.0.01.
                    if ((c >= '0' && c <= '9') || c == '.')
                        expected += QChar(c);
                    else
                        messages << refusal(c);
                }
            }
            QTest::addRow("%s %s", qPrintable(comboName), k.name) << k.key << int(mods) << text << expected << messages;
        }
    }
    // Characters that only AltGr (or Ctrl+Alt on Windows) types.
    const int altGr = Qt::GroupSwitchModifier;
    const int ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    QTest::newRow("altgr e: euro sign") << int(Qt::Key_E) << altGr << "€" << start << QStringList{refusal(U'€')};
    // The text is a printable character although Ctrl is held, so it has to be treated as typed
    // and not as a shortcut.
    QTest::newRow("ctrl+alt e: euro sign") << int(Qt::Key_E) << ctrlAlt << "€" << start << QStringList{refusal(U'€')};
    QTest::newRow("altgr q: at sign") << int(Qt::Key_Q) << altGr << "@" << start << QStringList{refusal('@')};
    QTest::newRow("altgr 2: superscript two") << int(Qt::Key_2) << altGr << "²" << start << QStringList{refusal(U'²')};
    // The key is the 8 but the text is a full stop, and the text decides: the full stop is what
    // goes in.
    QTest::newRow("altgr 8: full stop of a layout") << int(Qt::Key_8) << altGr << "." << start + "." << QStringList{};
}

void TestMsc::everyModifierGoesThroughTheRules()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, keyText);
    QFETCH(QString, expected);
    QFETCH(QStringList, messages);

    // The window is made and waited for in the first row and then used again; the lines after this
    // block put the field back to its starting state.
    if (!m_form) {
        m_form = std::make_unique<Form>();
        m_form->makeAddressField();
        QVERIFY(QTest::qWaitForWindowActive(&m_form->window));
    }
    Form &form = *m_form;
    // Undoes what the row before left in the field. The caret is then set at the end again by
    // enter().
    form.field->setText1252("0.0.0.0");
    form.enter();
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));

    QTest::sendKeyEvent(QTest::Press, form.field, Qt::Key(key), keyText, Qt::KeyboardModifiers(modifiers));
    QTest::sendKeyEvent(QTest::Release, form.field, Qt::Key(key), keyText, Qt::KeyboardModifiers(modifiers));

    const QString text = form.field->text();
    // The general rule is checked apart from the exact text, so a mistake in the table's own
    // expected values could not hide a wrong character.
    for (const QChar c : text)
        QVERIFY2(c.isDigit() || c == QLatin1Char('.'), qPrintable(text));
    QCOMPARE(text, expected);
    QCOMPARE(shownTexts(boxes), messages);
    QCOMPARE(QApplication::focusWidget(), form.field);
}

void TestMsc::ctrlLetterOfANonLatinLayout()
{
    // A Russian layout gives Ctrl and the V key the Cyrillic letter; the key
    // is still Ctrl+V (paste), found by its place on the keyboard as
    // shortcuts are: the platform names the letter on that place. The codes
    // here are no system's, so only the platform can name them (its own
    // tests hold the systems' key codes).
    const quint32 scanCode = 901, virtualKey = 0x6cd;   // XK_Cyrillic_em
    const quint32 scanCodeA = 902, virtualKeyA = 0x6c6; // XK_Cyrillic_ef
    // Maps the scan code of a press to the Latin letter on that place, here the places of V and A.
    platform.letterKeys = {{scanCode, Qt::Key_V}, {scanCodeA, Qt::Key_A}};
    Form form;
    form.makeAddressField();
    QVERIFY(form.activateAndEnter());
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    // The key and the text are Cyrillic, so neither says V. The scan code 901 is the link to the
    // entry above.
    QKeyEvent press(QEvent::KeyPress, 0x41c, Qt::ControlModifier, scanCode, virtualKey, 0, QString::fromUtf8("м"));
    QApplication::sendEvent(form.field, &press);
    QCOMPARE(form.field->text(), QStringLiteral("0.0.0.012"));
    QVERIFY(boxes.shown().isEmpty());

    // Ctrl and the A key of that layout: the rules refuse character 1.
    QKeyEvent ctrlA(QEvent::KeyPress, 0x424, Qt::ControlModifier, scanCodeA, virtualKeyA, 0, QString::fromUtf8("ф"));
    QApplication::sendEvent(form.field, &ctrlA);
    QCOMPARE(shownTexts(boxes), QStringList{refusal(1)});
    QCOMPARE(form.field->text(), QStringLiteral("0.0.0.012"));
}

void TestMsc::inputMethodReplacement()
{
    // An input method that replaces text before the caret with its commit
    // (a dead key or a composition) goes through the rules: a refused commit
    // leaves the text as it was; an accepted one replaces.
    Form form;
    form.makeAddressField();
    QVERIFY(form.activateAndEnter());
    // The accent is shown as a composition in progress and is not part of the text yet.
    QInputMethodEvent preedit(QStringLiteral("´"), {});
    QApplication::sendEvent(form.field, &preedit);
    QInputMethodEvent refused;
    // The arguments -1 and 1 ask to replace the one character before the caret, here the last 0.
    refused.setCommitString(QString::fromUtf8("é"), -1, 1);
    QApplication::sendEvent(form.field, &refused);
    // The 0 that the commit was to replace must still be there: a refused commit may not delete
    // either.
    QCOMPARE(form.field->text(), QStringLiteral("0.0.0.0"));
    QCOMPARE(shownTexts(boxes), QStringList{refusal(U'é')});

    QInputMethodEvent accepted;
    accepted.setCommitString(QStringLiteral("7"), -1, 1);
    QApplication::sendEvent(form.field, &accepted);
    // The last 0 has given way to the 7, so the length stays the same.
    QCOMPARE(form.field->text(), QStringLiteral("0.0.0.7"));
    // The single message is still the one from the refused commit.
    QCOMPARE(shownTexts(boxes).size(), 1);
}

void TestMsc::setterRules_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("messages");

    const QString spaces = toUi(texts::codeSpacesRefused());
    const QString accents = toUi(texts::codeAccentsRefused());
    const QString centre = toUi(texts::codeAlignmentRefused());

    QTest::newRow("letras false clears acentos")
        << QStringList{"Acentos=1", "Letras=0"} << QStringList{"Letras=0", "Acentos=0"} << QStringList{};
    // Accents are letters, so allowing them allows letters as well; the row above shows that
    // forbidding letters forbids accents.
    QTest::newRow("acentos true sets letras")
        << QStringList{"Acentos=1"} << QStringList{"Letras=1", "Acentos=1"} << QStringList{};
    // Switching the code mode on clears both space options and the accents and sets capitals.
    // Switching it off brings none of that back, so CharCase stays 1, and Letras stays 1 from the
    // Acentos step.
    QTest::newRow("codigo on and off") << QStringList{"EspacoInicial=1", "EspacoDuplo=1", "Acentos=1", "Codigo=1",
                                                      "Codigo=0"}
                                       << QStringList{"Codigo=0",      "CharCase=1", "EspacoInicial=0",
                                                      "EspacoDuplo=0", "Acentos=0",  "Letras=1"}
                                       << QStringList{};
    QTest::newRow("code: espacos false refused")
        << QStringList{"Codigo=1", "Espacos=0"} << QStringList{"Espacos=1"} << QStringList{spaces};
    QTest::newRow("code: espacoDuplo true refused")
        << QStringList{"Codigo=1", "EspacoDuplo=1"} << QStringList{"EspacoDuplo=0"} << QStringList{spaces};
    QTest::newRow("code: espacoInicial true refused")
        << QStringList{"Codigo=1", "EspacoInicial=1"} << QStringList{"EspacoInicial=0"} << QStringList{spaces};
    // The code mode leaves an earlier Espacos=0 as it is, and then refuses to change it in this
    // direction too.
    QTest::newRow("code: espacos false then true")
        << QStringList{"Espacos=0", "Codigo=1", "Espacos=1"} << QStringList{"Espacos=0"} << QStringList{spaces};
    // The message belongs to a change: writing the value a property already has is accepted
    // without one.
    QTest::newRow("code: same value is silent")
        << QStringList{"Codigo=1", "Espacos=1", "EspacoInicial=0", "Acentos=0", "Alignment=0"}
        << QStringList{"Espacos=1"} << QStringList{};
    // The refusal comes before any side effect, so Letras is not switched on along the way.
    QTest::newRow("code: acentos refused")
        << QStringList{"Codigo=1", "Acentos=1"} << QStringList{"Acentos=0", "Letras=0"} << QStringList{accents};
    QTest::newRow("code: centre refused")
        << QStringList{"Codigo=1", "Alignment=2"} << QStringList{"Alignment=0"} << QStringList{centre};
    QTest::newRow("code: right allowed") << QStringList{"Codigo=1", "Alignment=1"} << QStringList{"Alignment=1"}
                                         << QStringList{};
    // A stored form may set the alignment before the code mode. The check sits in the alignment's
    // setter, so switching the code mode on leaves the centring alone.
    QTest::newRow("stored centred code loads")
        << QStringList{"Alignment=2", "Codigo=1"} << QStringList{"Alignment=2", "Codigo=1"} << QStringList{};
    QTest::newRow("code: letras free") << QStringList{"Codigo=1", "Letras=1", "Letras=0"} << QStringList{"Letras=0"}
                                       << QStringList{};
}

void TestMsc::setterRules()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, messages);

    Tmsc f;
    // Written one after the other, because many rows test what a later step does to an earlier
    // one.
    for (const QString &s : steps)
        apply(f, s);
    for (const QString &e : expected) {
        const QString name = e.section(QLatin1Char('='), 0, 0);
        // The name is put in front of the value read, so a failing comparison shows which property
        // is wrong.
        QCOMPARE(name + QLatin1Char('=') + read(f, name), e);
    }
    QCOMPARE(shownTexts(boxes), messages);
}

void TestMsc::alignmentFollowsProperty()
{
    Tmsc f;
    f.setText1252("ab");
    f.setAlignmentMode(msc::taRightJustify);
    // The published alignment and Qt's own flags are separate values; this checks that the setter
    // carries the one over to the other.
    QVERIFY(f.alignment() & Qt::AlignRight);
    f.setAlignmentMode(msc::taCenter);
    QVERIFY(f.alignment() & Qt::AlignHCenter);
    // Changing the alignment must not pad or trim the text; padding belongs to the steps on
    // leaving the field.
    QCOMPARE(f.text(), QStringLiteral("ab"));
}

void TestMsc::exitSteps_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("messages");

    // A code may neither start nor end with the minus sign, and each end has its own message, the
    // first one first.
    const QStringList codeEnds{toUi(texts::codeBadFirst('-')), toUi(texts::codeBadLast('-'))};

    QTest::newRow("code -AB-") << QStringList{"Codigo=1", "Letras=1", "Livre=1"} << "-AB-"
                               << "-AB-" << codeEnds;
    // The single character is both the first and the last one, so both messages appear.
    QTest::newRow("code made of a minus sign") << QStringList{"Codigo=1", "Livre=1"} << "-"
                                               << "-" << codeEnds;
    // The text has two doubled characters, "--" and "..", but just the first is reported.
    QTest::newRow("a--b..c doubled") << QStringList{"Letras=1", "Livre=1", "DuplasNegadas=-."} << "a--b..c"
                                     << "a--b..c" << QStringList{toUi(texts::doubledRefused('-'))};
    // MaxLength gives the width: two digits get four zeros in front to make six.
    QTest::newRow("ComZeros MaxLength 6") << QStringList{"Numeros=1", "ComZeros=1", "MaxLength=6"} << "42"
                                          << "000042" << QStringList{};
    // Without a limit there is no width to fill, so the number stays as typed.
    QTest::newRow("ComZeros no limit") << QStringList{"Numeros=1", "ComZeros=1"} << "42"
                                       << "42" << QStringList{};
    // Right-justified text is filled with spaces up to MaxLength: 5 less 2 letters makes 3 spaces.
    QTest::newRow("right-justify MaxLength 5") << QStringList{"Letras=1", "Alignment=1", "MaxLength=5"} << "ab"
                                               << "   ab" << QStringList{};
    // The leading spaces go and the three in the middle become one, while the single space at the
    // end stays.
    QTest::newRow("spaces tidied") << QStringList{"Letras=1", "CaractersPermitidos= "} << "  a   b "
                                   << "a b " << QStringList{};
}

void TestMsc::exitSteps()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(QStringList, messages);

    Form form;
    QVERIFY(form.setUpAndType(setup, typed));
    // The steps run for a changed field alone, so typing must have set the flag. No message may
    // have come yet, as these rules apply on leaving and not while typing.
    QVERIFY(form.field->isModified());
    QVERIFY(boxes.shown().isEmpty());

    QTest::keyClick(form.field, Qt::Key_Tab);
    // Lets pending events run, so that a focus change that comes after the key is done before the
    // checks.
    QCoreApplication::processEvents();

    QCOMPARE(form.field->text(), expected);
    QCOMPARE(shownTexts(boxes), messages);
    // The window's own focus: under Wine another window of the test may
    // take the activation for a moment, and the application's focus with it.
    if (messages.isEmpty()) {
        QCOMPARE(form.window.focusWidget(), form.other);
    } else {
        // Back in the field, whole text selected, the button never kept it.
        QCOMPARE(form.window.focusWidget(), form.field);
        // With the whole text selected, the next typed character replaces the bad code.
        QCOMPARE(form.field->selectedText(), expected);
        QVERIFY(!form.other->hasFocus());
    }
    // When a step rewrites the text, as from 42 to 000042, the flag is cleared. A text that comes
    // out as typed keeps it.
    QCOMPARE(form.field->isModified(), expected == typed);
}

void TestMsc::exitStepsNeedAChange()
{
    Form form;
    apply(*form.field, "Codigo=1");
    // A text with spaces around it and minus signs at both ends would be tidied or refused if the
    // user had typed it. Set by the program it does not count as changed, so Tab leaves it alone.
    form.field->setText1252("  -AB-  ");
    QVERIFY(form.activateAndEnter());
    QTest::keyClick(form.field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.other);
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(form.field->text(), QStringLiteral("  -AB-  "));

    // A change in a read-only field runs no step either.
    Form ro;
    ro.field->setText1252("  x");
    ro.field->setReadOnly(true);
    QVERIFY(QTest::qWaitForWindowActive(&ro.window));
    ro.enter();
    QGuiApplication::clipboard()->setText(QStringLiteral(" y"));
    // The paste has no effect on a read-only field, so leaving it afterwards must not tidy the
    // leading spaces.
    QTest::keyClick(ro.field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(ro.field, Qt::Key_Tab);
    QCOMPARE(ro.field->text(), QStringLiteral("  x"));
}

void TestMsc::programTextAndModifiedFlag()
{
    Form form;
    form.makeAddressField();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.field->setText1252(t("é a  b"));
    QCOMPARE(form.field->text1252(), t("é a  b")); // unfiltered
    // Text set by the program is neither filtered nor counted as a change by the user.
    QVERIFY(!form.field->isModified());
    form.enter();
    QTest::keyClick(form.field, Qt::Key_Backspace);
    QVERIFY(form.field->isModified());
    form.field->setText(form.field->text()); // same text: flag kept
    QVERIFY(form.field->isModified());
    // Unlike the same text set again above, a different text from the program clears the flag.
    form.field->setText1252("1.2.3.4");
    QVERIFY(!form.field->isModified());
}

void TestMsc::paste_data()
{
    // Two key combinations share one table, since both must lead to the same paste.
    QTest::addColumn<int>("how"); // 0 Ctrl+V, 1 Shift+Insert
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("image");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("expected");

    QTest::newRow("line break cuts") << 0 << "5.1.2.3\nx" << false << 0 << 7 << "5.1.2.3";
    QTest::newRow("shift+insert") << 1 << "5.1.2.3\r\nx" << false << 0 << 7 << "5.1.2.3";
    QTest::newRow("tab cuts, unfiltered")
        << 0 << QString::fromUtf8("a é -\tb") << false << 7 << 0 << QString::fromUtf8("0.0.0.0a é -");
    // With the caret after "0.", the 9 lands between it and "0.0.0".
    QTest::newRow("at caret") << 0 << "9" << false << 2 << 0 << "0.90.0.0";
    // The three characters from position 2 are "0.0"; with 77 in their place, "0." and ".0" remain
    // around it.
    QTest::newRow("replaces selection") << 0 << "77" << false << 2 << 3 << "0.77.0";
    QTest::newRow("picture deletes selection") << 0 << "" << true << 0 << 7 << "";
    // Removes ".0" at position 1 and puts nothing in its place, which leaves 0.0.0.
    QTest::newRow("empty clipboard deletes selection") << 1 << "" << false << 1 << 2 << "0.0.0";
    // Omega cannot be held in Windows-1252, so paste turns it into a question mark. The letters
    // and signs of the rows above go in unfiltered.
    QTest::newRow("not in 1252 becomes ?") << 0 << QString::fromUtf8("1Ω") << false << 7 << 0 << "0.0.0.01?";
}

void TestMsc::paste()
{
    QFETCH(int, how);
    QFETCH(QString, clipboard);
    QFETCH(bool, image);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, expected);

    Form form;
    form.makeAddressField();
    QVERIFY(form.activateAndEnter());
    if (image) {
        auto *data = new QMimeData;
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        data->setImageData(picture);
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
    } else if (!clipboard.isEmpty()) {
        QGuiApplication::clipboard()->setText(clipboard);
    }
    form.field->setSelection(selStart, selLength);
    // A length of 0 means a plain caret position, which is set explicitly rather than left to
    // setSelection().
    if (selLength == 0)
        form.field->setCursorPosition(selStart);

    if (how == 0)
        QTest::keyClick(form.field, Qt::Key_V, Qt::ControlModifier);
    else
        QTest::keyClick(form.field, Qt::Key_Insert, Qt::ShiftModifier);

    QCOMPARE(form.field->text(), expected);
    // The typing rules do not apply to a paste, so even the rows with letters must show no
    // message.
    QVERIFY(boxes.shown().isEmpty());
    QVERIFY(form.field->isModified());
}

void TestMsc::pasteIsNotLimited()
{
    Form form;
    QVERIFY(form.activateAndEnter());
    // Longer than the 32767 characters a QLineEdit takes by default, so that limit would cut the
    // text.
    const QString big(40000, QLatin1Char('7'));
    QGuiApplication::clipboard()->setText(big);
    QTest::keyClick(form.field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form.field->text().size(), big.size());
    // The program can set twice that length as well, so the limit is lifted for more than the
    // paste.
    form.field->setText(big + big);
    QCOMPARE(form.field->text().size(), 2 * big.size());
}

void TestMsc::contextMenuPaste()
{
    Form form;
    form.makeAddressField();
    QVERIFY(form.activateAndEnter());
    form.field->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("a b\nc"));

    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), form.field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form.field, &e);
    QMenu *menu = nullptr;
    // The menu opens without blocking the test, so the test tries again until a popup is there.
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    // Looked up by object name, since the visible caption depends on the language.
    QAction *pasteAction = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
    // An action can be in the menu's list without being its child, in which case findChild()
    // misses it.
    if (!pasteAction)
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String("edit-paste"))
                pasteAction = a;
    QVERIFY(pasteAction);
    QVERIFY(pasteAction->isEnabled());
    pasteAction->trigger();
    menu->close();
    // The menu's paste follows the same path as the keys: the selection is replaced, the text is
    // cut at the line break, and letters go in unfiltered.
    QCOMPARE(form.field->text(), QStringLiteral("a b"));
    QVERIFY(form.field->isModified());
}

void TestMsc::middleButtonPaste()
{
    // The selection buffer is a separate clipboard that X11 has and Windows lacks.
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("this platform has no selection buffer");
    Form form;
    QVERIFY(form.activateAndEnter());
    QGuiApplication::clipboard()->setText(QStringLiteral("xy\nz"), QClipboard::Selection);
    QTest::mouseClick(form.field, Qt::MiddleButton, {}, QPoint(5, 5));
    // A new field refuses typed letters, but this too is a paste: it is cut at the line break and
    // not filtered.
    QCOMPARE(form.field->text(), QStringLiteral("xy"));
}

void TestMsc::passwordMode()
{
    Form form;
    apply(*form.field, "Letras=1");
    apply(*form.field, "Password=1");
    QVERIFY(form.activateAndEnter());
    QTest::keyClicks(form.field, "ab");
    QCOMPARE(form.field->text(), QStringLiteral("**"));
    // The field itself holds asterisks, so the typed characters have to be read from plainCopy().
    QCOMPARE(form.field->plainCopy(), Text("ab"));
    QTest::keyClick(form.field, Qt::Key_Backspace);
    QCOMPARE(form.field->text(), QStringLiteral("*"));
    QCOMPARE(form.field->plainCopy(), Text("a"));
    QTest::keyClick(form.field, Qt::Key_Backspace);
    // One Backspace more than there are characters: on an empty field the copy must stay empty as
    // well.
    QTest::keyClick(form.field, Qt::Key_Backspace);
    QCOMPARE(form.field->text(), QString());
    QCOMPARE(form.field->plainCopy(), Text());
    // Pasted text shows as itself and stays out of the copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("pw"));
    QTest::keyClick(form.field, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(form.field->text(), QStringLiteral("pw"));
    QCOMPARE(form.field->plainCopy(), Text());
}

void TestMsc::helpKey()
{
    Form form;
    // Differs from the value 1 a new field has, so the request shows that the field's own setting
    // is used.
    form.field->setHelpContext(7);
    QVERIFY(form.activateAndEnter());
    QSignalSpy keys(form.field, &Tmsc::keyDown);
    QTest::keyClick(form.field, Qt::Key_F1);
    QCOMPARE(platform.helpRequests, QList<int>{7});
    // F1 is used up by the help request and must not reach the handlers of keyDown as well.
    QCOMPARE(keys.count(), 0);
    QTest::keyClick(form.field, Qt::Key_F2);
    QCOMPARE(keys.count(), 1);
    QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_F2));
    QCOMPARE(platform.helpRequests, QList<int>{7});
}

void TestMsc::enterAndEscapeStayInField()
{
    // A QDialog normally presses its default button on Enter and closes on Escape if the focused
    // control lets those keys pass. Nothing happening here shows that the field keeps them.
    QDialog dialog;
    auto *field = new Tmsc(&dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->move(0, 40);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();
    QSignalSpy clicks(ok, &QPushButton::clicked);
    // Watches for the dialog closing by either way, accepted or rejected.
    QSignalSpy finished(&dialog, &QDialog::finished);

    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(finished.count(), 0);
    QVERIFY(dialog.isVisible());
    QVERIFY(field->text().isEmpty());
    QVERIFY(boxes.shown().isEmpty());

    // Tab still leaves the field.
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
}

void TestMsc::entrySelectsAll()
{
    Form form;
    form.makeAddressField();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.other->setFocus();
    // Shift+Tab on the button leads back to the field, which was created just before it, and
    // entering by key selects the whole text.
    QTest::keyClick(form.other, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form.field);
    QCOMPARE(form.field->selectedText(), QStringLiteral("0.0.0.0"));

    form.other->setFocus();
    QTest::mouseClick(form.field, Qt::LeftButton, {}, QPoint(3, 10));
    QCOMPARE(QApplication::focusWidget(), form.field);
    // A click chooses a place for the caret, so it must not select everything as the keys do.
    QVERIFY(!form.field->hasSelectedText());

    form.other->setFocus();
    form.field->setAutoSelect(false);
    QTest::keyClick(form.other, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form.field);
    // Clears whatever is selected now, so the last check is about the entry from the program
    // alone.
    form.field->deselect();
    form.other->setFocus();
    form.field->setFocus(Qt::OtherFocusReason);
    QVERIFY(!form.field->hasSelectedText());
}

void TestMsc::noAutoSelectKeepsTheCaret_data()
{
    // The number picks the way of entering in the switch of the test; the last one is handled by
    // the default branch.
    QTest::addColumn<int>("how");
    QTest::newRow("shift+tab") << 0;
    QTest::newRow("tab") << 1;
    QTest::newRow("label accelerator") << 2;
    QTest::newRow("program") << 3;
}

void TestMsc::noAutoSelectKeepsTheCaret()
{
    // With AutoSelect off, entering the field selects nothing, however the
    // focus arrives, and the caret stays where it was.
    QFETCH(int, how);
    QWidget window;
    auto *before = new QPushButton(QStringLiteral("before"), &window);
    auto *label = new QLabel(QStringLiteral("&Label"), &window);
    label->move(0, 30);
    auto *field = new Tmsc(&window);
    field->move(0, 60);
    auto *after = new QPushButton(QStringLiteral("after"), &window);
    after->move(0, 90);
    // Makes the label's accelerator, Alt+L, move the focus to the field.
    label->setBuddy(field);
    // The field gets a button on each side, so that both Tab and Shift+Tab can lead into it.
    QWidget::setTabOrder(before, field);
    QWidget::setTabOrder(field, after);
    field->setNumeros(true);
    field->setText1252("12345");
    field->setAutoSelect(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // A position in the middle: at the start or the end, a caret that was moved on entry might go
    // unnoticed.
    field->setCursorPosition(2);
    after->setFocus();
    QVERIFY(!field->hasFocus());

    switch (how) {
    case 0:
        QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case 1:
        // Tab moves forward, so it has to start from the button in front of the field and not from
        // the one after it.
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        break;
    case 2:
        QTest::keyClick(after, Qt::Key_L, Qt::AltModifier);
        break;
    default:
        field->setFocus(Qt::OtherFocusReason);
        break;
    }
    QCOMPARE(QApplication::focusWidget(), field);
    QVERIFY2(!field->hasSelectedText(), qPrintable(field->selectedText()));
    QCOMPARE(field->cursorPosition(), 2);
    // Typing shows both rules at once: a selection would have been replaced, and another caret
    // position would put the 9 elsewhere than after "12".
    QTest::keyClick(field, Qt::Key_9);
    QCOMPARE(field->text(), QStringLiteral("129345"));
}

void TestMsc::realMessageBoxForRefusedKey()
{
    boxes.setAutoAnswer(MessageBox::NoAnswer);
    Form form;
    form.makeAddressField();
    QVERIFY(form.activateAndEnter());

    QString seen;
    QTimer closer;
    closer.setInterval(20);
    // Runs inside the event loop of the real box. QTest::keyClick() below does not return until
    // the box is closed, so the answer has to come from a timer.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Title and text are kept in one string, because the box no longer exists when they
            // are compared.
            seen = box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start();
    QTest::keyClick(form.field, Qt::Key_A);
    // Stopped between the uses, so the timer answers the box each step is meant to open and no
    // other.
    closer.stop();

    QCOMPARE(seen, QStringLiteral("Corvisel|") + toUi(texts::characterRefused('a')));
    QCOMPARE(form.field->text(), QStringLiteral("0.0.0.0"));
    // The field goes on taking keys once the box is closed.
    QTest::keyClick(form.field, Qt::Key_1);
    QCOMPARE(form.field->text(), QStringLiteral("0.0.0.01"));

    // A bad code on leaving: a real box, then the focus comes back.
    Form code;
    apply(*code.field, "Codigo=1");
    apply(*code.field, "Livre=1");
    apply(*code.field, "Letras=1");
    QVERIFY(QTest::qWaitForWindowActive(&code.window));
    code.enter();
    // Livre lets the minus sign be typed; as the last character of a code it is refused on
    // leaving.
    QTest::keyClicks(code.field, "A-");
    closer.start();
    QTest::keyClick(code.field, Qt::Key_Tab);
    closer.stop();
    // The second box has overwritten the text of the first, and just its end is compared, without
    // the title.
    QVERIFY(seen.endsWith(toUi(texts::codeBadLast('-'))));
    QCOMPARE(code.window.focusWidget(), code.field);
    // The real box had the activation, so the window asks for it back; the next check waits, as
    // this may take a moment.
    code.window.activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), code.field);
    QCOMPARE(code.field->selectedText(), QStringLiteral("A-"));
}

// Main comes from this macro, and the generated .moc code has to follow the class because that is
// defined in this source file.
QTEST_MAIN(TestMsc)
#include "tst_msc.moc"
