// The filtered field's exit steps on a pasted text of ten million characters.
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "controls/msc_rules.h"

using namespace corvisel;

namespace {

// Runs the exit steps on the same text each time and returns the middle time; with 9 runs that is
// index 4 of the sorted list.
double medianMs(const msc::Props &props, const Text &text, int runs)
{
    std::vector<double> times;
    std::size_t sink = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const msc::ExitResult r = msc::exitSteps(props, text, 0);
        // The clock is read before r is destroyed, so freeing the result is not counted.
        times.push_back(timer.nsecsElapsed() / 1e6);
        sink += r.text.size() + r.messages.size();
    }
    std::sort(times.begin(), times.end());
    // Testing sink keeps the results in use, so the timed calls cannot be dropped as dead code.
    if (sink == std::size_t(-1))
        std::puts("");
    return times[times.size() / 2];
}

} // namespace

int main()
{
    const int size = 10 * 1000 * 1000;
    const int runs = 9;

    msc::Props address; // the address fields' rules
    address.numeros = true;
    address.caractersPermitidos = ".";
    std::printf("msc_exit_10MB_spaces: %.2f ms (goal: < 100 ms)\n", medianMs(address, Text(size, ' '), runs));

    msc::Props doubled;
    doubled.letras = true;
    doubled.livre = true;
    doubled.duplasNegadas = "-";
    std::printf("msc_exit_10MB_doubled_char: %.2f ms (goal: < 100 ms)\n", medianMs(doubled, Text(size, '-'), runs));

    msc::Props mixed = address;
    Text text;
    text.reserve(size);
    // The piece is ten characters long, so 1,000,000 appends reach size exactly and stay within
    // the reserved space.
    while (text.size() < size)
        text.append("1.2  .3   ");
    std::printf("msc_exit_10MB_mixed_spaces: %.2f ms (goal: < 100 ms)\n", medianMs(mixed, text, runs));
    return 0;
}
