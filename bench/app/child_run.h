/*
 * Starts a program with its output discarded, blocks until it has ended and hands back its wall
 * time, processor time, peak memory and success in one Run. Callers collect these figures over
 * several rounds and reduce them with median. The unnamed namespace gives each source file that
 * includes the header its own copy of the functions.
 */
#pragma once
// Starting a benchmark's child program and taking its time and peak memory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Run {
    double ms = 0;
    double peakKiB = 0;
    double cpuMs = 0; // user and system time of the child
    bool ok = false;
};

Run runOnce(const std::string &program)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Run run;
    // When the spawn fails, the Run goes back with ok false and zero figures, so check ok before
    // using them.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    int status = 0;
    rusage usage{};
    // wait4 reports this child alone; getrusage with RUSAGE_CHILDREN would keep the largest peak
    // of all earlier children.
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    run.ms = std::chrono::duration<double, std::milli>(end - start).count();
    run.peakKiB = static_cast<double>(usage.ru_maxrss); // kilobytes on Linux
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
                + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count averages the two middle values: 1, 2, 4, 9 gives 3. The list must not be
    // empty.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The folder a benchmark's own program lies in (absolute), where its
// children are built too.
std::string programFolder(const char *argv0)
{
    std::string dir = argv0;
    dir = dir.find('/') == std::string::npos ? std::string(".") : dir.substr(0, dir.rfind('/'));
    char resolved[PATH_MAX];
    // The path must be absolute because the benchmarks change folder before they start their
    // children.
    if (realpath(dir.c_str(), resolved))
        dir = resolved;
    return dir;
}

} // namespace
