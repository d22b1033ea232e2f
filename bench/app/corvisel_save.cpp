// Corvisel's own start-up sequence; once the main window is shown, one
// press of Save, then the end. The time the press took (the save and the
// load that follows it) and the processor time it used, in milliseconds, go
// into save-time.txt in the current folder.
#include <ctime>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWindow>

#include "app/app.h"
#include "app/formaliases.h"
#include "platform/fakeplatform.h"

namespace {

double processorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

class SaveWhenShown : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                m_done = true;
                QTimer::singleShot(0, qApp, [] {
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
                    QCoreApplication::exit(
                        corvisel::FormAliases && corvisel::FormAliases->changeState() == corvisel::Saved ? 0 : 1);
                });
            }
        }
        return false;
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    corvisel::FakePlatform platform; // answers 5.1.2.3, opens and sounds nothing
    SaveWhenShown save;
    app.installEventFilter(&save);
    return corvisel::runCorvisel(app);
}
