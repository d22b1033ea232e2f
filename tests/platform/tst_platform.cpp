// The platform layer: installing a fake, and the system's own resolver and
// clipboard as the program meets them.
#include <QtTest>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>

#include "platform/fakeplatform.h"
#include "platform/platform.h"

#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace corvisel;

using OptionalText = std::optional<Text>;

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void fakesNestAndRestore();
    void systemAddressIsDottedIpv4();
    void systemAddressKeepsHostsFileOrder();
    void systemClipboardText_data();
    void systemClipboardText();
    void systemLatinLetterKey_data();
    void systemLatinLetterKey();
};

void TestPlatform::fakesNestAndRestore()
{
    // Taken before a fake exists, so the last check can compare identity: once both fakes are
    // destroyed, platform() must return this very object again.
    Platform *const system = &platform();
    {
        FakePlatform outer;
        QCOMPARE(&platform(), static_cast<Platform *>(&outer));
        {
            FakePlatform inner;
            inner.resolved = std::nullopt;
            QCOMPARE(platform().firstLocalAddress(), OptionalText());
            platform().requestHelp(3);
            QCOMPARE(inner.helpRequests, QList<int>{3});
        }
        QCOMPARE(&platform(), static_cast<Platform *>(&outer));
        QCOMPARE(platform().firstLocalAddress(), OptionalText("5.1.2.3"));
        QVERIFY(outer.helpRequests.isEmpty());
    }
    QCOMPARE(&platform(), system);
}

// Whatever this machine's name resolves to, the answer is nothing or one
// dotted IPv4 address; the sockets are started around the look-up, as the
// program does.
void TestPlatform::systemAddressIsDottedIpv4()
{
    platform().startSockets();
    const OptionalText address = platform().firstLocalAddress();
    platform().stopSockets();
    if (address) {
        static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
        QVERIFY2(dotted.match(QString::fromLatin1(*address)).hasMatch(), address->constData());
    }
}

// The first address is the one the hosts file lists first, not the one an
// RFC 6724 sort would put first (127.0.1.1 before 5.1.2.3). Runs the look-up
// in a child with its own mount and host-name namespaces, so that a hosts
// file of the test's own can be bound over /etc/hosts.
void TestPlatform::systemAddressKeepsHostsFileOrder()
{
#ifndef __linux__
    QSKIP("needs Linux namespaces to give the resolver a hosts file of its own");
#else
    if (geteuid() != 0)
        QSKIP("needs root to bind a hosts file over /etc/hosts in a private mount namespace");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray hosts = QFile::encodeName(dir.filePath(QStringLiteral("hosts")));
    {
        // The inner block destroys the QFile, which writes out its buffer and closes it, before
        // the child looks the name up in it.
        QFile file(QString::fromLocal8Bit(hosts));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The same name is listed twice, with the loopback address second, so a sorted answer can
        // be told from one in file order.
        file.write("127.0.0.1 localhost\n"
                   "5.1.2.3 corvisel-order-test\n"
                   "127.0.1.1 corvisel-order-test\n");
    }
    int pipeEnds[2];
    QCOMPARE(pipe(pipeEnds), 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        close(pipeEnds[0]);
        const char name[] = "corvisel-order-test";
        // The order matters, and || keeps it while stopping at the first failure. unshare gives
        // the child namespaces of its own; making "/" private keeps the following bind mount from
        // spreading back to the machine's real /etc/hosts; the host name then changes in the
        // child's namespace alone. sizeof name - 1 leaves out the terminator.
        if (unshare(CLONE_NEWNS | CLONE_NEWUTS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount(hosts.constData(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0
            || sethostname(name, sizeof name - 1) != 0)
            _exit(2);
        const OptionalText address = platform().firstLocalAddress();
        const QByteArray answer = address ? QByteArray(*address) : QByteArray("<none>");
        (void)!write(pipeEnds[1], answer.constData(), size_t(answer.size()));
        // The child has to end here: returning would run the rest of the test twice and let its
        // copy of QTemporaryDir delete the directory. _exit also skips the exit handlers and
        // buffered output copied by fork.
        _exit(0);
    }
    // read() reports the end of the data once all write ends are closed. With the parent's own end
    // still open, the loop below would wait forever.
    close(pipeEnds[1]);
    QByteArray answer;
    char buffer[64];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, int(n));
    close(pipeEnds[0]);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    // Status 2 is the child's sign that the set-up was refused, which says nothing about the
    // resolver, so the test is skipped instead of failed.
    if (WEXITSTATUS(status) == 2)
        QSKIP("no private mount and host-name namespace here (unshare, mount or sethostname refused)");
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(answer, QByteArray("5.1.2.3"));
#endif
}

void TestPlatform::systemClipboardText_data()
{
    QTest::addColumn<int>("content"); // 0 text, 1 picture, 2 nothing
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text, whole") << 0 << "5.1.2.3\r\nx\ty"
                                 << "5.1.2.3\r\nx\ty";
    QTest::newRow("accented") << 0 << QString::fromUtf8("é Ω") << QString::fromUtf8("é Ω");
    QTest::newRow("picture") << 1 << ""
                             << "";
    QTest::newRow("empty clipboard") << 2 << ""
                                     << "";
}

void TestPlatform::systemClipboardText()
{
    QFETCH(int, content);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QClipboard *clipboard = QGuiApplication::clipboard();
    // Without this, the row that sets nothing would still find the text or picture of an earlier
    // row.
    clipboard->clear();
    if (content == 0) {
        clipboard->setText(text);
    } else if (content == 1) {
        auto *data = new QMimeData;
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        data->setImageData(picture);
        // The clipboard takes ownership of data, so it isn't deleted here.
        clipboard->setMimeData(data);
    }
    // Retries while events are processed, since a clipboard change may take a moment to arrive.
    QTRY_COMPARE(platform().clipboardText(QClipboard::Clipboard), expected);
    // Where there is no selection, the answer must be empty and not fall back to the ordinary
    // clipboard text just set.
    if (!clipboard->supportsSelection())
        QCOMPARE(platform().clipboardText(QClipboard::Selection), QString());
}

// The letter on a key's place, from the codes each system gives: X11 and
// Wayland key codes on Linux, Latin virtual keys on Windows.
void TestPlatform::systemLatinLetterKey_data()
{
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<quint32>("virtualKey");
    QTest::addColumn<int>("expected");
#ifdef _WIN32
    QTest::newRow("A") << 0x1eu << quint32('A') << int(Qt::Key_A);
    QTest::newRow("V") << 0x2fu << quint32('V') << int(Qt::Key_V);
    QTest::newRow("Z") << 0x2cu << quint32('Z') << int(Qt::Key_Z);
    QTest::newRow("digit 1") << 0x02u << quint32('1') << 0;
    QTest::newRow("F1") << 0x3bu << 0x70u << 0;
#else
    // Key codes with the virtual keys of a Russian layout.
    QTest::newRow("Q, first of the top row") << 24u << 0x6cau << int(Qt::Key_Q);
    // The virtual keys in these rows are Cyrillic, so the letter has to come from the key code.
    // The letters fill three ranges, 24 to 33, 38 to 46 and 52 to 58, or 10 + 9 + 7 = 26 keys. The
    // rows check both ends of each range and the codes 34, 47 and 59 just past them, which give 0.
    QTest::newRow("P, last of the top row") << 33u << 0x6dau << int(Qt::Key_P);
    QTest::newRow("A, first of the home row") << 38u << 0x6c6u << int(Qt::Key_A);
    QTest::newRow("L, last of the home row") << 46u << 0x6c4u << int(Qt::Key_L);
    QTest::newRow("Z, first of the bottom row") << 52u << 0x6d1u << int(Qt::Key_Z);
    QTest::newRow("V") << 55u << 0x6cdu << int(Qt::Key_V);
    QTest::newRow("M, last of the bottom row") << 58u << 0x6d8u << int(Qt::Key_M);
    QTest::newRow("bracket after P") << 34u << 0x6c8u << 0;
    QTest::newRow("Return") << 36u << 0xff0du << 0;
    QTest::newRow("semicolon after L") << 47u << 0x6d6u << 0;
    QTest::newRow("comma after M") << 59u << 0x6c2u << 0;
    QTest::newRow("no code") << 0u << 0u << 0;
#endif
}

void TestPlatform::systemLatinLetterKey()
{
    QFETCH(quint32, scanCode);
    QFETCH(quint32, virtualKey);
    QFETCH(int, expected);
    QCOMPARE(platform().latinLetterKey(scanCode, virtualKey), expected);
}

// The clipboard needs a running GUI application, which this main creates.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
