#include "aliasdata/diskio.h"

#include <QDir>
#include <QFileInfo>

namespace corvisel {
namespace diskio {

namespace {

Hook &hook()
{
    static Hook h;
    return h;
}
int g_steps = 0;

} // namespace

void setHook(Hook h)
{
    hook() = std::move(h);
    g_steps = 0;
}

int ask(Call call, bool *half)
{
    if (!hook())
        return 0;
    const int answer = hook()(call, ++g_steps);
    if (answer == ShortWrite && half) {
        *half = true;
        return 0;
    }
    if (answer > 0) {
        errno = answer;
        return -1;
    }
    return 0;
}

int removeTemporaries(const QString &path)
{
    const QFileInfo info(path);
    QDir folder(info.path()); // relative where `path` is: no round trip through the folder's name
    const QStringList stale = folder.entryList({QLatin1Char('.') + info.fileName() + QLatin1String(".corvisel-*")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    Facts file;
    const bool exists = factsOf(path, &file) == 0;
    int ownNames = 0;
    for (const QString &name : stale) {
        const QString leftover = folder.absoluteFilePath(name);
        if (removeFile(leftover) == 0)
            continue;
        Facts facts;
        if (exists && factsOf(leftover, &facts) == 0 && facts.device == file.device && facts.inode == file.inode)
            ++ownNames;
    }
    return ownNames;
}

} // namespace diskio
} // namespace corvisel
