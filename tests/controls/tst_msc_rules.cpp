// The filtered field's rules, called directly.
#include <QRandomGenerator>
#include <QtTest>

#include "controls/msc_rules.h"
#include "texts/texts.h"

using namespace corvisel;
using namespace corvisel::msc;

// addColumn<Props> and QFETCH pass Props through Qt's meta-type system, which needs this
// declaration. The macro has to stand outside all namespaces, hence the qualified name.
Q_DECLARE_METATYPE(corvisel::msc::Props)

namespace {

// Rows spell accented characters in UTF-8, where é takes two bytes, while filterKey takes a single
// unsigned char. t converts the string and b picks the first converted byte, so b needs a string
// that isn't empty. The unsigned type keeps codes above 127 positive when a row widens them to
// int.
Text t(const char *utf8) { return fromUi(QString::fromUtf8(utf8)); }
unsigned char b(const char *utf8) { return static_cast<unsigned char>(t(utf8).at(0)); }

Props addressField()
{
    Props p;
    p.numeros = true;
    p.caractersPermitidos = ".";
    p.espacos = true;
    return p;
}

// The slow, obvious reading of the space rules, to hold the one-pass
// version against.
Text naiveSpaces(const Props &p, Text s)
{
    if (!p.codigo && !p.espacoInicial)
        while (s.startsWith(' '))
            s.remove(0, 1);
    // A single replace isn't enough for longer runs: it pairs spaces off from the left, so three
    // become two, and the next turn of the loop makes them one.
    if (!p.codigo && !p.espacoDuplo)
        while (s.contains("  "))
            s.replace("  ", " ");
    return s;
}

} // namespace

// Qt Test calls a slot ending in _data to fill the table for the slot of the same name without the
// ending, so the two halves of a pair must be renamed together.
class TestMscRules : public QObject
{
    Q_OBJECT

private slots:
    void filter_data();
    void filter();
    void passwordPlainCopy();
    void unmappedCharacterMessage();
    void exitSteps_data();
    void exitSteps();
    void spaceRulesMatchRepeatedReplacement();
    void hugeTexts();
};

// The passed column is compared just for rows with discard false; the 0 in the refused rows is a
// filler.
void TestMscRules::filter_data()
{
    QTest::addColumn<Props>("props");
    QTest::addColumn<int>("ch");
    QTest::addColumn<bool>("discard");
    QTest::addColumn<int>("passed");
    QTest::addColumn<QByteArray>("message");

    const Props defaults;
    const QByteArray none;
    // The expected message comes from the same texts function the program has, so the rows pin
    // which character is named, not the wording.
    auto refused = [](unsigned char c) { return texts::characterRefused(c); };

    QTest::newRow("defaults: letter") << defaults << int('a') << true << 0 << refused('a');
    QTest::newRow("defaults: digit") << defaults << int('5') << true << 0 << refused('5');
    QTest::newRow("defaults: accent") << defaults << int(b("é")) << true << 0 << refused(b("é"));
    QTest::newRow("defaults: other") << defaults << int('-') << true << 0 << refused('-');
    QTest::newRow("defaults: space is other") << defaults << int(' ') << true << 0 << refused(' ');
    // Control codes split three ways here: 8, 3 and 22 pass, 24 is refused with a message, and 27,
    // 13 and 10 are dropped with an empty one. An empty message therefore doesn't mean that the
    // key was kept.
    QTest::newRow("defaults: backspace") << defaults << 8 << false << 8 << none;
    QTest::newRow("defaults: ctrl+c") << defaults << 3 << false << 3 << none;
    QTest::newRow("defaults: ctrl+v") << defaults << 22 << false << 22 << none;
    QTest::newRow("defaults: ctrl+x") << defaults << 24 << true << 0 << refused(24);
    QTest::newRow("defaults: escape silent") << defaults << 27 << true << 0 << none;
    QTest::newRow("defaults: CR silent") << defaults << 13 << true << 0 << none;
    QTest::newRow("defaults: LF silent") << defaults << 10 << true << 0 << none;

    Props livre;
    livre.livre = true;
    QTest::newRow("livre: escape still silent") << livre << 27 << true << 0 << none;
    QTest::newRow("livre: ctrl+x passes") << livre << 24 << false << 24 << none;
    QTest::newRow("livre: letter still refused") << livre << int('q') << true << 0 << refused('q');

    Props xX;
    xX.caractersPermitidos = "xX";
    QTest::newRow("permitted x") << xX << int('x') << false << int('x') << none;
    QTest::newRow("permitted X") << xX << int('X') << false << int('X') << none;
    QTest::newRow("other letter y") << xX << int('y') << true << 0 << refused('y');

    // Listing works for a plain letter such as x but not for é: the accent rule is decided without
    // looking at caractersPermitidos.
    Props permittedAccent;
    permittedAccent.caractersPermitidos = t("é");
    QTest::newRow("permitted accent still refused") << permittedAccent << int(b("é")) << true << 0 << refused(b("é"));

    // The accent class is narrower than it sounds. á belongs to it and stays refused, while Á and
    // ç count as other characters, which livre lets in; ã further down is an other character too.
    Props letrasLivre;
    letrasLivre.letras = true;
    letrasLivre.livre = true;
    QTest::newRow("letras+livre: á refused") << letrasLivre << int(b("á")) << true << 0 << refused(b("á"));
    QTest::newRow("letras+livre: Á is other") << letrasLivre << int(b("Á")) << false << int(b("Á")) << none;
    QTest::newRow("letras+livre: ç is other") << letrasLivre << int(b("ç")) << false << int(b("ç")) << none;

    // The case change comes before the look-up. x becomes X, which is listed, and passes as X; y
    // is refused under its changed form, so the message names Y.
    Props code;
    code.charCase = ecUpperCase;
    code.codigo = true;
    code.caractersPermitidos = "X";
    QTest::newRow("upper case: x becomes X") << code << int('x') << false << int('X') << none;
    QTest::newRow("upper case: y refused as Y") << code << int('y') << true << 0 << refused('Y');

    Props noSpaces;
    noSpaces.espacos = false;
    QTest::newRow("espacos false: one message") << noSpaces << int(' ') << true << 0 << texts::spacesRefused();
    Props spaceAllowed;
    spaceAllowed.caractersPermitidos = " ";
    QTest::newRow("space in permitted") << spaceAllowed << int(' ') << false << int(' ') << none;
    // A space that is both listed and forbidden is refused, so espacos has to be tested before the
    // permitted list.
    Props spacesFalsePermitted = spaceAllowed;
    spacesFalsePermitted.espacos = false;
    QTest::newRow("espacos false beats permitted")
        << spacesFalsePermitted << int(' ') << true << 0 << texts::spacesRefused();

    Props accents;
    accents.acentos = true;
    accents.letras = true;
    QTest::newRow("acentos: ú") << accents << int(b("ú")) << false << int(b("ú")) << none;
    QTest::newRow("acentos: ã is other") << accents << int(b("ã")) << true << 0 << refused(b("ã"));

    const Props addr = addressField();
    QTest::newRow("address: digit") << addr << int('7') << false << int('7') << none;
    QTest::newRow("address: dot") << addr << int('.') << false << int('.') << none;
    QTest::newRow("address: A") << addr << int('A') << true << 0 << refused('A');
    QTest::newRow("address: euro sign") << addr << 0x80 << true << 0 << refused(0x80);
}

void TestMscRules::filter()
{
    QFETCH(Props, props);
    QFETCH(int, ch);
    QFETCH(bool, discard);
    QFETCH(int, passed);
    QFETCH(QByteArray, message);

    const KeyResult r = filterKey(props, static_cast<unsigned char>(ch));
    QCOMPARE(r.discard, discard);
    QCOMPARE(toUi(r.message), toUi(message));
    if (!discard)
        QCOMPARE(int(r.ch), passed);
}

// The same plain string runs through all the calls: filterKey hands back "*" for the field and
// appends the real character here, and a backspace takes the last one off again.
void TestMscRules::passwordPlainCopy()
{
    Props p;
    p.letras = true;
    p.password = true;
    Text plain;
    QCOMPARE(int(filterKey(p, 'a', &plain).ch), int('*'));
    QCOMPARE(int(filterKey(p, 'b', &plain).ch), int('*'));
    QCOMPARE(plain, Text("ab"));
    QCOMPARE(int(filterKey(p, 8, &plain).ch), 8);
    QCOMPARE(plain, Text("a"));
    // One character is left, so the second of these backspaces meets an empty copy and must leave
    // it empty.
    filterKey(p, 8, &plain);
    filterKey(p, 8, &plain);
    QCOMPARE(plain, Text());
    // Ctrl+V is a character like any other here: it goes on as "*".
    QCOMPARE(int(filterKey(p, 22, &plain).ch), int('*'));
    QCOMPARE(plain, Text("\x16"));
    filterKey(p, 8, &plain);
    // A refused character stays out of the copy.
    const KeyResult r = filterKey(p, '1', &plain);
    QVERIFY(r.discard);
    QCOMPARE(plain, Text());
}

void TestMscRules::unmappedCharacterMessage()
{
    // The number in the message is the decimal code point: U+03A9 is 937 and U+1F600 is 128512.
    // The second one doesn't fit a single QChar, so it has to reach the text as a surrogate pair.
    QCOMPARE(unmappedRefusedMessage(U'Ω'), QString::fromUtf8("O caracter Ω (937) não é permitido"));
    QCOMPARE(unmappedRefusedMessage(U'😀'), QString::fromUtf8("O caracter 😀 (128512) não é permitido"));
}

// A maxLength of 0 stands for no limit, which turns padding off. The messages column also fixes
// the expected refocus, since exitSteps() derives it from whether the list is empty.
void TestMscRules::exitSteps_data()
{
    QTest::addColumn<Props>("props");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QList<QByteArray>>("messages");

    using L = QList<QByteArray>;
    const Props addr = addressField();
    // The three leading spaces go, each inner run shrinks to one, and the single space at the end
    // stays, because no rule trims the end.
    QTest::newRow("address: leading and double spaces")
        << addr << QByteArray("   1.2  .3   4 ") << 0 << QByteArray("1.2 .3 4 ") << L{};
    QTest::newRow("address: only spaces") << addr << QByteArray("     ") << 0 << QByteArray() << L{};
    QTest::newRow("address: untouched") << addr << QByteArray("10.0.0.1") << 0 << QByteArray("10.0.0.1") << L{};

    Props keepLeading;
    // With leading spaces allowed, the double-space rule still applies to them, so three shrink to
    // one instead of none.
    keepLeading.espacoInicial = true;
    QTest::newRow("espacoInicial keeps one leading")
        << keepLeading << QByteArray("   a  b") << 0 << QByteArray(" a b") << L{};
    Props keepDouble;
    keepDouble.espacoDuplo = true;
    QTest::newRow("espacoDuplo keeps runs") << keepDouble << QByteArray("  a  b") << 0 << QByteArray("a  b") << L{};

    Props code;
    // The code check reports and leaves the text as it is. First and last character are judged
    // separately, so a lone "-" gives two messages, while an empty text has neither end and gives
    // none.
    code.codigo = true;
    QTest::newRow("code -AB-") << code << QByteArray("-AB-") << 0 << QByteArray("-AB-")
                               << L{texts::codeBadFirst('-'), texts::codeBadLast('-')};
    QTest::newRow("code -") << code << QByteArray("-") << 0 << QByteArray("-")
                            << L{texts::codeBadFirst('-'), texts::codeBadLast('-')};
    QTest::newRow("code keeps spaces, bad ends") << code << QByteArray(" A  B ") << 0 << QByteArray(" A  B ")
                                                 << L{texts::codeBadFirst(' '), texts::codeBadLast(' ')};
    QTest::newRow("code accent at end") << code << t("AB1é") << 0 << t("AB1é") << L{texts::codeBadLast(b("é"))};
    QTest::newRow("code empty") << code << QByteArray() << 0 << QByteArray() << L{};
    QTest::newRow("code fine") << code << QByteArray("A-9") << 0 << QByteArray("A-9") << L{};

    Props doubles;
    // Two listed characters are doubled in the first row, yet one message comes out, for the
    // minus, which stands first both in the list and in the text. Alternating characters, as in
    // ".-.-", don't count as doubled.
    doubles.duplasNegadas = "-.";
    QTest::newRow("a--b..c: minus only") << doubles << QByteArray("a--b..c") << 0 << QByteArray("a--b..c")
                                         << L{texts::doubledRefused('-')};
    QTest::newRow("a-b..c: full stop") << doubles << QByteArray("a-b..c") << 0 << QByteArray("a-b..c")
                                       << L{texts::doubledRefused('.')};
    QTest::newRow("a.-.-b: none") << doubles << QByteArray("a.-.-b") << 0 << QByteArray("a.-.-b") << L{};
    // The space rules run before the doubled check, so by then "a  b" is "a b" and nothing is left
    // to report.
    Props spaceDoubles;
    spaceDoubles.duplasNegadas = " ";
    QTest::newRow("double space already collapsed")
        << spaceDoubles << QByteArray("a  b") << 0 << QByteArray("a b") << L{};

    // The fill is maxLength minus the length: 6 - 2 = 4 zeros for "42". A text already longer than
    // the limit is kept whole, not cut.
    Props zeros;
    zeros.comZeros = true;
    QTest::newRow("ComZeros 6") << zeros << QByteArray("42") << 6 << QByteArray("000042") << L{};
    QTest::newRow("ComZeros no limit") << zeros << QByteArray("42") << 0 << QByteArray("42") << L{};
    QTest::newRow("ComZeros too long") << zeros << QByteArray("1234567") << 6 << QByteArray("1234567") << L{};

    Props right;
    right.alignment = taRightJustify;
    QTest::newRow("right 5") << right << QByteArray("ab") << 5 << QByteArray("   ab") << L{};
    QTest::newRow("right no limit") << right << QByteArray("ab") << 0 << QByteArray("ab") << L{};
    // The zeros use up the full width of 3, leaving no room for spaces. Padding with spaces first
    // would give "  7" instead.
    Props rightZeros = right;
    rightZeros.comZeros = true;
    QTest::newRow("zeros first, then spaces") << rightZeros << QByteArray("7") << 3 << QByteArray("007") << L{};
    // Padding comes after the space rules, so its spaces stay.
    QTest::newRow("right after trimming") << right << QByteArray("  a") << 4 << QByteArray("   a") << L{};

    // "-AA" is 3 long, so a width of 5 adds two zeros. The first message still names the minus,
    // which shows that the ends are checked before padding puts a 0 in front.
    Props all;
    all.codigo = true;
    all.duplasNegadas = "A";
    all.comZeros = true;
    QTest::newRow("messages in step order") << all << QByteArray("-AA") << 5 << QByteArray("00-AA")
                                            << L{texts::codeBadFirst('-'), texts::doubledRefused('A')};
}

void TestMscRules::exitSteps()
{
    QFETCH(Props, props);
    QFETCH(QByteArray, text);
    QFETCH(int, maxLength);
    QFETCH(QByteArray, expected);
    QFETCH(QList<QByteArray>, messages);

    // The msc:: is needed: inside the class a bare exitSteps finds this test slot and hides the
    // function under test.
    const ExitResult r = msc::exitSteps(props, text, maxLength);
    QCOMPARE(r.text, expected);
    // The changed flag must agree with the text itself, so a rule that runs without altering
    // anything may not set it.
    QCOMPARE(r.changed, expected != text);
    QCOMPARE(r.messages, messages);
    QCOMPARE(r.refocus, !messages.isEmpty());
}

void TestMscRules::spaceRulesMatchRepeatedReplacement()
{
    // The fixed seed gives the same texts in each run, so a failing case can be repeated.
    QRandomGenerator rng(20261216);
    // Three of the five entries are spaces, which makes leading and double runs frequent in such
    // short texts. The braces add no terminator, so sizeof is exactly 5.
    const char alphabet[] = {' ', ' ', ' ', 'a', '-'};
    // The three low bits of flags switch one property each, which covers all 8 combinations.
    for (int flags = 0; flags < 8; ++flags) {
        Props p;
        p.codigo = flags & 1;
        p.espacoInicial = flags & 2;
        p.espacoDuplo = flags & 4;
        for (int i = 0; i < 300; ++i) {
            Text s;
            // bounded(12) yields 0 to 11, so empty texts occur as well.
            const int n = rng.bounded(12);
            for (int k = 0; k < n; ++k)
                s.append(alphabet[rng.bounded(int(sizeof alphabet))]);
            QCOMPARE(msc::exitSteps(p, s, 0).text, naiveSpaces(p, s));
        }
    }
}

void TestMscRules::hugeTexts()
{
    // Ten million characters go through in one pass (timed by the benchmark).
    const Props addr = addressField();
    Text spaces(10 * 1000 * 1000, ' ');
    QCOMPARE(msc::exitSteps(addr, spaces, 0).text, Text());
    // The one kept character now comes after ten million spaces, so the leading run has to be
    // skipped without moving the rest for each space.
    spaces.append('x');
    QCOMPARE(msc::exitSteps(addr, spaces, 0).text, Text("x"));
    Text middle = Text("a") + Text(5000000, ' ') + Text("b");
    QCOMPARE(msc::exitSteps(addr, middle, 0).text, Text("a b"));

    Props doubles;
    // Ten million minus signs hold a doubled pair at nearly every position, and still a single
    // message is expected.
    doubles.duplasNegadas = ".-";
    const ExitResult r = msc::exitSteps(doubles, Text(10 * 1000 * 1000, '-'), 0);
    QCOMPARE(r.messages, QList<QByteArray>{texts::doubledRefused('-')});
}

QTEST_APPLESS_MAIN(TestMscRules)
#include "tst_msc_rules.moc"
