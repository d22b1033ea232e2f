// Loading and saving the alias data: a full table, a huge aliases.txt of
// ordinary lines, and a file whose first line alone is huge.
//
// Memory figures are the peak resident set (VmHWM) of a child process that
// does one load, minus that of a child that loads an empty folder.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "aliasdata/aliasfiles.h"

#ifdef Q_OS_LINUX
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace corvisel;

namespace {

class NullHost : public AliasDataHost
{
public:
    Text localAddress() const override { return field; }
    void setLocalAddress(const Text &text) override { field = text; }
    void applySkin() override {}
    void applyLanguage() override {}
    Text field = "5.12.34.56";
};

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(msSince(start));
    }
    return median(times);
}

void figure(const char *name, double value, const char *unit, const char *goal)
{
    std::printf("%s: %.3f %s (goal: %s)\n", name, value, unit, goal);
    std::fflush(stdout);
}

// Peak resident set of a child that runs work, in KiB; -1 where unknown.
long childPeakKiB(const std::function<void()> &work)
{
#ifdef Q_OS_LINUX
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        work();
        long peak = -1;
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    peak = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
        (void)!write(fds[1], &peak, sizeof peak);
        _exit(0);
    }
    close(fds[1]);
    long peak = -1;
    if (read(fds[0], &peak, sizeof peak) != sizeof peak)
        peak = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return peak;
#else
    Q_UNUSED(work);
    return -1;
#endif
}

void loadOnce()
{
    AliasTable table;
    Settings settings;
    NullHost host;
    AliasFiles files(table, settings, host);
    files.load();
}

// Writes blocks of bytes until the file holds totalBytes.
bool writeRepeated(const QString &name, const QByteArray &block, qint64 totalBytes, const QByteArray &head = {},
                   const QByteArray &tail = {})
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(head);
    for (qint64 written = 0; written < totalBytes; written += block.size())
        if (file.write(block) != block.size())
            return false;
    file.write(tail);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/corvisel-bench-XXXXXX"));
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    // A full table of 99 pairs.
    AliasTable table;
    Settings settings;
    NullHost host;
    AliasFiles files(table, settings, host);
    for (int row = 1; row <= AliasTable::LastRow; ++row) {
        table.setGuest(row, "5.100.200." + QByteArray::number(row));
        table.setDestination(row, "5.12.34." + QByteArray::number(row));
    }
    files.save();
    figure("save_full_table_median", medianMs(200, [&] { files.save(); }), "ms",
           "well under 1 ms; writes and syncs both files, reads them back");
    figure("load_full_table_median", medianMs(500, [&] { files.load(); }), "ms", "well under 1 ms");

    // The same save in a memory-backed folder, where syncing to disk costs
    // nothing: what the save itself costs.
    {
        QTemporaryDir shm(QStringLiteral("/dev/shm/corvisel-bench-XXXXXX"));
        if (shm.isValid() && QDir::setCurrent(shm.path())) {
            files.save();
            figure("save_full_table_median_without_disk_sync", medianMs(200, [&] { files.save(); }), "ms",
                   "well under 1 ms; in /dev/shm");
        }
        QDir::setCurrent(dir.path());
    }

    // The baseline: loading an empty folder.
    QDir().remove(QString::fromLatin1(AliasFileName));
    QDir().remove(QString::fromLatin1(SettingsFileName));
    const long emptyPeak = childPeakKiB(loadOnce);

    // 1 GiB of ordinary address lines.
    QByteArray block;
    for (int i = 0; block.size() < (1 << 20); ++i)
        block += "5.100." + QByteArray::number(i % 256) + "." + QByteArray::number(i % 251) + " 5.12.34."
                 + QByteArray::number(i % 250 + 1) + "\r\n";
    block.truncate(1 << 20);
    block.chop(2);
    block += "\r\n";
    const qint64 gib = qint64(1) << 30;
    if (!writeRepeated(QString::fromLatin1(AliasFileName), block, gib)) {
        std::fprintf(stderr, "cannot write the 1 GiB file\n");
        return 1;
    }
    figure("load_1gib_aliases_median", medianMs(21, loadOnce), "ms", "under 10 ms");
    const long bigPeak = childPeakKiB(loadOnce);
    if (emptyPeak >= 0 && bigPeak >= 0)
        figure("load_1gib_aliases_peak_memory_above_empty_load", (bigPeak - emptyPeak) / 1024.0, "MB", "under 5 MB");
    QDir().remove(QString::fromLatin1(AliasFileName));

    // A first line of 50 MiB and of 100 MiB: the time per MiB stays the
    // same. (Both sizes lie above the allocator's mmap threshold, so every
    // load touches fresh memory; the figure for filling fresh memory alone
    // shows what that costs on this machine.)
    const QByteArray digits(1 << 20, '7');
    double perMiB[2] = {0, 0};
    const int sizesMiB[2] = {50, 100};
    for (int i = 0; i < 2; ++i) {
        const qint64 bytes = qint64(sizesMiB[i]) << 20;
        if (!writeRepeated(QString::fromLatin1(AliasFileName), digits, bytes, "5.0.0.1 ", "\r\n5.0.0.2 5.0.0.3\r\n")) {
            std::fprintf(stderr, "cannot write the long-line file\n");
            return 1;
        }
        const double ms = medianMs(5, loadOnce);
        perMiB[i] = ms / sizesMiB[i];
        if (sizesMiB[i] == 100) {
            figure("load_100mib_first_line_median", ms, "ms", "linear in the line's length");
            const long peak = childPeakKiB(loadOnce);
            if (emptyPeak >= 0 && peak >= 0)
                figure("load_100mib_first_line_peak_memory_per_line_size", (peak - emptyPeak) / 1024.0 / 100.0, "x",
                       "at most 3x the line");
        }
        QDir().remove(QString::fromLatin1(AliasFileName));
    }
    figure("load_long_line_time_per_mib_50mib", perMiB[0], "ms", "about the same as at 100 MiB");
    figure("load_long_line_time_per_mib_100mib", perMiB[1], "ms", "about the same as at 50 MiB");
    figure("load_long_line_time_per_mib_ratio_100_to_50", perMiB[1] / perMiB[0], "x", "about 1: linear time");
    const double touch = medianMs(5, [] {
        QByteArray fresh(100 << 20, Qt::Uninitialized);
        std::memset(fresh.data(), '7', fresh.size());
        if (fresh.at(12345) != '7')
            std::abort();
    });
    figure("reference_fill_100mib_fresh_memory_median", touch, "ms", "reference only: the floor for a 100 MiB line");
    return 0;
}
