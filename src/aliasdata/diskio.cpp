#include "aliasdata/diskio.h"

#include <QDir>
#include <QFileInfo>

namespace corvisel::diskio {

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

int steps() { return g_steps; }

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

QByteArray slice(const QByteArray &text, qsizetype begin, qsizetype end)
{
    if (begin == 0 && end == text.size())
        return text;
    if (end <= begin)
        return QByteArray();
    if (isMapped(text))
        return QByteArray::fromRawData(text.constData() + begin, end - begin);
    return text.mid(begin, end - begin);
}

void removeTemporaries(const QString &path)
{
    const QFileInfo info(path);
    QDir folder(info.path()); // relative where `path` is: no round trip through the folder's name
    const QStringList stale = folder.entryList({QLatin1Char('.') + info.fileName() + QLatin1String(".corvisel-*")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : stale)
        folder.remove(name);
}

} // namespace corvisel::diskio
