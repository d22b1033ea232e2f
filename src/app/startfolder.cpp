/*
 * Moves the program into the per-user folder when asked, turning the platform's reason for a
 * failure into a message.
 */
#include "app/startfolder.h"

#include <QDir>

#include "platform/platform.h"

namespace corvisel {

QString userFolder() { return platform().userFolder(); }

bool enterStartFolder(const QStringList &arguments, QString *error)
{
    // The program's own name, at index 0, cannot count as the option.
    if (!arguments.mid(1).contains(QLatin1String(userFolderOption)))
        return true;
    const QString folder = userFolder();
    QString reason;
    if (platform().enterFolder(folder, &reason))
        return true;
    *error = QStringLiteral("Corvisel cannot use the folder \"%1\" for its files: %2.")
                 .arg(QDir::toNativeSeparators(folder), reason);
    return false;
}

} // namespace corvisel
