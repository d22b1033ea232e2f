/*
 * Checks the numbered skins, which are Qt style sheets, both as text and as applied to live
 * widgets. For the text side, parseSheet cuts a sheet into rules, and the checks on fonts,
 * pictures, distinctness and contrast read those. For the other side, skins::loadFromStore applies
 * a sheet, and the outcome is read back from qApp, from a palette or from Qt's warnings. The
 * current skin and the application's style sheet are global, so cleanup() goes back to skin zero
 * between tests. The captured messages are global as well and have to be cleared before each use.
 */
#include <QtTest>

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <limits>
#include <memory>
#include <stdexcept>

#include "skins/contrast.h"
#include "skins/skinstore.h"

using namespace corvisel;

namespace {

// ---- A small reader for the skins' regular form: "selectors { prop: value; }",
// colours as #rrggbb.

struct Rule {
    // The selectors are kept as one string, so looking for "QLineEdit" finds a rule for exactly
    // that and not a group such as "QLineEdit, QLabel". Property names are stored in lower case,
    // and a property given twice keeps its last value.
    QString selectors;
    QMap<QString, QString> decls;
};

QList<Rule> parseSheet(QString sheet)
{
    sheet.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    QList<Rule> rules;
    static const QRegularExpression ruleRe(QStringLiteral("([^{}]+)\\{([^{}]*)\\}"));
    auto it = ruleRe.globalMatch(sheet);
    while (it.hasNext()) {
        const auto m = it.next();
        Rule rule;
        rule.selectors = m.captured(1).simplified();
        for (const QString &decl : m.captured(2).split(QLatin1Char(';'))) {
            // Cutting at the first colon leaves later ones in the value. The blank piece after the
            // last semicolon has no colon and is skipped. "Color: #102030;" is stored as color
            // with the value #102030.
            const int colon = decl.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            rule.decls.insert(decl.left(colon).trimmed().toLower(), decl.mid(colon + 1).trimmed());
        }
        rules.append(rule);
    }
    return rules;
}

QStringList hexColours(const QString &value)
{
    // Six digits and then a word boundary: #fff is too short, and in an eight-digit colour the
    // boundary is missing, so neither matches. A gradient gives one entry for each of its colours.
    static const QRegularExpression hexRe(QStringLiteral("#[0-9a-fA-F]{6}\\b"));
    QStringList out;
    auto it = hexRe.globalMatch(value);
    while (it.hasNext())
        out << it.next().captured(0);
    return out;
}

double contrast(const QColor &a, const QColor &b)
{
    return skins::contrastRatio({a.red(), a.green(), a.blue()}, {b.red(), b.green(), b.blue()});
}

// The first rule for plain QWidget decides, and an empty string means that it has no
// background-color or that there is no such rule.
QString windowBackground(const QList<Rule> &rules)
{
    for (const Rule &r : rules)
        if (r.selectors == QLatin1String("QWidget"))
            return r.decls.value(QStringLiteral("background-color"));
    return QString();
}

QString ruleBackground(const Rule &r)
{
    if (r.decls.contains(QStringLiteral("background-color")))
        return r.decls.value(QStringLiteral("background-color"));
    return r.decls.value(QStringLiteral("background"));
}

QtMessageHandler g_previousHandler = nullptr;
QStringList g_messages;

// Qt accepts a plain function as handler, not an object, so the messages are gathered in globals.
// Warnings are recorded and held back, because the check provokes one on purpose; other types
// still reach the earlier handler, so the test log keeps working.
void captureMessages(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    g_messages << msg;
    if (g_previousHandler && type != QtWarningMsg)
        g_previousHandler(type, context, msg);
}

} // namespace

class TestSkinStore : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void contrastOfKnownPairs_data();
    void contrastOfKnownPairs();
    void everySkinParsesOnEveryKindOfControl();
    void skinsAreDistinct();
    void textColoursAreReadable_data();
    void textColoursAreReadable();
    void nextSkinIndex_data();
    void nextSkinIndex();
    void countStepsComeBack();
    void loadFromStoreInRange();
    void loadFromStorePastTheEnd();
    void loadFromStoreNegative();
    void laterWindowsTakeTheSkin();

private:
    // Every kind of control the program shows, visible so they are polished.
    std::unique_ptr<QWidget> makeWidgetSet();
};

// Qt Test calls this after each test function and data row, also when a failed check has returned
// early, so no test starts with another's skin.
void TestSkinStore::cleanup() { skins::installSkinZero(); }

// The caller's pointer owns the whole set: the dialog, the message box and the menu are children
// of the window and are destroyed with it. They are opened with show() and popup(), which return
// at once, where exec() would block the test.
std::unique_ptr<QWidget> TestSkinStore::makeWidgetSet()
{
    auto window = std::make_unique<QWidget>();
    // Style sheets can address a widget by its object name, so the window and the dialog below
    // carry names for such rules to match.
    window->setObjectName(QStringLiteral("FormAliases"));
    auto *layout = new QVBoxLayout(window.get());
    auto *def = new QPushButton(QStringLiteral("&Gravar"));
    // Default, disabled and read-only are states a style sheet can style separately, so the set
    // holds controls in each of them.
    def->setDefault(true);
    layout->addWidget(def);
    auto *off = new QPushButton(QStringLiteral("Off"));
    off->setEnabled(false);
    layout->addWidget(off);
    layout->addWidget(new QLabel(QStringLiteral("label")));
    layout->addWidget(new QLineEdit(QStringLiteral("0.0.0.0")));
    auto *disabledEdit = new QLineEdit(QStringLiteral("version"));
    disabledEdit->setEnabled(false);
    layout->addWidget(disabledEdit);
    auto *readOnly = new QLineEdit(QStringLiteral("read only"));
    readOnly->setReadOnly(true);
    layout->addWidget(readOnly);
    // A hundred rows can't fit a table 156 pixels high, so its vertical scroll bar is part of the
    // set as well.
    auto *model = new QStandardItemModel(100, 1, window.get());
    auto *table = new QTableView;
    table->setModel(model);
    table->setFixedSize(220, 156);
    layout->addWidget(table);
    auto *tabs = new QTabWidget;
    tabs->addTab(new QWidget, QStringLiteral("page"));
    layout->addWidget(tabs);
    window->show();

    auto *about = new QDialog(window.get());
    about->setObjectName(QStringLiteral("FormSobre"));
    new QLabel(QStringLiteral("site"), about);
    about->show();
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Perigo"), QStringLiteral("text"),
                                QMessageBox::Yes | QMessageBox::No, window.get());
    box->show();
    auto *menu = new QMenu(window.get());
    menu->addAction(QStringLiteral("Copy"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Paste"))->setEnabled(false);
    menu->popup(QPoint(0, 0));
    QToolTip::showText(QPoint(0, 0), QStringLiteral("Português"), window.get());
    // Handles the pending show and polish events, so the controls are styled before the caller
    // changes the skin.
    QCoreApplication::processEvents();
    return window;
}

// The ratio every check below relies on, against the figures the
// accessibility guidelines' own tools publish (to two decimals).
void TestSkinStore::contrastOfKnownPairs_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("readable");
    const QColor white(Qt::white);
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21, and a colour on itself gives 1. The
    // swapped pair shows that the order of the two colours doesn't matter.
    QTest::newRow("black on white") << QColor(Qt::black) << white << 21.0 << true;
    QTest::newRow("white on black") << white << QColor(Qt::black) << 21.0 << true;
    QTest::newRow("white on white") << white << white << 1.0 << false;
    QTest::newRow("#767676 on white, the lightest grey that passes")
        << QColor(0x76, 0x76, 0x76) << white << 4.54 << true;
    // Together with the row above, this one pins the limit: it must lie above 4.48 and not above
    // 4.54.
    QTest::newRow("#777777 on white, one step lighter, fails") << QColor(0x77, 0x77, 0x77) << white << 4.48 << false;
    QTest::newRow("blue on white") << QColor(Qt::blue) << white << 8.59 << true;
    QTest::newRow("red on white") << QColor(Qt::red) << white << 4.00 << false;
    QTest::newRow("#008000 on white") << QColor(0x00, 0x80, 0x00) << white << 5.14 << true;
}

void TestSkinStore::contrastOfKnownPairs()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(double, ratio);
    QFETCH(bool, readable);
    const double got = contrast(text, background);
    // Figures rounded to two decimals can be off by 0.005, so the tolerance is set a little above
    // that.
    QVERIFY2(qAbs(got - ratio) < 0.006, qPrintable(QString::number(got, 'f', 3)));
    QCOMPARE(got >= skins::MinimumContrast, readable);
}

void TestSkinStore::everySkinParsesOnEveryKindOfControl()
{
    // The count is the number of sheets compiled in.
    QVERIFY(skins::count() > 0);
    // Sheets are numbered from 00, so the last is count() - 1 and the file numbered count() must
    // not exist. A sheet added without raising the count fails here.
    QVERIFY(!QFile::exists(QStringLiteral(":/skins/skin%1.qss").arg(skins::count(), 2, 10, QLatin1Char('0'))));
    auto window = makeWidgetSet();

    g_messages.clear();
    // From here until the old handler is put back, failures are collected instead of checked on
    // the spot: a failing QVERIFY returns at once and would leave the capturing handler installed.
    g_previousHandler = qInstallMessageHandler(captureMessages);
    // The check itself must notice a broken sheet.
    qApp->setStyleSheet(QStringLiteral("QPushButton { color: #000000; "));
    QCoreApplication::processEvents();
    // The loop below finds errors by this phrase in Qt's warnings. If the phrase or the capture
    // stopped working, the loop would find nothing and pass, so a sheet with its closing brace
    // left out has to be caught first.
    const bool brokenNoticed = g_messages.filter(QStringLiteral("Could not parse")).size() > 0;

    QStringList problems;
    for (int n = 0; n < skins::count(); ++n) {
        const QString sheet = skins::styleSheet(n);
        if (sheet.isEmpty())
            problems << QStringLiteral("skin %1 is empty").arg(n);
        for (const Rule &r : parseSheet(sheet))
            for (auto it = r.decls.cbegin(); it != r.decls.cend(); ++it) {
                if (it.key().startsWith(QLatin1String("font")))
                    problems << QStringLiteral("skin %1 sets %2").arg(n).arg(it.key());
                // Pictures a sheet names must be compiled in with it.
                static const QRegularExpression urlRe(QStringLiteral("url\\(([^)]*)\\)"));
                const auto url = urlRe.match(it.value());
                if (url.hasMatch() && !QFile::exists(url.captured(1)))
                    problems << QStringLiteral("skin %1: missing %2").arg(n).arg(url.captured(1));
            }
        // Cleared for each skin, so that a parse warning is blamed on the sheet that caused it.
        g_messages.clear();
        skins::loadFromStore(n);
        QCoreApplication::processEvents();
        for (const QString &m : std::as_const(g_messages))
            if (m.contains(QLatin1String("Could not parse")))
                problems << QStringLiteral("skin %1: %2").arg(n).arg(m);
    }
    qInstallMessageHandler(g_previousHandler);
    QToolTip::hideText();

    QVERIFY2(brokenNoticed, "a broken sheet went unnoticed");
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestSkinStore::skinsAreDistinct()
{
    // Each skin differs from every other in its window colour or its accent.
    QMap<QString, int> seen;
    for (int n = 0; n < skins::count(); ++n) {
        const auto rules = parseSheet(skins::styleSheet(n));
        QString accent;
        for (const Rule &r : rules)
            if (r.selectors == QLatin1String("QLineEdit"))
                accent = r.decls.value(QStringLiteral("selection-background-color"));
        // Lower case makes #FFFFFF and #ffffff count as the same colour. Two skins may share the
        // window colour or the accent, but not both.
        const QString key = windowBackground(rules).toLower() + QLatin1Char('/') + accent.toLower();
        // Checked before the comparison, so a sheet without one of the two rules fails for that
        // reason and not as a look-alike.
        QVERIFY2(!windowBackground(rules).isEmpty() && !accent.isEmpty(), qPrintable(key));
        QVERIFY2(!seen.contains(key),
                 qPrintable(QStringLiteral("skins %1 and %2 look alike").arg(seen.value(key)).arg(n)));
        seen.insert(key, n);
    }
}

// With one row for each skin, a failure names the skin and the others are still checked.
void TestSkinStore::textColoursAreReadable_data()
{
    QTest::addColumn<int>("skin");
    for (int n = 0; n < skins::count(); ++n)
        QTest::addRow("skin %02d", n) << n;
}

void TestSkinStore::textColoursAreReadable()
{
    QFETCH(int, skin);
    const auto rules = parseSheet(skins::styleSheet(skin));
    const QString window = windowBackground(rules);
    // The window colour stands in wherever a rule has no background of its own, so it must be a
    // usable colour before the pairs are measured.
    QVERIFY(QColor::isValidColorName(window));

    QStringList problems;
    int pairs = 0;
    auto check = [&](const Rule &r, const QString &fgProp, const QString &bgValue) {
        const QString fg = r.decls.value(fgProp);
        const QStringList fgs = hexColours(fg);
        // The text colour must be exactly one #rrggbb: a name such as black, or anything beside
        // the number, is listed as a problem and not silently left out.
        if (fgs.size() != 1 || fg != fgs.first()) {
            problems << QStringLiteral("%1: %2 is not one #rrggbb: %3").arg(r.selectors, fgProp, fg);
            return;
        }
        // No background, or a transparent one: the text sits on the window.
        QStringList bgs = hexColours(bgValue);
        if (bgs.isEmpty()) {
            if (!bgValue.isEmpty() && bgValue != QLatin1String("transparent")) {
                problems << QStringLiteral("%1: unreadable background %2").arg(r.selectors, bgValue);
                return;
            }
            bgs << window;
        }
        // A gradient brings several colours, and the text has to be readable on each of them.
        for (const QString &bg : std::as_const(bgs)) {
            ++pairs;
            const double ratio = contrast(QColor(fg), QColor(bg));
            if (ratio < skins::MinimumContrast)
                problems << QStringLiteral("%1: %2 on %3 is %4:1").arg(r.selectors, fg, bg).arg(ratio, 0, 'f', 2);
        }
    };
    // Each rule is measured alone. One that sets a text colour without a background is compared
    // with the window, even if another rule colours the same control. Selected text is a pair of
    // its own.
    for (const Rule &r : rules) {
        if (r.decls.contains(QStringLiteral("color")))
            check(r, QStringLiteral("color"), ruleBackground(r));
        if (r.decls.contains(QStringLiteral("selection-color")))
            check(r, QStringLiteral("selection-color"), r.decls.value(QStringLiteral("selection-background-color")));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY(pairs > 20); // the reader did find the sheet's rules
}

void TestSkinStore::nextSkinIndex_data()
{
    QTest::addColumn<qint32>("index");
    QTest::addColumn<qint32>("next");
    // The rows follow the count, so they hold when skins are added, but the first one needs at
    // least two skins.
    const qint32 last = skins::count() - 1;
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("next to last") << last - 1 << last;
    QTest::newRow("last wraps") << last << 0;
    QTest::newRow("count, past the end") << last + 1 << 0;
    QTest::newRow("-2") << -2 << -1;
    QTest::newRow("-1") << -1 << 0;
    // Adding 1 to the largest value would overflow, so the range has to be tested before the
    // addition. Negative values aren't wrapped, just raised by 1, down to the smallest one.
    QTest::newRow("INT32_MAX") << std::numeric_limits<qint32>::max() << 0;
    QTest::newRow("INT32_MIN") << std::numeric_limits<qint32>::min() << std::numeric_limits<qint32>::min() + 1;
}

void TestSkinStore::nextSkinIndex()
{
    QFETCH(qint32, index);
    QFETCH(qint32, next);
    QCOMPARE(skins::nextSkinIndex(index), next);
}

void TestSkinStore::countStepsComeBack()
{
    qint32 index = 0;
    QList<qint32> walk;
    for (int i = 0; i < skins::count(); ++i) {
        index = skins::nextSkinIndex(index);
        walk << index;
    }
    // With three skins the walk would be 1, 2, 0: as many steps as there are skins end where they
    // began, and the last skin comes just before the return to 0.
    QCOMPARE(index, 0);
    QCOMPARE(walk.first(), 1);
    QCOMPARE(walk.at(walk.size() - 2), skins::count() - 1);
}

void TestSkinStore::loadFromStoreInRange()
{
    for (int n = 0; n < skins::count(); ++n) {
        skins::loadFromStore(n);
        QCOMPARE(skins::current(), n);
        QCOMPARE(qApp->styleSheet(), skins::styleSheet(n));
    }
    // Going back to 0 after the last skin must set its sheet again, and not leave the previous one
    // in place.
    skins::loadFromStore(0);
    QCOMPARE(qApp->styleSheet(), skins::styleSheet(0));
    // Asking for a sheet outside the range gives an empty string at both ends; unlike
    // loadFromStore, it doesn't throw for a negative number.
    QVERIFY(skins::styleSheet(-1).isEmpty());
    QVERIFY(skins::styleSheet(skins::count()).isEmpty());
}

void TestSkinStore::loadFromStorePastTheEnd()
{
    // Skin 5 is loaded first so that there is something to keep: an index past the end is ignored
    // without an exception, and both the number and the sheet stay. This needs at least six skins.
    skins::loadFromStore(5);
    skins::loadFromStore(skins::count());
    skins::loadFromStore(std::numeric_limits<int>::max());
    QCOMPARE(skins::current(), 5);
    QCOMPARE(qApp->styleSheet(), skins::styleSheet(5));
}

void TestSkinStore::loadFromStoreNegative()
{
    skins::loadFromStore(3);
    for (int n : {-1, -2, std::numeric_limits<int>::min()}) {
        // Without the flag, a call that returned normally would skip the catch block and pass
        // unnoticed.
        bool thrown = false;
        try {
            skins::loadFromStore(n);
        } catch (const std::out_of_range &e) {
            thrown = true;
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("List index out of bounds (%1)").arg(n));
        }
        QVERIFY(thrown);
        // The index must be rejected before anything is changed, so the skin from before the call
        // is still the current one.
        QCOMPARE(skins::current(), 3);
        QCOMPARE(qApp->styleSheet(), skins::styleSheet(3));
    }
}

void TestSkinStore::laterWindowsTakeTheSkin()
{
    // A field created after the switch shows the skin's edit colours.
    skins::loadFromStore(8);
    QColor base;
    for (const Rule &r : parseSheet(skins::styleSheet(8)))
        if (r.selectors == QLatin1String("QLineEdit"))
            base = QColor(r.decls.value(QStringLiteral("background-color")));
    QVERIFY(base.isValid());
    QLineEdit later;
    // A widget takes its style when it is polished, normally on first being shown. This forces it
    // on a hidden field, so the palette read next already has the skin's colour.
    later.ensurePolished();
    QCOMPARE(later.palette().color(QPalette::Base), base);

    skins::loadFromStore(0);
    QLineEdit classic;
    classic.ensurePolished();
    QCOMPARE(classic.palette().color(QPalette::Base), QColor(QStringLiteral("#ffffff")));
}

// Widgets and qApp need a QApplication, which this main creates.
QTEST_MAIN(TestSkinStore)
#include "tst_skinstore.moc"
