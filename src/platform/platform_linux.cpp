// The platform on Linux (glibc).

#include "platform/platform.h"

#include <netdb.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

namespace corvisel {

namespace {

class UnixPlatform final : public Platform
{
public:
    void startSockets() override {}
    void stopSockets() override {}

    std::optional<Text> firstLocalAddress() override
    {
        char name[128];
        std::memset(name, 0, sizeof name);
        // The last byte is kept back and stays zero, so a name cut to fit still ends properly.
        if (gethostname(name, sizeof name - 1) != 0)
            return std::nullopt;

        // gethostbyname_r keeps the resolver's order (getaddrinfo would sort
        // the addresses by RFC 6724 and put a loopback one first).
        hostent entry;
        // Set to null when the lookup finds no entry, which can happen with a return value of 0,
        // so both are tested below.
        hostent *found = nullptr;
        int error = 0;
        // The strings and addresses that entry points to are stored in this buffer, so it has to
        // outlive every use of found.
        std::vector<char> buffer(1024);
        int rc;
        // ERANGE means the buffer was too small. It doubles from 1024 bytes up to 1 MiB; if that
        // size is still too small, the loop ends with rc at ERANGE and the answer is nothing.
        while ((rc = gethostbyname_r(name, &entry, buffer.data(), buffer.size(), &found, &error)) == ERANGE
               && buffer.size() < (1u << 20))
            buffer.resize(buffer.size() * 2);
        if (rc != 0 || !found || found->h_addrtype != AF_INET || found->h_length != 4 || !found->h_addr_list
            || !found->h_addr_list[0])
            return std::nullopt;

        in_addr first;
        // Copied because the list holds plain char pointers, with no promise of alignment; the
        // length of 4 tested above matches in_addr.
        std::memcpy(&first, found->h_addr_list[0], sizeof first);
        char dotted[INET_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET, &first, dotted, sizeof dotted))
            return std::nullopt;
        return Text(dotted);
    }

    void beepError() override { QApplication::beep(); }

    void openWebAddress(const QString &address) override
    {
        // The answer is not looked at: when no browser opens, nothing is said.
        QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
    }

    void requestHelp(int) override {}

    QString clipboardText(QClipboard::Mode mode) override { return qtClipboardText(mode); }

    QString userFolder() override
    {
        // Qt takes XDG_DATA_HOME as it is; the XDG base directory rules
        // ignore a relative one.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Tests the variable itself, since base no longer shows whether it came from there or from
        // Qt's own default.
        if (dataHome.isEmpty() || !QDir::isAbsolutePath(QFile::decodeName(dataHome)))
            base = QDir::homePath() + QStringLiteral("/.local/share");
        return QDir::cleanPath(base + QStringLiteral("/corvisel"));
    }

    bool enterFolder(const QString &folder, QString *reason) override
    {
        const QByteArray path = QFile::encodeName(folder);
        // The search starts at 1 to skip the root's slash. "/a/b/c" makes "/a", then "/a/b", and
        // in the last round, with slash at -1, the whole path.
        for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
            const QByteArray level = slash < 0 ? path : path.left(slash);
            // An existing level counts as success, even if it is a plain file; chdir then reports
            // that. Levels made before a failure stay.
            if (::mkdir(level.constData(), 0700) != 0 && errno != EEXIST)
                return failed(reason);
            if (slash < 0)
                break;
        }
        // The only step that changes the current directory, and the last one, so every failure
        // leaves it as it was.
        return ::chdir(path.constData()) == 0 || failed(reason);
    }

    int latinLetterKey(quint32 nativeScanCode, quint32) override
    {
        // The X11 and Wayland key codes of the three rows of letter keys.
        static constexpr char top[] = "qwertyuiop"; // 24 to 33
        static constexpr char home[] = "asdfghjkl"; // 38 to 46
        static constexpr char bottom[] = "zxcvbnm"; // 52 to 58
        // Stays 0 when the code falls in none of the three rows, which becomes the answer for a
        // key that is no letter.
        char letter = 0;
        if (nativeScanCode >= 24 && nativeScanCode <= 33)
            letter = top[nativeScanCode - 24];
        else if (nativeScanCode >= 38 && nativeScanCode <= 46)
            letter = home[nativeScanCode - 38];
        else if (nativeScanCode >= 52 && nativeScanCode <= 58)
            letter = bottom[nativeScanCode - 52];
        // Scan code 40 gives home[2], "d", and so Qt::Key_A + 3, which is Qt::Key_D.
        return letter ? Qt::Key_A + (letter - 'a') : 0;
    }

private:
    // Must be called straight after the failing call, before anything else can change errno. Its
    // result is always false, so callers can return it directly.
    static bool failed(QString *reason)
    {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
};

} // namespace

Platform &systemPlatform()
{
    static UnixPlatform platform;
    return platform;
}

} // namespace corvisel
