// A small save as the user makes it: Save pressed on the main window (the
// cell being edited taken in, both files written, synced and read back,
// the window's state set and painted), on a full table of 99 short guests; the median
// of 200 presses, in a scratch folder (on disk, and in /dev/shm where
// syncing costs nothing). Such a save must not take noticeably longer than
// the file work itself (bench_aliasdata's save_full_table_median).
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "app/app.h"
#include "app/formaliases.h"
#include "platform/fakeplatform.h"

namespace {

double medianSaveMs(int presses)
{
    std::vector<double> ms;
    for (int i = 0; i < presses; ++i) {
        QElapsedTimer clock;
        clock.start();
        corvisel::FormAliases->btnGravarClick();
        // What the save changed on the screen is painted too (here or,
        // during a save that runs on its own thread, meanwhile).
        QCoreApplication::processEvents();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void benchIn(const QString &parent, const char *name, const char *goal)
{
    QTemporaryDir folder(parent + QStringLiteral("/corvisel-bench-XXXXXX"));
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return;
    corvisel::createWindows();
    corvisel::showMainWindow();
    for (int row = 1; row <= 99; ++row) {
        corvisel::FormAliases->aliasTable().setGuest(row, "5.7.7." + QByteArray::number(row));
        corvisel::FormAliases->aliasTable().setDestination(row, "5.12.34." + QByteArray::number(row));
    }
    QCoreApplication::processEvents();
    medianSaveMs(5); // warm
    std::printf("%s: %.3f ms (goal: %s)\n", name, medianSaveMs(200), goal);
    QDir::setCurrent(QDir::tempPath());
    corvisel::destroyWindows();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    corvisel::FakePlatform platform; // answers 5.1.2.3, opens and sounds nothing
    corvisel::setUpApplication(app);
    benchIn(QDir::tempPath(), "window_save_full_table_median",
            "about save_full_table_median; a save in the window's own thread before");
    if (QDir(QStringLiteral("/dev/shm")).exists())
        benchIn(QStringLiteral("/dev/shm"), "window_save_full_table_median_without_disk_sync",
                "about save_full_table_median_without_disk_sync");
    return 0;
}
