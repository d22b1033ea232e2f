#include "aliasdata/fileerror.h"

#include <QDir>
#include <QFileInfo>

#include "aliasdata/diskio.h"

namespace corvisel::fileerror {

QString absolute(const QString &fileName) { return QFileInfo(fileName).absoluteFilePath(); }

void fail(const char *what, const QString &fileName, const QString &reason)
{
    const QString message =
        QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), QDir::toNativeSeparators(absolute(fileName)), reason);
    throw FileError(message.toUtf8().toStdString()); // UTF-8
}

void fail(const char *what, const QString &fileName, const char *reason)
{
    fail(what, fileName, QString::fromLatin1(reason));
}

void failErrno(const char *what, const QString &fileName, int error) { fail(what, fileName, diskio::reason(error)); }

} // namespace corvisel::fileerror
