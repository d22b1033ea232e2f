/*
 * Hands out long stretches of files as texts that point into mapped memory. map() records each
 * mapping in one list for the whole process, and the other functions find a text's mapping again
 * by the address of its first byte. Such a text is valid only while its mapping is in the list, so
 * release() must be given every text still in use.
 */
#include "aliasdata/mapping.h"

#include <csignal>
#include <vector>

#include "aliasdata/diskio.h"
#include "platform/folders.h"

namespace corvisel {
namespace mapping {

namespace {

struct Mapping {
    char *base;
    size_t size;
    int fd;           // a descriptor of its own on the mapped file
    qint64 fileStart; // the file offset of base
    QString fileName;
    // Written inside the signal handler and read outside it, which is what this type allows.
    volatile std::sig_atomic_t damaged;
    const void *owner;
};

std::vector<Mapping> &mappings()
{
    static std::vector<Mapping> list;
    return list;
}

// Called in the signal handler when a read of a mapping met the end of its
// file: the mapping is marked, and its pages become zeros.
bool busFault(const void *address, void **base, size_t *size)
{
    const char *p = static_cast<const char *>(address);
    for (Mapping &m : mappings()) {
        if (p >= m.base && p < m.base + m.size) {
            m.damaged = 1;
            *base = m.base;
            *size = m.size;
            return true;
        }
    }
    // The address lies in none of the mappings, so this fault is not one to be mended here.
    return false;
}

const Mapping *mappingOf(const Text &text)
{
    const char *p = text.constData();
    if (text.isEmpty())
        return nullptr;
    for (const Mapping &m : mappings())
        if (p >= m.base && p < m.base + m.size)
            return &m;
    return nullptr;
}

} // namespace

Text map(int fd, qint64 offset, qint64 length, const QString &fileName, const QString &path, const void *owner)
{
    if (length <= 0)
        return Text();
    // The snapshot holds just the wanted bytes, so it is mapped from 0, and the list entry takes
    // over its descriptor.
    const int snapshot = diskio::privateCopy(
        fd, offset, length, {diskio::folderOf(path), folders::runtimeFolder(), folders::stateFolder()});
    if (snapshot >= 0) {
        void *base = diskio::mapFile(snapshot, 0, static_cast<size_t>(length));
        if (!base) {
            diskio::discard(snapshot);
            return Text();
        }
        mappings().push_back({static_cast<char *>(base), static_cast<size_t>(length), snapshot, 0, fileName, 0, owner});
        return Text::fromRawData(static_cast<char *>(base), static_cast<qsizetype>(length));
    }
    const qint64 page = diskio::mapGranularity();
    // A mapping must begin at a multiple of the granularity. With 4096, offset 10000 and length
    // 5000, start is 8192 and size 6808, and the text begins 1808 bytes into the mapping.
    const qint64 start = offset - offset % page;
    const size_t size = static_cast<size_t>(offset - start + length);
    void *base = diskio::mapFile(fd, start, size);
    if (!base)
        return Text();
    // The entry needs a descriptor of its own, since release() closes it whenever the mapping
    // goes, whatever the caller does with fd.
    const int own = diskio::duplicate(fd);
    if (own < 0) {
        diskio::unmapFile(base, size);
        return Text();
    }
    // Only a mapping of the file itself can lose its end to another program, so the handler is set
    // on this path, before the text can be read.
    diskio::guardBusErrors(busFault);
    mappings().push_back({static_cast<char *>(base), size, own, start, fileName, 0, owner});
    return Text::fromRawData(static_cast<char *>(base) + (offset - start), static_cast<qsizetype>(length));
}

bool isMapped(const Text &text) { return mappingOf(text) != nullptr; }

Text slice(const Text &text, qsizetype begin, qsizetype end)
{
    if (begin == 0 && end == text.size())
        return text;
    if (end <= begin)
        return Text();
    if (isMapped(text))
        return Text::fromRawData(text.constData() + begin, end - begin);
    return text.mid(begin, end - begin);
}

bool fileSpan(const Text &text, int *fd, qint64 *offset)
{
    const Mapping *m = mappingOf(text);
    if (!m)
        return false;
    *fd = m->fd;
    *offset = m->fileStart + (text.constData() - m->base);
    return true;
}

QString shortenedFile(const Text &text)
{
    const Mapping *m = mappingOf(text);
    if (!m)
        return QString();
    diskio::Facts now;
    // The mark catches a loss that a read met, even if the file has grown again; the size catches
    // one not yet read. In the example in map(), the file must still hold 8192 + 6808 = 15000
    // bytes.
    if (m->damaged || diskio::factsOf(m->fd, &now) != 0 || now.size < m->fileStart + qint64(m->size))
        return m->fileName;
    return QString();
}

void release(const void *owner, const QList<Text> &inUse)
{
    std::vector<Mapping> &list = mappings();
    for (auto it = list.begin(); it != list.end();) {
        // Another owner's mapping counts as used from the start, whatever inUse holds.
        bool used = it->owner != owner;
        for (const Text &text : inUse)
            used = used || (!text.isEmpty() && text.constData() >= it->base && text.constData() < it->base + it->size);
        if (used) {
            ++it;
        } else {
            diskio::unmapFile(it->base, it->size);
            diskio::discard(it->fd);
            it = list.erase(it);
        }
    }
}

void releaseAll(const void *owner, const QList<Text> &inUse)
{
    release(owner, inUse);
    for (Mapping &kept : mappings())
        if (kept.owner == owner)
            kept.owner = nullptr;
}

} // namespace mapping
} // namespace corvisel
