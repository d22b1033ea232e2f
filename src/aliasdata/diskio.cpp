#include "aliasdata/diskio.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace corvisel::diskio {

namespace {

Hook &hook()
{
    static Hook h;
    return h;
}
int g_steps = 0;

// 0: go on; otherwise errno is set, or *half is set for a short transfer.
int ask(Call call, bool *half = nullptr)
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

struct Mapping {
    char *base;
    size_t size;
    QString fileName;
    volatile sig_atomic_t damaged;
};
std::vector<Mapping> &mappings()
{
    static std::vector<Mapping> list;
    return list;
}

// Another program that shortens a file while a mapping of it is read
// would end the program with SIGBUS. The guard puts zeros in place of the
// lost part instead and marks the mapping damaged, so that no save writes
// those zeros (see damagedFile). Any other SIGBUS takes its usual course.
void busGuard(int signal, siginfo_t *info, void *)
{
    const char *address = static_cast<const char *>(info->si_addr);
    for (Mapping &m : mappings()) {
        if (address >= m.base && address < m.base + m.size) {
            if (::mmap(m.base, m.size, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED) {
                m.damaged = 1;
                return;
            }
        }
    }
    ::signal(signal, SIG_DFL);
}

void installBusGuard()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action {};
    action.sa_sigaction = busGuard;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
}

} // namespace

void setHook(Hook h)
{
    hook() = std::move(h);
    g_steps = 0;
}

int steps() { return g_steps; }

int openFile(const QByteArray &path, int flags, mode_t mode)
{
    if (ask(Call::Open))
        return -1;
    int fd;
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int createTemporary(const QByteArray &path, QByteArray *created)
{
    if (ask(Call::Open))
        return -1;
    const qsizetype slash = path.lastIndexOf('/');
    QByteArray pattern = path.left(slash + 1) + '.' + path.mid(slash + 1) + ".corvisel-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        *created = pattern;
    return fd;
}

namespace {

// One read or write through the fault seam: the seam may fail it or let only
// half of it through; an interrupted call is made again.
template <class Transfer>
ssize_t transfer(Call call, size_t size, Transfer &&io)
{
    bool half = false;
    if (ask(call, &half))
        return -1;
    if (half && size > 1)
        size /= 2;
    ssize_t done;
    do
        done = io(size);
    while (done < 0 && errno == EINTR);
    return done;
}

} // namespace

ssize_t readSome(int fd, void *buffer, size_t size)
{
    return transfer(Call::Read, size, [&](size_t n) { return ::read(fd, buffer, n); });
}

ssize_t readAt(int fd, void *buffer, size_t size, off_t offset)
{
    return transfer(Call::Read, size, [&](size_t n) { return ::pread(fd, buffer, n, offset); });
}

ssize_t writeSome(int fd, const void *buffer, size_t size)
{
    return transfer(Call::Write, size, [&](size_t n) { return ::write(fd, buffer, n); });
}

int syncData(int fd)
{
    if (ask(Call::Sync))
        return -1;
    return ::fdatasync(fd);
}

int renameFile(const QByteArray &from, const QByteArray &to)
{
    if (ask(Call::Rename))
        return -1;
    return ::rename(from.constData(), to.constData());
}

int linkFile(const QByteArray &from, const QByteArray &to)
{
    if (ask(Call::Link))
        return -1;
    return ::link(from.constData(), to.constData());
}

int allocate(int fd, off_t size)
{
    if (ask(Call::Allocate))
        return -1;
    if (size <= 0)
        return 0;
    const int error = ::posix_fallocate(fd, 0, size);
    if (error) {
        errno = error;
        return -1;
    }
    return 0;
}

int truncateFile(int fd, off_t size)
{
    if (ask(Call::Truncate))
        return -1;
    return ::ftruncate(fd, size);
}

int closeFile(int fd)
{
    if (ask(Call::Close)) {
        const int error = errno;
        ::close(fd); // the descriptor is gone either way
        errno = error;
        return -1;
    }
    return ::close(fd);
}

QString reason(int error)
{
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const char *text = english ? ::strerror_l(error, english) : nullptr;
    return text ? QString::fromUtf8(text) : QStringLiteral("Error %1").arg(error);
}

QByteArray mapSpan(int fd, qint64 offset, qint64 length, const QString &fileName)
{
    if (length <= 0)
        return QByteArray();
    installBusGuard();
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    const qint64 start = offset - offset % page;
    const size_t size = static_cast<size_t>(offset - start + length);
    void *base = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, start);
    if (base == MAP_FAILED)
        return QByteArray();
    ::madvise(base, size, MADV_SEQUENTIAL);
    mappings().push_back({static_cast<char *>(base), size, fileName, 0});
    return QByteArray::fromRawData(static_cast<char *>(base) + (offset - start), static_cast<qsizetype>(length));
}

QString damagedFile(const QByteArray &text)
{
    const char *p = text.constData();
    for (const Mapping &m : mappings())
        if (p >= m.base && p < m.base + m.size)
            return m.damaged ? m.fileName : QString();
    return QString();
}

bool isMapped(const QByteArray &text)
{
    const char *p = text.constData();
    for (const Mapping &m : mappings())
        if (p >= m.base && p < m.base + m.size)
            return true;
    return false;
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

void releaseMappings(const std::function<bool(const char *begin, const char *end)> &inUse)
{
    std::vector<Mapping> &list = mappings();
    for (auto it = list.begin(); it != list.end();) {
        if (inUse(it->base, it->base + it->size)) {
            ++it;
        } else {
            ::munmap(it->base, it->size);
            it = list.erase(it);
        }
    }
}

} // namespace corvisel::diskio
