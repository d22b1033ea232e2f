/*
 * Builds both paths from environment variables alone, ignoring relative values, and neither
 * creates the folders nor looks whether they exist.
 */
#include "platform/folders.h"

#include <QDir>

namespace corvisel {
namespace folders {

QString stateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || !QDir::isAbsolutePath(home))
            return QString();
        base = home + QLatin1String("/.local/state");
    }
    // Cleaning first drops a trailing slash: "/var/st/" gives "/var/st/corvisel".
    return QDir::cleanPath(base) + QLatin1String("/corvisel");
}

QString runtimeFolder()
{
    const QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The fallback can itself be empty, so callers must allow for that.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return stateFolder();
    return QDir::cleanPath(base) + QLatin1String("/corvisel");
}

} // namespace folders
} // namespace corvisel
