#include "aliasdata/fileerror.h"

#include <QDir>
#include <QFileInfo>

#include "aliasdata/diskio.h"

namespace corvisel {
namespace fileerror {

QString absolute(const QString &fileName) { return QFileInfo(fileName).absoluteFilePath(); }

QString message(const char *what, const QString &fileName, const QString &reason)
{
    return QStringLiteral("%1 \"%2\". %3")
        .arg(QLatin1String(what), QDir::toNativeSeparators(absolute(fileName)), reason);
}

void fail(const char *what, const QString &fileName, const QString &reason)
{
    throw FileError(message(what, fileName, reason).toUtf8().toStdString()); // UTF-8
}

void fail(const char *what, const QString &fileName, const char *reason)
{
    fail(what, fileName, QString::fromLatin1(reason));
}

void failErrno(const char *what, const QString &fileName, int error) { fail(what, fileName, diskio::reason(error)); }

} // namespace fileerror
} // namespace corvisel
