// One skin switch, timed: the main window is created as at start-up (a fixed
// Hamachi address stands in for the look-up, an empty folder holds no files),
// shown and exposed; then the skin button is clicked many times, three times
// round the whole store, and each switch is timed from the click until the
// resulting events are processed and the window has repainted itself.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include "app/app.h"
#include "app/formaliases.h"
#include "controls/messagerecorder.h"
#include "platform/fakeplatform.h"
#include "skins/skinstore.h"

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Every event that is waiting, posted ones (polish, layout, update requests)
// included, until none is left.
void processUntilIdle()
{
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool waitExposed(QWidget *widget, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (widget->windowHandle() && widget->windowHandle()->isExposed())
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "bench_skins: no temporary folder\n");
        return 1;
    }
    corvisel::FakePlatform platform; // answers 5.1.2.3, opens and sounds nothing
    corvisel::MessageRecorder boxes; // answers every box, and keeps it
    boxes.setAutoAnswer(corvisel::MessageBox::Ok);

    corvisel::setUpApplication(app);
    corvisel::createWindows();
    corvisel::showMainWindow();
    corvisel::TFormAliases *window = corvisel::FormAliases;
    if (!window || !waitExposed(window, 10000)) {
        std::fprintf(stderr, "bench_skins: the main window was not exposed\n");
        return 1;
    }
    processUntilIdle();
    auto *skinButton = window->findChild<QPushButton *>(QStringLiteral("BitBtnSkin"));
    if (!skinButton) {
        std::fprintf(stderr, "bench_skins: no skin button\n");
        return 1;
    }

    const int count = corvisel::skins::count();
    const int switches = 3 * count; // three rounds of every skin
    std::vector<double> times;
    times.reserve(switches);
    for (int i = 0; i < switches; ++i) {
        const int expected = (corvisel::skins::current() + 1) % count;
        const auto start = std::chrono::steady_clock::now();
        skinButton->click();
        processUntilIdle();
        window->repaint();
        processUntilIdle();
        const auto end = std::chrono::steady_clock::now();
        if (corvisel::skins::current() != expected) {
            std::fprintf(stderr, "bench_skins: switch %d gave skin %d, not %d\n", i, corvisel::skins::current(),
                         expected);
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    if (!boxes.shown().isEmpty()) {
        std::fprintf(stderr, "bench_skins: a message box was asked for\n");
        return 1;
    }

    std::printf("skin_switch_median: %.1f ms (goal: under 30 ms)\n", median(times));
    std::printf("skin_switch_max: %.1f ms (goal: reference)\n", *std::max_element(times.begin(), times.end()));
    std::fflush(stdout);

    corvisel::destroyWindows();
    return 0;
}
