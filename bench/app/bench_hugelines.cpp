// Start-up of the program's own start-up sequence and windows
// (corvisel_startup: runCorvisel, ended once the main window is shown) with
// a single line of 1 GiB in aliases.txt, in meuip.txt, and in both, against
// the same start in an empty folder: time, processor time and peak resident
// memory, medians of a few starts each. Then the time of one Save
// (corvisel_save: the same start, one press of Save) with a guest of 1 GiB
// in aliases.txt and an address of 1 GiB in meuip.txt, and its peak memory.
#include <limits.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/child_run.h"

namespace {

constexpr long long GiB = 1024LL * 1024 * 1024;

// One line of `size` bytes: an address, then digits, then `end`.
bool writeLine(const char *name, long long size, const std::string &end = std::string())
{
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    std::string block(1 << 20, '7');
    block.replace(0, 6, "5.1.2.");
    long long left = size;
    bool first = true;
    while (left > 0) {
        const size_t n = static_cast<size_t>(std::min<long long>(left, block.size()));
        if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) {
            ::close(fd);
            return false;
        }
        if (first) {
            block.replace(0, 6, "777777");
            first = false;
        }
        left -= static_cast<long long>(n);
    }
    if (!end.empty() && ::write(fd, end.data(), end.size()) != static_cast<ssize_t>(end.size())) {
        ::close(fd);
        return false;
    }
    return ::close(fd) == 0;
}

struct Figures {
    double ms, mib, cpuMs;
};

bool measure(const std::string &app, int rounds, Figures *out)
{
    std::vector<double> ms, kib, cpu;
    runOnce(app); // warm the caches
    for (int i = 0; i < rounds; ++i) {
        const Run r = runOnce(app);
        if (!r.ok)
            return false;
        ms.push_back(r.ms);
        kib.push_back(r.peakKiB);
        cpu.push_back(r.cpuMs);
    }
    *out = {median(ms), median(kib) / 1024.0, median(cpu)};
    return true;
}

// The median time and processor time of a press of Save, as corvisel_save
// reports them, and the median peak memory of the whole run.
bool measureSave(const std::string &app, int rounds, double *ms, double *cpuMs, double *mib)
{
    std::vector<double> times, cpu, kib;
    for (int i = 0; i < rounds; ++i) {
        const Run r = runOnce(app);
        if (!r.ok)
            return false;
        kib.push_back(r.peakKiB);
        FILE *in = std::fopen("save-time.txt", "r");
        double t = 0, c = 0;
        const bool read = in && std::fscanf(in, "%lf %lf", &t, &c) == 2;
        if (in)
            std::fclose(in);
        if (!read)
            return false;
        times.push_back(t);
        cpu.push_back(c);
    }
    *ms = median(times);
    *cpuMs = median(cpu);
    *mib = median(kib) / 1024.0;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string dir = programFolder(argv[0]);
    const std::string app = dir + "/corvisel_startup";

    // On disk, not in memory: /var/tmp.
    char folder[] = "/var/tmp/corvisel-bench-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) {
        std::perror("bench_hugelines: temporary folder");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    Figures empty{}, aliases{}, settings{}, both{};
    bool ok = measure(app, rounds, &empty);
    ok = ok && writeLine("aliases.txt", GiB) && measure(app, rounds, &aliases);
    ok = ok && writeLine("meuip.txt", GiB) && measure(app, rounds, &both);
    ok = ok && unlink("aliases.txt") == 0 && measure(app, rounds, &settings);
    // A guest and an address of 1 GiB each, saved (and loaded back).
    double saveMs = 0, saveCpuMs = 0, saveMiB = 0;
    ok = ok && writeLine("aliases.txt", GiB, " 5.1.2.1\r\n") && writeLine("meuip.txt", GiB, "\r\n3\r\n\r\n0\r\n")
         && measureSave(dir + "/corvisel_save", std::min(rounds, 3), &saveMs, &saveCpuMs, &saveMiB);
    unlink("aliases.txt");
    unlink("meuip.txt");
    unlink("save-time.txt");
    rmdir(folder);
    if (!ok) {
        std::fprintf(stderr, "bench_hugelines: a start failed\n");
        return 1;
    }
    std::printf("startup_time_empty_folder: %.1f ms (goal: reference)\n", empty.ms);
    std::printf("startup_time_1gib_line_aliases: %.1f ms (goal: under 2000 ms)\n", aliases.ms);
    std::printf("startup_time_1gib_line_meuip: %.1f ms (goal: under 2000 ms)\n", settings.ms);
    std::printf("startup_time_1gib_line_both: %.1f ms (goal: under 2000 ms)\n", both.ms);
    // The processor time does not grow when other work shares the machine.
    std::printf("startup_cpu_time_empty_folder: %.1f ms (goal: reference)\n", empty.cpuMs);
    std::printf("startup_cpu_time_1gib_line_both: %.1f ms (goal: under 2000 ms)\n", both.cpuMs);
    // Both files are written in full and synced before they replace the old
    // ones: 2 GiB must reach the disk, so the disk's speed bounds this time.
    std::printf("save_time_two_1gib_lines: %.1f ms (goal: under 5000 ms, a progress bar after 1 s)\n", saveMs);
    std::printf("save_cpu_time_two_1gib_lines: %.1f ms (goal: reference)\n", saveCpuMs);
    std::printf("peak_memory_empty_folder: %.1f MiB (goal: reference)\n", empty.mib);
    std::printf("peak_memory_above_empty_1gib_line_aliases: %.1f MiB (goal: under 100 MB)\n", aliases.mib - empty.mib);
    std::printf("peak_memory_above_empty_1gib_line_meuip: %.1f MiB (goal: under 100 MB)\n", settings.mib - empty.mib);
    std::printf("peak_memory_above_empty_1gib_line_both: %.1f MiB (goal: under 100 MB)\n", both.mib - empty.mib);
    std::printf("peak_memory_above_empty_save_two_1gib_lines: %.1f MiB (goal: under 100 MB)\n", saveMiB - empty.mib);
    return 0;
}
