/*
 * Turns a failure into one message and throws it: both shorthand forms end in the QString fail(),
 * and a FileReason is worded in the language the latest Speaking set.
 */
#include "aliasdata/fileerror.h"

#include <QDir>
#include <QFileInfo>

#include "aliasdata/diskio.h"

namespace corvisel {
namespace fileerror {

namespace {

LanguageCode g_speaking = 3; // English

} // namespace

// Nested objects must end in reverse order, or the wrong language is put back.
Speaking::Speaking(LanguageCode code) : m_previous(g_speaking) { g_speaking = code; }

Speaking::~Speaking() { g_speaking = m_previous; }

QString reason(FileReason reason) { return toUi(texts::fileReason(g_speaking, reason)); }

QString absolute(const QString &fileName) { return QFileInfo(fileName).absoluteFilePath(); }

QString message(const char *what, const QString &fileName, const QString &reason)
{
    // One arg() call fills all three places at once, so a "%1" in a file name stays as it is.
    return QStringLiteral("%1 \"%2\". %3")
        .arg(QLatin1String(what), QDir::toNativeSeparators(absolute(fileName)), reason);
}

void fail(const char *what, const QString &fileName, const QString &reason)
{
    throw FileError(message(what, fileName, reason).toUtf8().toStdString()); // UTF-8
}

// Named `why` because a parameter called `reason` would hide the function called here.
void fail(const char *what, const QString &fileName, FileReason why) { fail(what, fileName, reason(why)); }

void failErrno(const char *what, const QString &fileName, int error) { fail(what, fileName, diskio::reason(error)); }

} // namespace fileerror
} // namespace corvisel
