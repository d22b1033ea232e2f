/*
 * Tests texts that are assembled when shown and the choice of language by number. The first table
 * holds finished results beside the expected bytes, so the functions under test already run while
 * pieces_data() fills it. The second holds codes, and columnByCode() makes the calls itself,
 * looking at both a single message and the set of texts for that code.
 */
#include <QtTest>

#include "texts/texts.h"

using namespace corvisel;

// The texts with pieces put in at the moment of showing, and the choice of
// column by language code.
class TestTexts : public QObject
{
    Q_OBJECT

private slots:
    void pieces_data();
    void pieces();
    void columnByCode_data();
    void columnByCode();
};

void TestTexts::pieces_data()
{
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("guest added, Spanish reads as Portuguese") << texts::guestAdded(2, "5.1.2.3")
                                                              << QByteArray("IP 5.1.2.3 inclu\xED"
                                                                            "do");
    QTest::newRow("guest added, code 0 reads English")
        << texts::guestAdded(0, "5.1.2.3") << QByteArray("IP 5.1.2.3 added");
    // A piece that looks like a place mark goes in as it is.
    QTest::newRow("guest holding %1 and %2")
        << texts::guestAlreadyListed("%2%1%") << QByteArray("IP Convidado %2%1% j\xE1 consta na lista");
    // An empty piece is still put in, which leaves the spaces on both sides of it next to each
    // other.
    QTest::newRow("empty guest") << texts::guestAdded(3, QByteArray()) << QByteArray("IP  added");
    // The character appears as a byte and as its decimal number, which must be unsigned: 0xE9 is
    // 233, not -23.
    QTest::newRow("character and its number")
        << texts::characterRefused(0xE9) << QByteArray("O caracter \xE9 (233) n\xE3o \xE9 permitido");
    // The expected text is joined from three parts because a zero byte inside one literal would
    // end the array there.
    QTest::newRow("character 0") << texts::characterRefused(
        0) << QByteArray("O caracter ") + QByteArray(1, '\0') + QByteArray(" (0) n\xE3o \xE9 permitido");
    QTest::newRow("negative skin") << texts::skinCaption(-2) << QByteArray("S&kin -2");
    QTest::newRow("doubled") << texts::doubledRefused('.')
                             << QByteArray("N\xE3o \xE9 permitido agrupar o car\xE1"
                                           "cter ( . )");
}

void TestTexts::pieces()
{
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, expected);
    QCOMPARE(shown, expected);
}

void TestTexts::columnByCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("notDetected");
    QTest::addColumn<QByteArray>("discard"); // from the code's set, if it has one

    // Codes 3, 4 and -1 share this message: a code without a column of its own falls back to
    // English.
    const QByteArray en("Adress IP the Hamachi not detected. Active the Hamachi !!");
    QTest::newRow("1") << 1 << QByteArray("Endere\xE7o IP do Hamachi n\xE3o detectado. Ative o Hamachi !!")
                       << QByteArray("Dados n\xE3o salvos. Descartar ?");
    QTest::newRow("2") << 2 << QByteArray("Endere\xE7o IP del Hamachi no listado. Active el Hamachi !!")
                       << QByteArray("Datos sin Grabar. Descartar ?");
    QTest::newRow("3") << 3 << en << QByteArray("Data not saved. Discart ?");
    // An empty last column means that languageSet() must return null, although
    // addressNotDetected() still gives a text for the same code.
    QTest::newRow("4") << 4 << en << QByteArray();
    QTest::newRow("-1") << -1 << en << QByteArray();
}

void TestTexts::columnByCode()
{
    QFETCH(int, code);
    QFETCH(QByteArray, notDetected);
    QFETCH(QByteArray, discard);
    QCOMPARE(texts::addressNotDetected(code), notDetected);
    const texts::LanguageSet *set = texts::languageSet(code);
    // Checked in both directions: codes 1 to 3 must have a set, 4 and -1 must not. A mismatch
    // leaves the slot here.
    QCOMPARE(set != nullptr, !discard.isEmpty());
    // For 4 and -1 the pointer is null, so there is no question to read.
    if (set)
        QCOMPARE(set->discardQuestion, discard);
}

QTEST_APPLESS_MAIN(TestTexts)
#include "tst_texts.moc"
