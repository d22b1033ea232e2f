// Start-up time (from start until the main window is shown and the event
// loop idle, then the exit) and peak memory (the children's high-water
// resident set) of Corvisel and of a bare Qt window of the same size with
// one label and one button, started in turn (one of each a round, so both
// meet the same load) in an empty folder; medians are printed.
//
//   bench_app [rounds] [program] [reference]
//
// rounds defaults to 15; program and reference default to corvisel_startup
// and bare_window beside this benchmark (another build's corvisel_startup
// compares two versions against one reference). The platform is the one
// QT_QPA_PLATFORM names, offscreen where it is unset; tools/bench runs it a
// second time on a real X server with a window manager (tools/xrun).
#include <limits.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/child_run.h"

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string dir = programFolder(argv[0]);
    const std::string app = argc > 2 ? std::string(argv[2]) : dir + "/corvisel_startup";
    const std::string bare = argc > 3 ? std::string(argv[3]) : dir + "/bare_window";

    // An empty folder: no aliases.txt, no meuip.txt.
    char folder[] = "/tmp/corvisel-bench-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) {
        std::perror("bench_app: temporary folder");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    std::vector<double> appMs, bareMs, appKiB, bareKiB, appCpuMs, bareCpuMs;
    runOnce(app); // warm the file cache for both
    runOnce(bare);
    for (int i = 0; i < rounds; ++i) {
        for (const bool isApp : {true, false}) {
            unlink("aliases.txt");
            unlink("meuip.txt");
            const Run r = runOnce(isApp ? app : bare);
            if (!r.ok) {
                std::fprintf(stderr, "bench_app: %s failed\n", (isApp ? app : bare).c_str());
                return 1;
            }
            (isApp ? appMs : bareMs).push_back(r.ms);
            (isApp ? appKiB : bareKiB).push_back(r.peakKiB);
            (isApp ? appCpuMs : bareCpuMs).push_back(r.cpuMs);
        }
    }
    rmdir(folder);

    const double tApp = median(appMs), tBare = median(bareMs);
    const double mApp = median(appKiB) / 1024.0, mBare = median(bareKiB) / 1024.0;
    std::printf("startup_time_bare_window: %.1f ms (goal: reference)\n", tBare);
    std::printf("startup_time_corvisel: %.1f ms (goal: at most 1.1 x bare window)\n", tApp);
    std::printf("startup_time_ratio: %.2f x (goal: <= 1.1, %d runs each)\n", tApp / tBare, rounds);
    // The processor time of the children: steadier than the wall time on a
    // machine that other work keeps busy.
    const double cApp = median(appCpuMs), cBare = median(bareCpuMs);
    std::printf("startup_cpu_time_bare_window: %.1f ms (goal: reference)\n", cBare);
    std::printf("startup_cpu_time_corvisel: %.1f ms (goal: reference)\n", cApp);
    std::printf("startup_cpu_time_ratio: %.2f x (goal: reference, %d runs each)\n", cApp / cBare, rounds);
    std::printf("peak_memory_bare_window: %.1f MiB (goal: reference)\n", mBare);
    std::printf("peak_memory_corvisel: %.1f MiB (goal: at most 1.1 x bare window)\n", mApp);
    std::printf("peak_memory_ratio: %.2f x (goal: <= 1.1, %d runs each)\n", mApp / mBare, rounds);
    return 0;
}
