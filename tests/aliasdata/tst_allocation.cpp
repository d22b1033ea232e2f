/*
 * Checks how a guest gets a free row and the lowest free host number in the local address's
 * subnet, and which outcome and message follow when it does not. Short text rows are turned into a
 * table, one call to addGuest runs on it, and the table is turned back into text rows to be
 * compared. The data functions supply the cases, and QtTest runs the function of the matching name
 * once for each. Further tests cover the limit of 99 rows, lines kept past the rows, and message
 * texts by language code.
 */
#include <QtTest>

#include "aliasdata/allocation.h"

using namespace corvisel;

// QtTest carries each column value in a QVariant, so the enum needs a metatype before addColumn
// and QFETCH can use it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(AddOutcome)

namespace {

// "guest|destination" rows 1.., a table described row by row from row 1;
// an entry "-" leaves its row empty.
using Rows = QList<QByteArray>;

AliasTable makeTable(const Rows &rows)
{
    AliasTable table;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i] == "-")
            continue;
        const qsizetype bar = rows[i].indexOf('|');
        table.setGuest(i + 1, rows[i].left(bar));
        table.setDestination(i + 1, rows[i].mid(bar + 1));
    }
    return table;
}

// The reverse of makeTable, in two passes: the first finds the last row with anything in it, the
// second writes the rows up to there. Gaps inside come out as "-", but empty rows at the end are
// dropped, so Rows{"-"} comes back as an empty list.
Rows dump(const AliasTable &table)
{
    Rows out;
    int last = 0;
    for (int row = 1; row <= AliasTable::LastRow; ++row)
        if (!table.guest(row).isEmpty() || !table.destination(row).isEmpty())
            last = row;
    for (int row = 1; row <= last; ++row) {
        if (table.guest(row).isEmpty() && table.destination(row).isEmpty())
            out << "-";
        else
            out << table.guest(row) + '|' + table.destination(row);
    }
    return out;
}

// Every row holds a destination: 5.12.34.1 to 5.12.34.99.
Rows fullTable()
{
    // The guests are g1 to g99, so a guest such as "x" is refused for want of a row and not
    // because it is listed.
    Rows rows;
    for (int n = 1; n <= 99; ++n)
        rows << "g" + QByteArray::number(n) + "|5.12.34." + QByteArray::number(n);
    return rows;
}

} // namespace

class TestAllocation : public QObject
{
    Q_OBJECT

private slots:
    void addGuest_data();
    void addGuest();
    void exhaustedSearch();
    void linesPastTheRowsCount_data();
    void linesPastTheRowsCount();
    void messages_data();
    void messages();
    void messageForEveryOutcome();
};

void TestAllocation::addGuest_data()
{
    // The values streamed into each row below must follow the order and types of these columns,
    // and QFETCH looks them up by the same names.
    QTest::addColumn<Rows>("before");
    QTest::addColumn<QByteArray>("guestField");
    QTest::addColumn<QByteArray>("localField");
    QTest::addColumn<AddOutcome>("outcome");
    QTest::addColumn<QByteArray>("destination");
    QTest::addColumn<int>("row");

    const QByteArray local("5.12.34.56");
    const Rows example{"5.9.9.9|5.12.34.1", "5.8.8.8|5.12.34.3"};

    // Hosts 1 and 3 are taken, so the gap at 2 is given, while rows 1 and 2 are in use, so the
    // guest lands on row 3. Row and host number are looked for independently.
    QTest::newRow("worked example") << example << QByteArray("5.7.7.7") << local << AddOutcome::Added
                                    << QByteArray("5.12.34.2") << 3;
    QTest::newRow("worked example, next guest") << (example + Rows{"5.7.7.7|5.12.34.2"}) << QByteArray("5.6.6.6")
                                                << local << AddOutcome::Added << QByteArray("5.12.34.4") << 4;
    QTest::newRow("local address passed over") << Rows{} << QByteArray("5.7.7.7") << QByteArray("5.12.34.1")
                                               << AddOutcome::Added << QByteArray("5.12.34.2") << 1;
    QTest::newRow("local compared as text") << Rows{} << QByteArray("5.7.7.7") << QByteArray("5.12.34.01")
                                            << AddOutcome::Added << QByteArray("5.12.34.1") << 1;
    // Only the part up to the last dot is needed, so an empty host number still gives a prefix.
    QTest::newRow("local ending in a dot") << Rows{} << QByteArray("5.7.7.7") << QByteArray("5.12.34.")
                                           << AddOutcome::Added << QByteArray("5.12.34.1") << 1;
    // Host 1 is taken by the row and host 2 by the local address once its blanks are gone, which
    // leaves 3.
    QTest::newRow("local trimmed") << Rows{"a|5.12.34.1"} << QByteArray("5.7.7.7") << QByteArray(" 5.12.34.2\t")
                                   << AddOutcome::Added << QByteArray("5.12.34.3") << 2;
    QTest::newRow("guest trimmed") << Rows{} << QByteArray("  5.7.7.7 \r") << local << AddOutcome::Added
                                   << QByteArray("5.12.34.1") << 1;
    QTest::newRow("no leading zeros") << Rows{"a|5.12.34.1", "b|5.12.34.2", "c|5.12.34.3",
                                              "d|5.12.34.4", "e|5.12.34.5", "f|5.12.34.6"}
                                      << QByteArray("x") << local << AddOutcome::Added << QByteArray("5.12.34.7") << 7;
    QTest::newRow("first free row, whatever the order") << Rows{"a|5.12.34.9", "-", "c|5.12.34.1"} << QByteArray("x")
                                                        << local << AddOutcome::Added << QByteArray("5.12.34.2") << 2;
    // A row is free when its destination is empty, even if a guest stands in it, and that guest is
    // overwritten.
    QTest::newRow("typed guest without destination is replaced")
        << Rows{"a|5.12.34.1", "typed|"} << QByteArray("x") << local << AddOutcome::Added << QByteArray("5.12.34.2")
        << 2;
    // The other half of that rule: a destination alone keeps both its row and its host number in
    // use.
    QTest::newRow("cleared guest keeps blocking its destination")
        << Rows{"|5.12.34.1"} << QByteArray("x") << local << AddOutcome::Added << QByteArray("5.12.34.2") << 2;
    // Another subnet, a trailing blank and a leading zero each make the text differ from every
    // candidate, so host 1 is free. The three rows are still occupied, hence row 4.
    QTest::newRow("destinations outside the subnet block nothing")
        << Rows{"a|5.12.35.1", "b|5.12.34.1 ", "c|05.12.34.2"} << QByteArray("x") << local << AddOutcome::Added
        << QByteArray("5.12.34.1") << 4;
    QTest::newRow("guest equal to the local address")
        << Rows{} << local << local << AddOutcome::Added << QByteArray("5.12.34.1") << 1;
    QTest::newRow("guest equal to a destination")
        << Rows{"a|5.12.34.1"} << QByteArray("5.12.34.1") << local << AddOutcome::Added << QByteArray("5.12.34.2") << 2;
    QTest::newRow("row 99 is the last free row") << (fullTable().mid(0, 98) + Rows{"-"}) << QByteArray("x") << local
                                                 << AddOutcome::Added << QByteArray("5.12.34.99") << 99;

    // From here on nothing is added: row must be -1, and the empty destination only fills its
    // column, as addGuest() compares it for Added alone.
    QTest::newRow("empty guest") << Rows{} << QByteArray() << local << AddOutcome::Ignored << QByteArray() << -1;
    QTest::newRow("blank guest") << Rows{} << QByteArray(" \t ") << local << AddOutcome::Ignored << QByteArray() << -1;
    QTest::newRow("unset guest") << Rows{} << QByteArray(" 0.0.0.0 ") << local << AddOutcome::Ignored << QByteArray()
                                 << -1;
    QTest::newRow("unset local") << Rows{} << QByteArray("5.7.7.7") << QByteArray(" 0.0.0.0")
                                 << AddOutcome::LocalAddressUnset << QByteArray() << -1;
    // This guest is also listed, so the case fixes the order of the checks: the unset local
    // address is reported first.
    QTest::newRow("unset local before duplicate") << Rows{"5.7.7.7|"} << QByteArray("5.7.7.7") << QByteArray("0.0.0.0")
                                                  << AddOutcome::LocalAddressUnset << QByteArray() << -1;
    QTest::newRow("already listed") << example << QByteArray(" 5.8.8.8 ") << local << AddOutcome::AlreadyListed
                                    << QByteArray() << -1;
    QTest::newRow("typed guest counts as listed")
        << Rows{"-", "5.7.7.7|"} << QByteArray("5.7.7.7") << local << AddOutcome::AlreadyListed << QByteArray() << -1;
    // Only the typed field is trimmed, so the cell with its leading blank does not match it.
    // Having no destination, row 1 is then free and gets overwritten.
    QTest::newRow("cells compared untrimmed")
        << Rows{" 5.7.7.7|"} << QByteArray("5.7.7.7") << local << AddOutcome::Added << QByteArray("5.12.34.1") << 1;
    QTest::newRow("local without a dot") << Rows{} << QByteArray("5.7.7.7") << QByteArray("51234")
                                         << AddOutcome::NoSubnetPrefix << QByteArray() << -1;
    QTest::newRow("local empty") << Rows{} << QByteArray("5.7.7.7") << QByteArray("  ") << AddOutcome::NoSubnetPrefix
                                 << QByteArray() << -1;
    // The local address "x" has no dot either, yet the duplicate is reported, so the list is
    // searched before the prefix is taken.
    QTest::newRow("duplicate before missing prefix") << Rows{"5.7.7.7|"} << QByteArray("5.7.7.7") << QByteArray("x")
                                                     << AddOutcome::AlreadyListed << QByteArray() << -1;
    QTest::newRow("full table") << fullTable() << QByteArray("x") << local << AddOutcome::NoFreeRow << QByteArray()
                                << -1;
}

void TestAllocation::addGuest()
{
    QFETCH(Rows, before);
    QFETCH(QByteArray, guestField);
    QFETCH(QByteArray, localField);
    QFETCH(AddOutcome, outcome);
    QFETCH(QByteArray, destination);
    QFETCH(int, row);

    AliasTable table = makeTable(before);
    int changes = 0;
    // Set only after makeTable has filled the rows, so that the counter sees the writes of
    // addGuest alone.
    table.setObserver([&changes](int, int) { ++changes; });
    // The qualifier is needed because the plain name would find this class's own addGuest() slot,
    // which hides the function under test.
    const AddResult result = corvisel::addGuest(table, guestField, localField);

    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.guest, trimmed(guestField));
    QCOMPARE(result.row, row);
    if (outcome == AddOutcome::Added) {
        QCOMPARE(result.destination, destination);
        // The whole table is compared, so a write to any other row fails too. The list is padded
        // until the row exists: two entries and row 3 add one "-", which is then replaced.
        Rows expected = before;
        while (expected.size() < row)
            expected << "-";
        expected[row - 1] = trimmed(guestField) + '|' + destination;
        QCOMPARE(dump(table), expected);
    } else {
        // Catches a write that was put back afterwards, which comparing the contents would miss.
        QCOMPARE(changes, 0);
        // The rows go through makeTable and dump as well, because dump drops empty rows at the end
        // that the list may spell out.
        QCOMPARE(dump(table), dump(makeTable(before)));
    }
}

// The local address and 99 destinations block at most 100 host numbers, so
// the search always finds one by 101 and the exhaustion message cannot come
// from the rows alone (only lines kept past them can take the rest; its
// text is checked in messages()). The search does go
// past 99, and a full table refuses the guest without writing.
void TestAllocation::exhaustedSearch()
{
    // Destinations .2 to .99 fill rows 1 to 98 and the local address holds .1, so the first free
    // host number is 100 and the only free row 99.
    AliasTable table;
    for (int n = 2; n <= 99; ++n)
        table.setDestination(n - 1, "5.12.34." + QByteArray::number(n));
    const AddResult found = corvisel::addGuest(table, "x", "5.12.34.1");
    QCOMPARE(found.outcome, AddOutcome::Added);
    QCOMPARE(found.destination, Text("5.12.34.100"));
    QCOMPARE(found.row, 99);

    // One destination more fills row 99 as well. Host 101 would still be free, so the refusal
    // comes from the rows.
    AliasTable full;
    for (int n = 2; n <= 100; ++n)
        full.setDestination(n - 1, "5.12.34." + QByteArray::number(n));
    QCOMPARE(corvisel::addGuest(full, "x", "5.12.34.1").outcome, AddOutcome::NoFreeRow);
    QCOMPARE(full.guest(99), Text());
}

// The lines of aliases.txt past the 99th are kept and written back, so
// their destinations are taken and their guests listed: no two guests ever
// share a destination, nor is a guest listed twice.
void TestAllocation::linesPastTheRowsCount_data()
{
    QTest::addColumn<QByteArray>("kept"); // the lines past the rows, as read
    QTest::addColumn<QByteArray>("guestField");
    QTest::addColumn<AddOutcome>("outcome");
    QTest::addColumn<QByteArray>("destination");
    QTest::newRow("a destination on line 100")
        << QByteArray("5.9.9.9 5.12.34.1\r\n") << QByteArray("5.7.7.7") << AddOutcome::Added << QByteArray("5.12.34.2");
    // Hosts 2, 1 and 3 are taken in that order, leaving 4. This needs runs of blanks to count as
    // one separator, a blank at the line end to be dropped and a last line without an end to be
    // read.
    QTest::newRow("spaces, tabs, no last line end")
        << QByteArray("x 5.12.34.2\r\ny   \t5.12.34.1 \r\nz\t 5.12.34.3") << QByteArray("5.7.7.7") << AddOutcome::Added
        << QByteArray("5.12.34.4");
    QTest::newRow("a line without a space is a destination")
        << QByteArray("5.12.34.1\r\n") << QByteArray("5.7.7.7") << AddOutcome::Added << QByteArray("5.12.34.2");
    QTest::newRow("blank lines take nothing")
        << QByteArray("\r\n \r\n\r\n") << QByteArray("5.7.7.7") << AddOutcome::Added << QByteArray("5.12.34.1");
    QTest::newRow("a long line takes nothing") << QByteArray(100000, 'n') + " 5.12.34.1x\r\n"
                                               << QByteArray("5.7.7.7") << AddOutcome::Added << QByteArray("5.12.34.1");
    QTest::newRow("the guest on a kept line") << QByteArray("a 5.12.34.9\r\n5.7.7.7 5.12.34.1\r\n")
                                              << QByteArray(" 5.7.7.7") << AddOutcome::AlreadyListed << QByteArray();
    QTest::newRow("a kept line's guest takes no destination")
        << QByteArray("5.12.34.1 5.7.7.7\r\n") << QByteArray("5.7.7.7") << AddOutcome::Added << QByteArray("5.12.34.1");
}

void TestAllocation::linesPastTheRowsCount()
{
    QFETCH(QByteArray, kept);
    QFETCH(QByteArray, guestField);
    QFETCH(AddOutcome, outcome);
    QFETCH(QByteArray, destination);
    // A free first row, the rest of the rows full up to .99 but for .1 to
    // .4, which only the kept lines may take.
    Rows rows{"-"};
    // Host n lands on row n - 3, from .5 on row 2 to .99 on row 96. With .100 as the local address
    // below, any host number under 5 that is refused must come from the kept lines.
    for (int n = 5; n <= 99; ++n)
        rows << "g" + QByteArray::number(n) + "|5.12.34." + QByteArray::number(n);
    AliasTable table = makeTable(rows);
    table.setHiddenLines(kept);
    const AddResult result = corvisel::addGuest(table, guestField, "5.12.34.100");
    QCOMPARE(result.outcome, outcome);
    if (outcome == AddOutcome::Added) {
        QCOMPARE(result.destination, destination);
        QCOMPARE(result.row, 1);
        QCOMPARE(table.destination(1), destination);
    } else {
        QCOMPARE(table.guest(1), Text());
    }
    // Whatever the outcome, the kept lines must stay the same byte for byte.
    QCOMPARE(table.hiddenLines(), kept);
}

void TestAllocation::messages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("unset");
    QTest::addColumn<QString>("added");

    // Shared by code 3 and by 7 and -1, which checks that codes without a text of their own get
    // the English one.
    const QString en = QStringLiteral("The IP of Hamachi at the machine is need informed before");
    QTest::newRow("1") << 1 << QStringLiteral("O IP do Hamachi da sua máquina deve ser informado antes")
                       << QStringLiteral("IP 5.7.7.7 incluído");
    QTest::newRow("2") << 2 << QStringLiteral("El IP del Hamachi de su máquina deve ser informado antes")
                       << QStringLiteral("IP 5.7.7.7 incluído");
    QTest::newRow("3") << 3 << en << QStringLiteral("IP 5.7.7.7 added");
    QTest::newRow("7") << 7 << en << QStringLiteral("IP 5.7.7.7 added");
    QTest::newRow("-1") << -1 << en << QStringLiteral("IP 5.7.7.7 added");
}

void TestAllocation::messages()
{
    QFETCH(int, code);
    QFETCH(QString, unset);
    QFETCH(QString, added);

    AliasTable table;
    // This guest stays in the table, and the duplicate tried further down depends on it.
    const AddResult addedResult = corvisel::addGuest(table, " 5.7.7.7 ", "5.12.34.56");
    QCOMPARE(toUi(addGuestMessage(addedResult, code)), added);

    const AddResult unsetResult = corvisel::addGuest(table, "5.6.6.6", "0.0.0.0");
    QCOMPARE(toUi(addGuestMessage(unsetResult, code)), unset);

    // The same under every language.
    const AddResult listed = corvisel::addGuest(table, "5.7.7.7", "5.12.34.56");
    QCOMPARE(toUi(addGuestMessage(listed, code)), QStringLiteral("IP Convidado 5.7.7.7 já consta na lista"));
    AddResult exhausted;
    exhausted.outcome = AddOutcome::NoFreeDestination;
    QCOMPARE(toUi(addGuestMessage(exhausted, code)), QStringLiteral("IP não Registrado, verifique colisões"));

    const AddResult noPrefix = corvisel::addGuest(table, "5.6.6.6", "5");
    // Compared with the text function itself, so this checks that the right message is chosen for
    // the code, not how it is worded.
    QCOMPARE(addGuestMessage(noPrefix, code), texts::localAddressWithoutPrefix(code));
    AliasTable full = makeTable(fullTable());
    const AddResult noRow = corvisel::addGuest(full, "5.6.6.6", "5.12.34.56");
    QCOMPARE(addGuestMessage(noRow, code), texts::noFreeRow(code));
}

void TestAllocation::messageForEveryOutcome()
{
    // Relies on a fresh AddResult starting out as Ignored.
    AddResult result;
    QVERIFY(addGuestMessage(result, 3).isEmpty()); // Ignored: silent
    // The list is written out by hand, so a new outcome is checked only once it is added here. The
    // guest is empty throughout, so each message must have text of its own.
    for (AddOutcome outcome : {AddOutcome::LocalAddressUnset, AddOutcome::AlreadyListed, AddOutcome::NoSubnetPrefix,
                               AddOutcome::NoFreeDestination, AddOutcome::NoFreeRow, AddOutcome::Added}) {
        result.outcome = outcome;
        QVERIFY(!addGuestMessage(result, 1).isEmpty());
    }
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAllocation)
#include "tst_allocation.moc"
