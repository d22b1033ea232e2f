// Corvisel's own start-up sequence; once the main window is shown, one
// press of Save, then the end. The time the press took (the save and the
// load that follows it) and the processor time it used, in milliseconds, go
// into save-time.txt in the current folder.
#include <ctime>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include "app/app.h"
#include "app/formaliases.h"
#include "app/quit_when_shown.h"
#include "platform/fakeplatform.h"

namespace {

double processorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// One press of Save, timed; the program ends with it.
void pressSave()
{
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = processorMs();
    if (corvisel::FormAliases)
        corvisel::FormAliases->btnGravarClick();
    const qint64 ms = clock.elapsed();
    const double cpuMs = processorMs() - cpuBefore;
    QFile out(QStringLiteral("save-time.txt"));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(QByteArray::number(ms) + ' ' + QByteArray::number(cpuMs, 'f', 1));
    QCoreApplication::exit(corvisel::FormAliases && corvisel::FormAliases->changeState() == corvisel::Saved ? 0 : 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    corvisel::FakePlatform platform; // answers 5.1.2.3, opens and sounds nothing
    QuitWhenShown save(pressSave);
    app.installEventFilter(&save);
    return corvisel::runCorvisel(app);
}
