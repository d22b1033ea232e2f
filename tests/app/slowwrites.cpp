// A library that, preloaded (LD_PRELOAD), slows every write of a regular
// file by CORVISEL_SLOW_WRITE_MS milliseconds: a save that lasts on any
// disk, for tests that watch a long save from outside the program.

#include <cstdlib>
#include <ctime>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void pause(int fd)
{
    const char *ms = std::getenv("CORVISEL_SLOW_WRITE_MS");
    struct stat facts;
    if (!ms || fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode))
        return;
    const long n = std::strtol(ms, nullptr, 10);
    const timespec wait{n / 1000, (n % 1000) * 1000000L};
    nanosleep(&wait, nullptr);
}

} // namespace

extern "C" ssize_t write(int fd, const void *buffer, size_t size)
{
    using Write = ssize_t (*)(int, const void *, size_t);
    static const auto next = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    pause(fd);
    return next(fd, buffer, size);
}
