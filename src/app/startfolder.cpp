#include "app/startfolder.h"

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvisel {

namespace {

QString failure(const QString &folder, int error)
{
    return QStringLiteral("Corvisel cannot use the folder \"%1\" for its files: %2.")
        .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

#ifdef _WIN32

// On Windows the per-user folder is the usual one for a program's data,
// %LOCALAPPDATA%\corvisel, which the user's profile already keeps private.
QString userFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/corvisel"));
}

bool enterStartFolder(const QStringList &arguments, QString *error)
{
    if (!arguments.mid(1).contains(QLatin1String(userFolderOption)))
        return true;
    const QString folder = userFolder();
    if (!QDir().mkpath(folder) || !QDir::setCurrent(folder)) {
        *error = failure(folder, errno ? errno : EACCES);
        return false;
    }
    return true;
}

#else

QString userFolder()
{
    // Qt takes XDG_DATA_HOME as it is; the XDG base directory rules ignore
    // a relative one.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(QFile::decodeName(dataHome)))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/corvisel"));
}

bool enterStartFolder(const QStringList &arguments, QString *error)
{
    if (!arguments.mid(1).contains(QLatin1String(userFolderOption)))
        return true;
    const QString folder = userFolder();
    const QByteArray path = QFile::encodeName(folder);
    // Every missing level is made owner-only, as the XDG base directory
    // rules ask; an existing one is left as the user set it.
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray level = slash < 0 ? path : path.left(slash);
        if (::mkdir(level.constData(), 0700) != 0 && errno != EEXIST) {
            *error = failure(folder, errno);
            return false;
        }
        if (slash < 0)
            break;
    }
    if (::chdir(path.constData()) != 0) {
        *error = failure(folder, errno);
        return false;
    }
    return true;
}

#endif

} // namespace corvisel
